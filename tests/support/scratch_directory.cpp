/*
 * Claims a directory by creating it: the constructor tries names until create_directory reports a
 * new one, and the destructor deletes the whole tree. The counter is shared by every instance in
 * the process and moves on with each attempt, so a name already taken is not tried again.
 */
#include "support/scratch_directory.h"

#include <atomic>
#include <stdexcept>
#include <system_error>

#if defined(_WIN32)
#  include <process.h>
#else
#  include <unistd.h>
#endif

namespace zotest {

long processId() {
#if defined(_WIN32)
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

ScratchDirectory::ScratchDirectory(const std::string& prefix) {
    static std::atomic<int> counter{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // create_directory is false when the name exists: a leftover of a process
    // that had this id before.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        path_ = base / (prefix + "-" + std::to_string(processId()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("no scratch directory could be created under " + base.string());
}

ScratchDirectory::~ScratchDirectory() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::file(const std::string& name) const { return (path_ / name).generic_string(); }

}  // namespace zotest

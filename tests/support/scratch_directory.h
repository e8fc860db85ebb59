// A fresh directory of the test's own, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace zotest {

class ScratchDirectory {
public:
    // Under the system's temporary directory, named from prefix, the process
    // id and a counter, so that test programs run in parallel never share one.
    explicit ScratchDirectory(const std::string& prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of name inside, with forward slashes on every platform.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// This process's id.
long processId();

}  // namespace zotest

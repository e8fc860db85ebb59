// Where a command writes its result: standard output, or a named file that
// is replaced only once everything has been written. Every write, the flush
// and the close are checked; a failure leaves any earlier file as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace zodraw {

class Output {
public:
    Output() = default;
    ~Output();  // an uncommitted temporary file is removed
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // "-" is standard output (switched to binary mode). A regular file, or a
    // name that does not exist yet, is written through a temporary file in
    // the same directory; anything else (a device, a pipe) is written
    // directly. False with a message when it cannot be opened.
    bool open(const std::string& path, std::string& error);

    std::FILE* stream() const { return stream_; }
    // Writes and remembers a failure; the result is reported by commit.
    void write(const void* data, std::size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }

    // Flushes and closes, then moves the temporary file onto the name.
    // False with a message when any write, the flush, the close or the
    // rename failed; the temporary file is gone either way.
    bool commit(std::string& error);
    // Drops what was written: the temporary file is removed, an earlier file
    // under the name is kept.
    void abandon();

    const std::string& name() const { return path_; }

private:
    std::string path_;
    std::string temporary_;  // empty when writing directly
    std::FILE* stream_ = nullptr;
    bool failed_ = false;
    int failedErrno_ = 0;  // errno of the first failed write
};

// Flushes standard output at the end of a command; false when anything the
// command wrote there was lost (a full disk, a closed pipe).
bool standardOutputIntact();

}  // namespace zodraw

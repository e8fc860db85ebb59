// Reading a document or an image: a whole file, or standard input for "-".
#include "tools/cli/input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/cli/terminal.h"

// What ends typed input on the platform's terminal.
#if defined(_WIN32)
#define ZODRAW_END_OF_INPUT_KEYS "Ctrl-Z then Enter"
#else
#define ZODRAW_END_OF_INPUT_KEYS "Ctrl-D"
#endif

namespace zodraw {

namespace {

// The system's own words for the last failure, as ": No such file or directory".
std::string reason(int code) { return code != 0 ? std::string(": ") + std::strerror(code) : std::string(); }

// Reads all of stream into contents; false with errno's code in code.
bool readAll(std::FILE* stream, std::string& contents, int& code) {
    char chunk[1 << 16];
    errno = 0;
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, stream);
        contents.append(chunk, n);
        if (n < sizeof chunk) break;
    }
    code = errno;
    return std::ferror(stream) == 0;
}

}  // namespace

std::string inputName(const std::string& path) { return path == "-" ? "<stdin>" : path; }

std::string quotedInput(const std::string& path) { return path == "-" ? "<stdin>" : "'" + path + "'"; }

bool readInput(const std::string& path, std::string& contents, std::string& problem) {
    contents.clear();
    int code = 0;
    if (path == "-") {
        // Someone typing at a terminal is told what the silence is waiting for.
        if (isTerminal(stdin))
            std::fputs("zodraw: reading standard input (" ZODRAW_END_OF_INPUT_KEYS " ends it)\n", stderr);
        if (!readAll(stdin, contents, code)) {
            problem = "cannot read standard input" + reason(code);
            return false;
        }
        return true;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        problem = "cannot read '" + path + "': it is a directory";
        return false;
    }
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        problem = "cannot read '" + path + "'" + reason(errno);
        return false;
    }
    const bool read = readAll(file, contents, code);
    std::fclose(file);
    if (!read) {
        problem = "cannot read '" + path + "'" + reason(code);
        return false;
    }
    return true;
}

Stamp stampOf(const std::string& path) {
    Stamp s;
    std::error_code ec;
    s.time = std::filesystem::last_write_time(path, ec);
    if (ec) return s;
    s.size = std::filesystem::file_size(path, ec);
    s.exists = !ec;
    return s;
}

}  // namespace zodraw

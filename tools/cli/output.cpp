#include "tools/cli/output.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>


namespace zodraw {

namespace {

namespace fs = std::filesystem;

// Names tried for the temporary file before giving up; each is random, so a
// clash means another run is writing beside the same file right now.
constexpr int kTemporaryNameAttempts = 16;

std::string reason() {
    const int code = errno;
    return code != 0 ? std::string(": ") + std::strerror(code) : std::string();
}

}  // namespace

Output::~Output() { abandon(); }

bool Output::open(const std::string& path, std::string& error) {
    path_ = path;
    failed_ = false;
    failedErrno_ = 0;
    if (path == "-") {
        stream_ = stdout;  // in binary mode since main began
        return true;
    }
    std::error_code ec;
    fs::path target(path);
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        if (fs::is_directory(status)) {
            error = "cannot write '" + path + "': it is a directory";
            return false;
        }
        // A device or a pipe cannot be replaced, only written to.
        errno = 0;
        stream_ = std::fopen(path.c_str(), "wb");
        if (stream_ == nullptr) {
            error = "cannot write '" + path + "'" + reason();
            return false;
        }
        return true;
    }
    // Through a link, the file it names is the one replaced.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        fs::path candidate = target;
        candidate.replace_filename("." + target.filename().string() + ".zodraw-" + std::to_string(random() % 1000000u));
        if (fs::exists(candidate, ec)) continue;
        errno = 0;
        stream_ = std::fopen(candidate.string().c_str(), "wb");
        if (stream_ == nullptr) {
            error = "cannot write '" + path + "'" + reason();
            return false;
        }
        temporary_ = candidate.string();
        path_ = target.string();
        return true;
    }
    error = "cannot write '" + path + "': no free name for a temporary file beside it";
    return false;
}

void Output::write(const void* data, std::size_t size) {
    if (stream_ == nullptr || size == 0) return;
    errno = 0;
    if (std::fwrite(data, 1, size, stream_) != size && !failed_) {
        failed_ = true;
        failedErrno_ = errno;  // the reason, told at commit
    }
}

bool Output::commit(std::string& error) {
    if (stream_ == nullptr) {
        error = "cannot write '" + path_ + "'";
        return false;
    }
    errno = failed_ ? failedErrno_ : 0;
    bool ok = !failed_ && std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    std::string why = ok ? "" : reason();
    if (stream_ != stdout) {
        errno = 0;
        if (std::fclose(stream_) != 0 && ok) {
            ok = false;
            why = reason();
        }
    }
    stream_ = nullptr;
    const std::string shown = path_ == "-" ? "standard output" : "'" + path_ + "'";
    if (!ok) {
        error = "cannot write " + shown + why;
        abandon();
        return false;
    }
    if (!temporary_.empty()) {
        std::error_code ec;
        // A replaced file keeps its permissions.
        const fs::file_status before = fs::status(path_, ec);
        if (!ec && fs::is_regular_file(before)) fs::permissions(temporary_, before.permissions(), ec);
        fs::rename(temporary_, path_, ec);
#if defined(_WIN32)
        // Some runtimes rename onto an existing name only once it is gone;
        // the complete file is ready, so only the moment of the swap is lost.
        if (ec && fs::exists(path_)) {
            ec.clear();
            fs::remove(path_, ec);
            if (!ec) fs::rename(temporary_, path_, ec);
        }
#endif
        if (ec) {
            error = "cannot write " + shown + ": " + ec.message();
            abandon();
            return false;
        }
        temporary_.clear();
    }
    return true;
}

void Output::abandon() {
    if (stream_ != nullptr && stream_ != stdout) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) {
        std::error_code ec;
        fs::remove(temporary_, ec);
        temporary_.clear();
    }
}

bool standardOutputIntact() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

}  // namespace zodraw

#include "zodraw/tool_runner.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/scratch_directory.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <sys/wait.h>
#endif

namespace zotool {

namespace {

#if defined(_WIN32)
// One argument as the C runtime splits a command line: in double quotes,
// with backslashes doubled where they precede a quote. (cmd.exe leaves text
// in double quotes alone, but for % signs, which no test passes.)
std::string argumentQuoted(const std::string& arg) {
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// A file name for cmd.exe's redirections.
std::string redirectQuoted(const std::string& path) { return "\"" + path + "\""; }

// cmd.exe /c takes a command line that starts with a quote and holds more
// quotes as its first and last quote dropped: one more pair keeps it whole.
std::string shellCommand(const std::string& command) { return "\"" + command + "\""; }

// zodraw.exe lies beside the test program: programs and DLLs share bin/.
std::string executablePath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string own(path, length);
    return own.substr(0, own.find_last_of("\\/") + 1) + ZODRAW_EXECUTABLE;
}
#else
std::string argumentQuoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    return out + "'";
}

std::string redirectQuoted(const std::string& path) { return argumentQuoted(path); }
std::string shellCommand(const std::string& command) { return command; }
std::string executablePath() { return ZODRAW_EXECUTABLE; }
#endif

// Scratch files of this process: test programs run in parallel.
std::string scratchDirectory() {
    static const std::string dir = [] {
        std::string base = testing::TempDir();
        if (!base.empty() && base.back() != '/' && base.back() != '\\') base.push_back('/');
        return base + "zodraw-tool-" + std::to_string(zotest::processId()) + "-";
    }();
    return dir;
}

}  // namespace

std::string scratchPath(const std::string& suffix) {
    static std::atomic<int> counter{0};
    return scratchDirectory() + std::to_string(counter++) + suffix;
}

std::string writeScratch(const std::string& suffix, const std::string& contents) {
    const std::string path = scratchPath(suffix);
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

void replaceFile(const std::string& path, const std::string& contents) {
    const std::string beside = path + ".saving";
    std::ofstream(beside, std::ios::binary) << contents;
    // On Windows a rename over a file that the watcher has open for reading
    // fails for a moment: try again, bounded.
    std::error_code error;
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::filesystem::rename(beside, path, error);
        if (!error) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "could not replace " << path << ": " << error.message();
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

#if defined(_WIN32)
// How often a command that did not start is tried.
constexpr int kLaunchAttempts = 3;
#endif

ToolResult runZodraw(const std::vector<std::string>& args, const std::string& input) {
    const std::string in = writeScratch(".in", input), out = scratchPath(".out"), err = scratchPath(".err");
    std::string command = argumentQuoted(executablePath());
    for (const std::string& arg : args) command += " " + argumentQuoted(arg);
    command += " <" + redirectQuoted(in) + " >" + redirectQuoted(out) + " 2>" + redirectQuoted(err);
    int raw = std::system(shellCommand(command).c_str());
    ToolResult result;
#if defined(_WIN32)
    // zodraw exits with 0, 1 or 2; anything else means the command processor
    // could not start it (seen under wine when thousands of processes start
    // in parallel), so the command is run again before its result counts.
    for (int attempt = 1; attempt < kLaunchAttempts && (raw < 0 || raw > 2); ++attempt)
        raw = std::system(shellCommand(command).c_str());
    result.status = raw;
#else
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    result.out = readFile(out);
    result.err = readFile(err);
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
    return result;
}

Picture::Picture(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                           cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(argb);
        width_ = cairo_image_surface_get_width(argb);
        height_ = cairo_image_surface_get_height(argb);
        const int stride = cairo_image_surface_get_stride(argb);
        const unsigned char* data = cairo_image_surface_get_data(argb);
        pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
                    reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride))[x];
        cairo_surface_destroy(argb);
    }
    cairo_surface_destroy(surface);
}

Rgba Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {-1, -1, -1, -1};
    const std::uint32_t p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    const int a = static_cast<int>(p >> 24);
    auto straight = [a](std::uint32_t v) { return a == 0 ? 0 : static_cast<int>((v * 255 + static_cast<unsigned>(a) / 2) / static_cast<unsigned>(a)); };
    return {straight((p >> 16) & 0xFF), straight((p >> 8) & 0xFF), straight(p & 0xFF), a};
}

std::string square(double x0, double y0, double x1, double y1) {
    auto v = [](double x, double y) {
        return "<vertex>" + std::to_string(x) + "," + std::to_string(y) + ",0</vertex>";
    };
    return "<polyline isClosed='true'><vertices>" + v(x0, y0) + v(x1, y0) + v(x1, y1) + v(x0, y1) +
           "</vertices></polyline>";
}

}  // namespace zotool

// Running the zodraw executable from tests, and reading back its images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zotool {

struct ToolResult {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs zodraw with args, feeding `input` to its standard input.
ToolResult runZodraw(const std::vector<std::string>& args, const std::string& input = "");

// A fresh path in the test's scratch directory, with that file name ending.
std::string scratchPath(const std::string& suffix);
// Writes contents to a fresh scratch file and returns its path.
std::string writeScratch(const std::string& suffix, const std::string& contents);
std::string readFile(const std::string& path);
// Replaces the file at path with contents in one step (written beside it,
// then renamed over it), as an editor saves: a watcher polling the file
// never sees it empty or half written.
void replaceFile(const std::string& path, const std::string& contents);

struct Rgba {
    int red, green, blue, alpha;
};

// A PNG file read through cairo (alpha premultiplied back to straight).
class Picture {
public:
    explicit Picture(const std::string& path);
    bool valid() const { return width_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    Rgba at(int x, int y) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// A closed square polyline from (x0, y0) to (x1, y1) in the plane z = 0.
std::string square(double x0, double y0, double x1, double y1);

}  // namespace zotool

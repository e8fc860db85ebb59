// The files a live page shows, looked at again and again: for each, what the
// page needs of its last good contents (the drawing in each mode) and of its
// current ones (its problems, or why it cannot be read).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/cli/input.h"
#include "tools/live/tool_calls.h"

namespace zodraw {
namespace live {


class Documents {
public:
    Documents(std::vector<std::string> paths, Background background);

    // Looks at every file and reads again those that changed (all of them
    // on the first call), telling each change on standard output.
    void refresh();

    std::size_t count() const { return files_.size(); }
    // The JSON the page reads. files: each file's name, version and
    // problem count. state: everything about one file in one mode; empty
    // for an index beyond the files. start is the mode the page starts in. pick: the ids at a pixel of that
    // drawing, empty likewise.
    std::string filesJson(Mode start);
    std::string stateJson(std::size_t file, Mode mode);
    std::string pickJson(std::size_t file, Mode mode, long x, long y);

private:
    struct File {
        std::string path;  // as given on the command line; never taken from a request
        Stamp stamp;
        bool looked = false;
        long version = 0;    // counts the changes seen
        bool broken = false;  // unreadable, too large or not well-formed
        std::string reason;
        Problems problems;
        bool haveGood = false;
        std::string good;  // the last contents that were not broken
        long goodVersion = 0;
        // The good contents drawn, by mode, made when first asked for.
        std::map<int, Drawing> drawings;
        std::map<int, std::string> notDrawn;  // why a mode could not be drawn
    };

    void reload(File& file, const Stamp& stamp);
    Drawing* drawingFor(File& file, Mode mode, std::string& reason);

    Background background_;
    std::vector<File> files_;
    // One lock for all: the library's parser, the host's 3D answer and the
    // drawables are shared by every request.
    std::mutex mutex_;
};

}  // namespace live
}  // namespace zodraw

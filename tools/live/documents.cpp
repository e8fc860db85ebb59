/*
 * Turns a list of paths into JSON about each file's state, its drawing and the ids under a pixel.
 * refresh compares each file's stamp with the last one seen and hands changed files to reload,
 * which checks the new contents and replaces the good ones only if they can be shown. The JSON
 * methods work from that stored state, and the two that need a drawing get it from drawingFor,
 * which draws a mode on first demand and keeps the result or the refusal. Until a first refresh
 * has found good contents there is nothing to draw. One mutex guards reloading and answering, so
 * an answer never mixes two saves of a file.
 */
#include "tools/live/documents.h"

#include <cstdio>
#include <utility>

#include "tools/cli/input.h"
#include "tools/cli/json.h"
#include "tools/cli/messages.h"
#include "tools/live/live_limits.h"

namespace zodraw {
namespace live {

namespace {

// Gives each mode its own key from 0 to 3: viewport alone is 2, viewport with 3D is 3. A further
// setting that changes the drawing would need its own bit here, or two modes would share one
// stored drawing.
int keyOf(Mode mode) { return (mode.viewport ? 2 : 0) + (mode.threeDimensional ? 1 : 0); }

// Negative zero compares equal to 0.0 and is replaced, so it is written as "0" and not "-0". Ten
// significant digits hide rounding noise: 0.1 + 0.2 comes out as 0.3.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value == 0.0 ? 0.0 : value);
    return text;
}

std::string mebibytes(std::uintmax_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

std::string problemsJson(const Problems& problems) {
    std::string out = "[";
    for (const Problem& p : problems.list) {
        // A length above 1 means an entry already follows the opening bracket, so a comma is due.
        out += out.size() > 1 ? ",\n" : "\n";
        // A column of 0 or less means that none is known and is sent as null.
        out += "{\"line\":" + std::to_string(p.line) + ",\"column\":" + (p.column > 0 ? std::to_string(p.column) : "null") +
               ",\"severity\":\"" + (p.warning ? "warning" : "error") + "\",\"path\":" + jsonString(p.path) +
               ",\"id\":" + jsonString(p.id) + ",\"message\":" + jsonString(p.message) + "}";
    }
    return out + "]";
}

std::string idsJson(const std::vector<IdEntry>& ids) {
    std::string out = "[";
    for (const IdEntry& e : ids) {
        out += out.size() > 1 ? ",\n" : "\n";
        // An entry without pixels keeps its place in the list with null for its rectangle, so the
        // page still learns its marker and parent.
        out += "{\"marker\":" + std::to_string(e.marker) + ",\"id\":" + jsonString(e.id) +
               ",\"parent\":" + std::to_string(e.parent) + ",\"pixels\":" +
               (e.havePixels ? "[" + std::to_string(e.left) + "," + std::to_string(e.top) + "," +
                                   std::to_string(e.right) + "," + std::to_string(e.bottom) + "]"
                             : std::string("null")) +
               "}";
    }
    return out + "]";
}

std::string counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Only the paths are stored; nothing is read until refresh. The list does not grow or change order
// afterwards, so an index keeps naming the same file.
Documents::Documents(std::vector<std::string> paths, Background background) : background_(background) {
    for (std::string& path : paths) {
        File file;
        file.path = std::move(path);
        files_.push_back(std::move(file));
    }
}

void Documents::refresh() {
    for (File& file : files_) {
        const Stamp now = stampOf(file.path);
        // looked forces the first read even where the stamp equals a default one, so a missing
        // file is reported too. Both fields are read without the lock because only reload writes
        // them and only refresh calls it; this holds as long as one thread at a time runs refresh.
        if (file.looked && now == file.stamp) continue;
        // The lock is taken for one file at a time, so requests can be answered between two
        // reloads.
        std::lock_guard<std::mutex> lock(mutex_);
        reload(file, now);
    }
}

void Documents::reload(File& file, const Stamp& stamp) {
    file.looked = true;
    // This stamp was taken before the contents are read. If the file is written in between and its
    // stamp changes, the next refresh sees the difference and reads it again.
    file.stamp = stamp;
    ++file.version;
    file.broken = false;
    file.reason.clear();
    file.problems = Problems{};
    std::string contents, problem;
    // The size is tested before reading, so a huge file is not loaded just to be refused. Exactly
    // 16777216 bytes still pass. A missing file goes on to readInput, which supplies the reason.
    if (stamp.exists && stamp.size > kMaxViewedFileBytes) {
        file.broken = true;
        file.reason = quotedInput(file.path) + " is " + mebibytes(stamp.size) + "; view shows files of up to " +
                      mebibytes(kMaxViewedFileBytes) + " (zodraw render draws larger ones)";
    } else if (!readInput(file.path, contents, problem)) {
        file.broken = true;
        file.reason = problem;
    } else if (contents.size() > kMaxViewedFileBytes) {
        file.broken = true;  // it grew between the look and the read
        file.reason = quotedInput(file.path) + " is " + mebibytes(contents.size()) + "; view shows files of up to " +
                      mebibytes(kMaxViewedFileBytes) + " (zodraw render draws larger ones)";
    } else {
        file.problems = checkDocument(contents);
        if (file.problems.stopped) {
            file.broken = true;
            file.reason = quotedInput(file.path) + " as saved cannot be shown: " + file.problems.stop;
        } else if (!file.haveGood || contents != file.good) {
            // Reached only for contents that differ from the last good ones. Saving the same text
            // again, or restoring it after a broken save, raises version but keeps goodVersion and
            // the finished drawings.
            file.haveGood = true;
            file.good = std::move(contents);
            file.goodVersion = file.version;
            // Drawings and refusals both belong to the old contents and must go together. This
            // also ends the life of pointers handed out by drawingFor, which is why reload runs
            // under the lock.
            file.drawings.clear();
            file.notDrawn.clear();
        }
    }
    const std::string name = quotedInput(file.path);
    if (file.broken) {
        warning("view: " + file.reason + "; " +
                (file.haveGood ? "the page keeps its last good drawing" : "the page has nothing to show yet"));
    } else {
        // The first problem in full: for a file that is no drawing at all,
        // it is the one that says so.
        const std::size_t n = file.problems.list.size();
        std::string told = "no problems";
        if (n > 0) {
            const Problem& first = file.problems.list.front();
            told = counted(n, "problem", "problems") + (n >= kMaxListedProblems ? " or more" : "") +
                   (n == 1 ? "" : "; the first") + ", at line " + std::to_string(first.line) + ": " + first.message;
        }
        std::printf("view: %s: %s\n", name.c_str(), told.c_str());
    }
    std::fflush(stdout);
}

// The caller must hold mutex_ and keep it while using the result, which points into the file's
// map. Adding another mode does not move it, but a reload destroys it. A null result with an empty
// reason means there are no good contents yet.
Drawing* Documents::drawingFor(File& file, Mode mode, std::string& reason) {
    if (!file.haveGood) return nullptr;
    const int key = keyOf(mode);
    const auto drawn = file.drawings.find(key);
    if (drawn != file.drawings.end()) return &drawn->second;
    const auto refused = file.notDrawn.find(key);
    if (refused != file.notDrawn.end()) {
        reason = refused->second;
        return nullptr;
    }
    Drawing drawing;
    if (!drawDocument(file.good, mode, background_, drawing, reason)) {
        // The refusal is remembered, so repeated requests neither draw again nor print the message
        // again until the good contents change.
        file.notDrawn[key] = reason;
        std::printf("view: %s: cannot be drawn: %s\n", quotedInput(file.path).c_str(), reason.c_str());
        std::fflush(stdout);
        return nullptr;
    }
    return &file.drawings.emplace(key, std::move(drawing)).first->second;
}

std::string Documents::filesJson(Mode start) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out = "{\"files\":[";
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const File& f = files_[i];
        out += std::string(i ? "," : "") + "\n{\"name\":" + jsonString(inputName(f.path)) +
               ",\"version\":" + std::to_string(f.version) + ",\"broken\":" + (f.broken ? "true" : "false") +
               ",\"problems\":" + std::to_string(f.problems.list.size()) + "}";
    }
    return out + "],\n\"start\":{\"viewport\":" + (start.viewport ? "true" : "false") +
           ",\"threeD\":" + (start.threeDimensional ? "true" : "false") + "}}\n";
}

// An index beyond the files gives an empty string, which cannot be confused with an answer because
// each real one is a JSON object. Asking may draw the mode first, while other requests wait for
// the lock.
std::string Documents::stateJson(std::size_t index, Mode mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= files_.size()) return "";
    File& file = files_[index];
    std::string reason;
    Drawing* drawing = drawingFor(file, mode, reason);
    std::string out = "{\"name\":" + jsonString(inputName(file.path)) + ",\"version\":" + std::to_string(file.version) +
                      ",\"broken\":" + (file.broken ? "true" : "false") + ",\"reason\":" + jsonString(file.reason) +
                      ",\"problems\":" + problemsJson(file.problems) + ",\"problemsCut\":" +
                      (file.problems.list.size() >= kMaxListedProblems ? "true" : "false") +
                      ",\"notDrawn\":" + jsonString(reason) + ",\n\"drawing\":";
    if (drawing == nullptr) return out + "null}\n";
    // The drawing carries goodVersion, not version. After good save 4 and broken save 5 the outer
    // version is 5 and the drawing's is 4, with the reason alongside.
    out += "{\"version\":" + std::to_string(file.goodVersion) + ",\"width\":" + std::to_string(drawing->layout.fit.width) +
           ",\"height\":" + std::to_string(drawing->layout.fit.height) + ",\"scale\":" + number(drawing->scale) +
           ",\"offsetX\":" + number(drawing->offsetX) + ",\"offsetY\":" + number(drawing->offsetY) +
           ",\"primitives\":" + std::to_string(drawing->layout.primitives) + ",\n\"ids\":" + idsJson(drawing->ids) +
           ",\n\"svg\":" + jsonString(drawing->svg) + "}}\n";
    return out;
}

std::string Documents::pickJson(std::size_t index, Mode mode, long x, long y) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= files_.size()) return "";
    File& file = files_[index];
    std::string reason;
    Drawing* drawing = drawingFor(file, mode, reason);
    std::string out = "{\"version\":" + std::to_string(file.goodVersion) + ",\"ids\":[";
    std::vector<std::string> ids;
    // Pixels count from 0, so the last valid x is width - 1. A point outside, a mode without a
    // drawing and a failed pick all leave the list empty; that is still a proper answer, unlike a
    // bad index.
    if (drawing != nullptr && x >= 0 && y >= 0 && x < drawing->layout.fit.width && y < drawing->layout.fit.height &&
        pickAt(*drawing, x, y, ids))
        for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + jsonString(ids[i]);
    return out + "]}\n";
}

}  // namespace live
}  // namespace zodraw

// What the live page asks of the other commands: render's SVG, pick's ids at
// a pixel, ids' list and check's problems. Every call goes through this one
// file, so that the page cannot show anything those commands would not.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "tools/view/view.h"

namespace zodraw {
namespace live {

// How a drawing is shown: the switches of render that the page offers.
struct Mode {
    bool viewport = false;
    bool threeDimensional = false;
};

struct IdEntry {
    std::int64_t marker = 0;
    std::string id;
    std::int64_t parent = 0;  // the marker of the innermost id around it, 0 for none
    bool havePixels = false;
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive, in the image's pixels
};

// One document drawn in one mode, as render draws it without -w and -h.
struct Drawing {
    std::unique_ptr<ZoGiXmlDrawStream> drawable;
    DrawOptions options;
    Layout layout;
    std::string svg;
    std::vector<IdEntry> ids;
    double scale = 1.0;         // pixels per world unit
    double offsetX = 0.0, offsetY = 0.0;  // where the world origin lands, pixels from the top left
};

struct Background {
    double red = 1.0, green = 1.0, blue = 1.0, alpha = 1.0;
};

// Draws document; false with the reason when render would refuse it (an
// image larger than cairo draws).
bool drawDocument(const std::string& document, Mode mode, const Background& background, Drawing& drawing,
                  std::string& reason);

// The ids pick reports at pixel (x, y) of the drawing, topmost first.
bool pickAt(Drawing& drawing, long x, long y, std::vector<std::string>& ids);

struct Problem {
    long line = 0, column = 0;
    bool warning = false;
    std::string path, id, message;
};

struct Problems {
    std::vector<Problem> list;
    bool stopped = false;  // the parser stopped before the end: the file is not well-formed
    std::string stop;      // why, as check says it, with its line
};

// check's problems in document, in document order.
Problems checkDocument(const std::string& document);

}  // namespace live
}  // namespace zodraw

// Laying a document out on the image that render draws: the options that
// choose the image and the view, one draw to measure the drawing, and the fit.
#pragma once

#include <cstddef>
#include <string>

#include "drawable/ZoGiXmlDrawStream.h"
#include "inspect/view/fit.h"

namespace zodraw {

// cairo's image surfaces take at most this many pixels a side.
constexpr long kMaxCairoSide = 32767;

struct DrawOptions {
    SizeRequest size;
    bool threeDimensional = false;  // the host reports a 3D view and draws isometrically
    bool viewportDraw = false;      // hand the drawable a viewport draw, not a world draw
    bool antialias = true;          // smooth edges (cairo's default), or whole pixels only
    // The world rectangle (x and y, on the plane z = 0) to show instead of the drawing's extent.
    bool haveRegion = false;
    double region[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 with x0 < x1, y0 < y1
    // The id whose geometry the view fits instead of the whole drawing.
    bool haveFitId = false;
    std::string fitId;
};

struct Layout {
    Fit fit;
    std::size_t primitives = 0;  // what the document draws; 0 means a blank image
};

// Draws the document once to measure it and fits it (or the part the
// options ask for) to the requested size. Empty, or why nothing is shown
// ("--fit-id: ...").
std::string layOut(ZoGiXmlDrawStream& drawable, const DrawOptions& options, Layout& layout);

// Empty when cairo can draw an image of this size, else the message.
std::string sizeProblem(const Fit& fit);

}  // namespace zodraw

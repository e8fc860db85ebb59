// zodraw pick: which id lies under a pixel of the image that render draws.
#include <cairo.h>

#include <cstdio>
#include <memory>

#include "tools/cairo_canvas.h"
#include "tools/commands.h"
#include "tools/render.h"

namespace zodraw {

namespace {

// Finds the id under a pixel by drawing the document a second time on a canvas in marker mode and
// reading back the marker at that position. loadAndLayOut first measures the document and fixes
// the image size, using the same option definitions and layout code that render.cpp provides. The
// marker is then looked up in the drawable, whose table belongs to its latest draw, so no other
// draw may come between.
const char kPickUsage[] =
    "usage: zodraw pick [OPTIONS] [FILE] X Y\n"
    "\n"
    "Print the id of the graphics element drawn at pixel (X, Y) of the image\n"
    "that 'zodraw render' draws with the same size options; X counts from the\n"
    "left, Y from the top, both from 0. Nothing is printed, and the exit status\n"
    "is 1, when no element with an id covers that pixel.\n"
    "\n"
    "  -w, --width PIXELS   -h, --height PIXELS   --3d   --viewport   (as for render)\n"
    "      --help           show this text\n";

}  // namespace

int runPick(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    const int status = parseCommandLine("pick", args, drawOptionDefs(), kPickUsage, parsed);
    if (status != kCommandGoesOn) return status;
    DrawOptions options;
    std::string error;
    if (!readDrawOptions(parsed, options, error)) return usageError("pick: " + error);
    const std::vector<std::string>& a = parsed.arguments;
    // FILE is optional and comes first, so the coordinates are counted from the end: 'a.xml 3 4'
    // reads a[1] and a[2], while '3 4' reads a[0] and a[1] and takes the document from standard
    // input.
    if (a.size() < 2 || a.size() > 3) return usageError("pick: expected [FILE] X Y");
    const std::string input = a.size() == 3 ? a[0] : "-";
    long x = 0, y = 0;
    if (!parseNonNegative(a[a.size() - 2], x) || !parseNonNegative(a[a.size() - 1], y))
        return usageError("pick: X and Y are whole numbers of pixels from 0 up");

    ZoGiXmlDrawStream drawable;
    Layout layout;
    const int loaded = loadAndLayOut("pick", input, options, drawable, layout);
    // Besides measuring, this sets the 3D view through DidazOD, which runPick does not do itself,
    // and refuses sides above kMaxCairoSide before they are narrowed to int below.
    if (loaded != kCommandGoesOn) return loaded;
    // Positions count from 0, so in an 800 x 600 image the last pixel is (799, 599).
    if (x >= layout.fit.width || y >= layout.fit.height)
        return usageError("pick: (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                          std::to_string(layout.fit.width) + " x " + std::to_string(layout.fit.height) + " image");

    const int width = static_cast<int>(layout.fit.width), height = static_cast<int>(layout.fit.height);
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return failure(std::string("cairo: ") + cairo_status_to_string(cairo_surface_status(surface.get())));
    CairoContextPtr cr(cairo_create(surface.get()));
    CairoCanvas canvas(cr.get(), height, CairoCanvas::Mode::Markers);
    ReferenceHost host(layout.fit.view, canvas, options.viewportDraw);
    // This pass is also the last one, so the marker-to-id table describes it.
    host.draw(drawable);
    // A cairo context keeps its first error, so one check after the draw covers all of its calls.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return failure(std::string("cairo: ") + cairo_status_to_string(cairo_status(cr.get())));
    if (canvas.markersExhausted())
        warning("pick: the document draws more markers than can be told apart; the answer may be wrong");

    const std::optional<std::int64_t> marker = canvas.markerAt(surface.get(), static_cast<int>(x), static_cast<int>(y));
    // A pixel without a marker and a marker without an id end alike: status 1 and no output.
    if (!marker) return 1;
    const char* id = drawable.getIdNameByGsMarker(*marker);
    if (id == nullptr) return 1;
    std::printf("%s\n", id);
    return 0;
}

}  // namespace zodraw

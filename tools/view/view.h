// What `zodraw render` and `zodraw pick` share: the size and view options,
// and laying a document out on the image before it is drawn.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "tools/view/fit.h"
#include "tools/cli/options.h"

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

// --width/-w, --height/-h, --3d, --viewport, --antialias, --region and --fit-id.
std::vector<OptionDef> drawOptionDefs();
bool readDrawOptions(const ParsedOptions& parsed, DrawOptions& options, std::string& error);

struct Layout {
    Fit fit;
    std::size_t primitives = 0;  // what the document draws; 0 means a blank image
};

// The help text's lines for the options drawOptionDefs defines.
extern const char kDrawOptionsHelp[];
// A usage text with kDrawOptionsHelp in place of its "%s".
std::string withDrawOptions(const char* usage);

// Reads the document at input ("-" for standard input) into drawable, draws
// it once to measure it and fits it to the requested size. Returns
// kCommandGoesOn, or the exit status after the message when the input cannot
// be read, --fit-id names no id that draws anything, or cairo cannot draw an
// image of that size ("COMMAND: ...").
int loadAndLayOut(const std::string& command, const std::string& input, const DrawOptions& options,
                  ZoGiXmlDrawStream& drawable, Layout& layout, std::string* document = nullptr);

// Lays out a drawable that already holds its document, as loadAndLayOut
// does: empty, or the message without "COMMAND: ".
std::string layOutLoaded(ZoGiXmlDrawStream& drawable, const DrawOptions& options, Layout& layout);

// render's -b: false for a colour it does not take; the names it knows, as
// its messages list them.
bool readBackgroundColour(const std::string& text, double rgba[4]);
std::string backgroundColourNames();

// Lays two loaded documents out on one image, the view fitting what either
// draws (zodraw diff's picture). kCommandGoesOn, or the exit status after the
// message when cairo cannot draw an image of that size.
int layOutTogether(const std::string& command, ZoGiXmlDrawStream& first, ZoGiXmlDrawStream& second,
                   const DrawOptions& options, Layout& layout);

// What a view command has once its opening is done: its options read, the
// document loaded into the drawable and laid out on the image.
struct OpenedView {
    ParsedOptions parsed;
    DrawOptions options;
    std::string input;     // the FILE argument, "-" for standard input
    std::string document;  // its text
    ZoGiXmlDrawStream drawable;
    Layout layout;
};

// The opening that render, pick and ids share: the command line parsed
// against the view options and the command's own (ownDefs; usage holds a
// "%s" for the view options' help), then readOwn for what only the command
// checks (its own options and its trailing arguments, before any file is
// read), then FILE, which is whatever precedes the trailingArguments last
// arguments, and the document laid out. Returns kCommandGoesOn, or the exit
// status to return (after --help, or after the message).
int openView(const std::string& command, const std::vector<std::string>& args, const std::vector<OptionDef>& ownDefs,
             const char* usage, std::size_t trailingArguments, const std::function<int(const ParsedOptions&)>& readOwn,
             OpenedView& view);

}  // namespace zodraw

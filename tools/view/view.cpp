/*
 * Takes a drawing command from its arguments to a drawing with a fitted view. openView parses the
 * options, lets the command read its own and then calls loadAndLayOut, which reads the input and
 * lays it out. These steps return kCommandGoesOn on success; another status means that the command
 * should end with it. layOutTogether instead fits one view around two drawings that are already
 * loaded, and kitView passes the same options on to zodrawkit.
 */
#include "tools/view/view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/cli/commands.h"

namespace zodraw {

namespace {

// Four finite numbers with commas between them, as --region takes them.
bool parseRectangle(const std::string& text, double out[4]) {
    // On failure out may already hold some of the numbers, so callers must not use it after false.
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',', start);
        // The first three numbers must be followed by a comma and the fourth must not: "1,2,3"
        // fails at the third and "1,2,3,4,5" at the fourth.
        if ((i < 3) != (comma != std::string::npos)) return false;
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // strtod alone would also take leading spaces, hexadecimal, "inf" and "nan"; this
        // character set keeps them out.
        if (part.empty() || part.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
        char* end = nullptr;
        out[i] = std::strtod(part.c_str(), &end);
        // The end check catches leftovers as in "1-2", and the finite check catches overflow as in
        // "1e999".
        if (end != part.c_str() + part.size() || !std::isfinite(out[i])) return false;
        start = comma + 1;
    }
    return true;
}

}  // namespace

// Has to agree with drawOptionDefs and with the limits and modes that readDrawOptions accepts.
const char kDrawOptionsHelp[] =
    "  -w, --width PIXELS     image width, 1 to 32767 (default 800, or from --height and\n"
    "                         the drawing)\n"
    "  -h, --height PIXELS    image height, 1 to 32767 (default: from the width and the\n"
    "                         drawing)\n"
    "      --region X0,Y0,X1,Y1  show this world rectangle (x and y) instead of the whole drawing\n"
    "      --fit-id ID        fit the view to the geometry drawn with this id\n"
    "      --antialias MODE   default (smooth edges) or none (whole pixels only)\n"
    "      --3d               the host reports a 3D view; the world is drawn isometrically\n"
    "      --viewport         draw through a viewport draw instead of a world draw\n";

// usage must contain "%s": the first one is replaced by the option help, and without it replace
// would throw. It is plain text replacement, so other percent signs need no doubling.
std::string withDrawOptions(const char* usage) {
    std::string text(usage);
    text.replace(text.find("%s"), 2, kDrawOptionsHelp);
    return text;
}

// The last field says whether the option takes a value; 0 stands for no short letter.
std::vector<OptionDef> drawOptionDefs() {
    return {{'w', "width", true},   {'h', "height", true}, {0, "3d", false},    {0, "viewport", false},
            {0, "antialias", true}, {0, "region", true},   {0, "fit-id", true}};
}

// Sizes, antialiasing, region and fit id keep their earlier values when not given, while the two
// view flags are set either way. After false, error holds the message and options may be partly
// changed.
bool readDrawOptions(const ParsedOptions& parsed, DrawOptions& options, std::string& error) {
    const char* sides[2] = {"width", "height"};
    int* targets[2] = {&options.size.width, &options.size.height};
    for (int i = 0; i < 2; ++i) {
        if (!parsed.has(sides[i])) continue;
        long value = 0;
        // A side beyond cairo's could never be drawn.
        if (!parsePositive(parsed.get(sides[i]), kMaxCairoSide, value)) {
            error = std::string("--") + sides[i] + " takes a whole number of pixels from 1 to " +
                    std::to_string(kMaxCairoSide) + ", not '" + parsed.get(sides[i]) + "'";
            return false;
        }
        *targets[i] = static_cast<int>(value);
    }
    options.threeDimensional = parsed.has("3d");
    options.viewportDraw = parsed.has("viewport");
    if (parsed.has("antialias")) {
        const std::string mode = parsed.get("antialias");
        if (mode != "none" && mode != "default") {
            error = "--antialias takes none or default, not '" + mode + "'";
            return false;
        }
        options.antialias = mode == "default";
    }
    if (parsed.has("region") && parsed.has("fit-id")) {
        error = "--region and --fit-id both choose what to show; give one";
        return false;
    }
    if (parsed.has("region")) {
        double* r = options.region;
        // Equal coordinates would give a rectangle without width or height, which no view can be
        // fitted to.
        if (!parseRectangle(parsed.get("region"), r) || r[0] == r[2] || r[1] == r[3]) {
            error = "--region takes a world rectangle X0,Y0,X1,Y1 of four finite numbers with X0 != X1 and Y0 != Y1, "
                    "not '" + parsed.get("region") + "'";
            return false;
        }
        // Opposite corners may come in either order: "10,5,0,20" is stored as 0, 5, 10, 20, so
        // later code can rely on the minimum coming first.
        if (r[0] > r[2]) std::swap(r[0], r[2]);
        if (r[1] > r[3]) std::swap(r[1], r[3]);
        options.haveRegion = true;
    }
    if (parsed.has("fit-id")) {
        options.haveFitId = true;
        options.fitId = parsed.get("fit-id");
    }
    return true;
}

// Copies field by field, so a new drawing option has to be added here as well to reach zodrawkit.
// The region is copied even when unset; haveRegion tells whether it counts.
zodrawkit::ViewOptions kitView(const DrawOptions& options) {
    zodrawkit::ViewOptions view;
    view.width = options.size.width;
    view.height = options.size.height;
    view.threeDimensional = options.threeDimensional;
    view.viewportDraw = options.viewportDraw;
    view.antialias = options.antialias;
    view.haveRegion = options.haveRegion;
    for (int i = 0; i < 4; ++i) view.region[i] = options.region[i];
    view.haveFitId = options.haveFitId;
    view.fitId = options.fitId;
    return view;
}

int loadAndLayOut(const std::string& command, const std::string& input, const DrawOptions& options,
                  ZoGiXmlDrawStream& drawable, Layout& layout, std::string* documentOut) {
    std::string document, problem;
    if (!readInput(input, document, problem)) return failure(problem);
    // The text must be handed over before the move below, which leaves document without dependable
    // contents.
    drawable.setXmlString(document.c_str());
    if (documentOut != nullptr) *documentOut = std::move(document);
    // An empty string means success here and for sizeProblem, which can only judge the size once
    // layOut has filled in layout.fit.
    const std::string notShown = layOut(drawable, options, layout);
    if (!notShown.empty()) return failure(command + ": " + notShown);
    const std::string tooLarge = sizeProblem(layout.fit);
    if (!tooLarge.empty()) return failure(command + ": " + tooLarge);
    return kCommandGoesOn;
}

// ownDefs and readOwn carry what is special to one command. trailingArguments is the number of
// plain arguments expected after the optional input file.
int openView(const std::string& command, const std::vector<std::string>& args, const std::vector<OptionDef>& ownDefs,
             const char* usage, std::size_t trailingArguments, const std::function<int(const ParsedOptions&)>& readOwn,
             OpenedView& view) {
    std::vector<OptionDef> defs = drawOptionDefs();
    defs.insert(defs.end(), ownDefs.begin(), ownDefs.end());
    const std::string help = withDrawOptions(usage);
    int status = parseCommandLine(command, args, defs, help.c_str(), view.parsed);
    if (status != kCommandGoesOn) return status;
    std::string error;
    // The command line is checked in full before any input is read, so a mistyped option is
    // reported without waiting for the file.
    if (!readDrawOptions(view.parsed, view.options, error)) return usageError(command, error);
    const std::vector<std::string>& a = view.parsed.arguments;
    if (a.size() > trailingArguments + 1) return usageError(command, "more than one FILE");
    status = readOwn(view.parsed);
    if (status != kCommandGoesOn) return status;
    // With one trailing argument, "a b" reads from a, while "b" alone leaves the input as "-".
    view.input = a.size() > trailingArguments ? a.front() : "-";
    return loadAndLayOut(command, view.input, view.options, view.drawable, view.layout, &view.document);
}

int layOutTogether(const std::string& command, ZoGiXmlDrawStream& first, ZoGiXmlDrawStream& second,
                   const DrawOptions& options, Layout& layout) {
    // The 3D setting belongs to neither stream, so it is made once, before either is drawn.
    DidazOD::setIs3DView(options.threeDimensional);
    const ScreenMap projection = worldProjection(options.threeDimensional);
    // A provisional view for measuring only. Without a height it is square: a width of 400 alone
    // gives 400 by 400.
    View unit;
    unit.projection = projection;
    unit.width = options.size.width > 0 ? options.size.width : kDefaultWidth;
    unit.height = options.size.height > 0 ? options.size.height : unit.width;
    BoundsCanvas shown;
    layout.primitives = 0;
    for (ZoGiXmlDrawStream* drawable : {&first, &second}) {
        // Each drawing gets fresh bounds and a fresh host; only the merged bounds and the
        // primitive count carry over from the first to the second.
        MarkerBounds measured;
        ReferenceHost host(unit, measured, options.viewportDraw);
        host.draw(*drawable);
        layout.primitives += host.primitiveCount();
        shown.merge(measured.all());
    }
    // The fit comes after both drawings are measured, so the two share one scale and position.
    // Region and fit id play no part here.
    layout.fit = fitView(shown, projection, options.size);
    const std::string tooLarge = sizeProblem(layout.fit);
    if (!tooLarge.empty()) return failure(command + ": " + tooLarge);
    return kCommandGoesOn;
}

}  // namespace zodraw

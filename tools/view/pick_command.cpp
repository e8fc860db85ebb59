// zodraw pick: which ids lie under a pixel of the image that render draws.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "inspect/ZoDrawKit.h"
#include "tools/cli/commands.h"
#include "tools/cli/json.h"
#include "tools/cli/output.h"
#include "tools/view/view.h"

namespace zodraw {

namespace {

// Answers which ids are painted at a pixel. The callback given to openView checks the options and
// reads X and Y, the layout then tells whether the pixel lies in the image, and zodrawkit::pick
// finds the ids under the same view options. The result is cut to the topmost id unless --all is
// given, and written as text or JSON. The exit status tells a hit from a miss in both forms.
const char kPickUsage[] =
    "usage: zodraw pick [OPTIONS] [FILE] X Y\n"
    "\n"
    "Print the id of the graphics element that 'zodraw render' paints at pixel\n"
    "(X, Y) of the image it draws with the same options; X counts from the\n"
    "left, Y from the top, both from 0. Where several ids are painted, the one\n"
    "drawn last (on top) wins. Nothing is printed, and the exit status is 1,\n"
    "when no element with an id paints there.\n"
    "\n"
    "      --aperture N       look at every pixel up to N pixels away in X and\n"
    "                         in Y (a pick box of 2N+1 pixels a side; N from 0 to\n"
    "                         32767, default 0)\n"
    "      --all              print every id in the pick box, topmost first, one\n"
    "                         per line\n"
    "      --format FORMAT    text (default) or json: {\"x\": X, \"y\": Y, \"ids\": [...]},\n"
    "                         printed also when no id is there (an empty list)\n"
    "%s"
    "      --help             show this text\n";

// Larger boxes than the largest image say nothing more.
constexpr long kMaxAperture = kMaxCairoSide;

}  // namespace

int runPick(const std::vector<std::string>& args) {
    OpenedView view;
    long aperture = 0, x = 0, y = 0;
    const int opened = openView(
        "pick", args, {{0, "aperture", true}, {0, "all", false}, {0, "format", true}}, kPickUsage, 2,
        [&](const ParsedOptions& parsed) {
            const std::string format = parsed.get("format", "text");
            if (format != "text" && format != "json")
                return usageError("pick", "--format takes text or json, not '" + format + "'");
            // parseNonNegative runs first and fills aperture, so the comparison after it sees the
            // parsed value. Without the option aperture keeps its 0, the single pixel.
            if (parsed.has("aperture") &&
                (!parseNonNegative(parsed.get("aperture"), aperture) || aperture > kMaxAperture))
                return usageError("pick", "--aperture takes a whole number of pixels from 0 to " +
                                              std::to_string(kMaxAperture) + ", not '" + parsed.get("aperture") + "'");
            // [FILE] X Y: say what is missing rather than misread FILE as X.
            const std::vector<std::string>& a = parsed.arguments;
            auto isWhole = [](const std::string& t) {
                long v = 0;
                return parseNonNegative(t, v);
            };
            auto isFile = [](const std::string& t) {
                // The overload with an error code is used because the other throws when the path
                // cannot be examined; here such a failure just counts as no file.
                std::error_code ec;
                return t == "-" || std::filesystem::exists(t, ec);
            };
            if (a.empty() || (a.size() == 1 && !isWhole(a[0])))
                return usageError("pick", "X and Y are missing (expected [FILE] X Y)");
            // A lone 12 is taken as X, so Y is missing; so is it for plan.xml 5 when plan.xml
            // exists. If there is no such file, the pair goes on and plan.xml is refused as a bad
            // X instead.
            if (a.size() == 1 || (a.size() == 2 && !isWhole(a[0]) && isFile(a[0])))
                return usageError("pick", "Y is missing (expected [FILE] X Y)");
            // Counted from the end, so that X and Y are found with or without FILE in front. Both
            // indexes are in range: lists of no or one argument have returned above.
            const std::string& xText = a[a.size() - 2];
            const std::string& yText = a[a.size() - 1];
            if (!parseNonNegative(xText, x))
                return usageError("pick", "X is a whole number of pixels from 0 up, not '" + xText + "'");
            if (!parseNonNegative(yText, y))
                return usageError("pick", "Y is a whole number of pixels from 0 up, not '" + yText + "'");
            return kCommandGoesOn;
        },
        view);
    if (opened != kCommandGoesOn) return opened;
    ZoGiXmlDrawStream& drawable = view.drawable;
    const DrawOptions& options = view.options;
    const Layout& layout = view.layout;
    std::string error;
    // Can be checked only now, as the size comes from the layout. Pixels count from 0, so in an
    // image 800 wide the last X is 799 and 800 is refused.
    if (x >= layout.fit.width || y >= layout.fit.height)
        return usageError("pick", "(" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                                      std::to_string(layout.fit.width) + " x " +
                                      std::to_string(layout.fit.height) + " image");

    zodrawkit::PickOptions pickOptions;
    // Assigns just the ViewOptions part of pickOptions, so the pick sees the drawing as it was
    // laid out; aperture belongs to the pick and is set separately.
    static_cast<zodrawkit::ViewOptions&>(pickOptions) = kitView(options);
    pickOptions.aperture = aperture;
    std::vector<std::string> ids;
    try {
        ids = zodrawkit::pick(drawable, x, y, pickOptions);
    } catch (const zodrawkit::Error& e) {
        return failure(std::string("pick: ") + e.what());
    }
    // The ids come topmost first, so keeping the first keeps the one on top. This holds for JSON
    // too: its list has at most one id without --all.
    if (!view.parsed.has("all") && ids.size() > 1) ids.resize(1);
    std::string answer;
    if (view.parsed.get("format") == "json") {
        std::string list;
        // An empty list marks the first id. That works even for an id with no characters, because
        // jsonString still adds its two quotes.
        for (const std::string& id : ids) list += (list.empty() ? "" : ", ") + jsonString(id);
        answer = "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"ids\": [" + list + "]}\n";
    } else {
        for (const std::string& id : ids) answer += id + "\n";
    }
    // Happens only in the text form with no ids, as JSON has at least its braces. JSON with an
    // empty list is written first and gets the same status from the last line.
    if (answer.empty()) return kExitNegative;
    Output out;
    if (!out.open("-", error)) return failure(error);
    out.write(answer);
    if (!out.commit(error)) return failure(error);
    return ids.empty() ? kExitNegative : kExitSuccess;
}

}  // namespace zodraw

// zodraw ids: every id of a document with its marker and where it is drawn,
// in world coordinates and in the pixels of the image that render draws.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "inspect/ZoDrawKit.h"
#include "tools/cli/commands.h"
#include "tools/cli/output.h"
#include "tools/view/view.h"

namespace zodraw {

namespace {

// Lists where each id of a document is drawn. The document is opened and laid out by openView,
// zodrawkit::ids works out the boxes under the same view options, and the answer is built as one
// string, in text or JSON, before the output is opened. An error from the kit therefore leaves no
// half-written list behind. The small formatters ahead of runIds keep numbers short and escape
// what would break a line or a JSON string.
const char kIdsUsage[] =
    "usage: zodraw ids [OPTIONS] [FILE]\n"
    "\n"
    "List every id of FILE (or standard input for '-' or no FILE) in marker\n"
    "order: its GS marker, the id, the box of its geometry in world\n"
    "coordinates and the box of the pixels that 'zodraw render' paints with it\n"
    "in the image it draws with the same options. The text form has one line\n"
    "per id, with tabs between MARKER, ID, world=X0,Y0,Z0,X1,Y1,Z1 and\n"
    "pixels=LEFT,TOP,RIGHT,BOTTOM (inclusive), 'none' for a box with nothing in it;\n"
    "control bytes and '\\' in an id print as \\xHH.\n"
    "\n"
    "      --format FORMAT    text (default) or json\n"
    "%s"
    "      --help             show this text\n";

// Fifteen significant digits hide binary rounding, so 0.1 + 0.2 prints as 0.3, and %g drops
// trailing zeros. Minus zero compares equal to 0.0 and is replaced by it. The longest finite
// results, such as -1.23456789012345e-308, take 22 characters, well within the buffer.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value == 0.0 ? 0.0 : value);  // no "-0"
    return text;
}

// An id on a line of its own: the tab and line break that would split the
// line, other control bytes and the backslash itself as \xHH.
std::string textField(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Where plain char is signed, a byte such as 0xC3 would be negative and pass for a control
        // byte. Through unsigned char, bytes from 0x80 up are copied unchanged, so UTF-8 letters
        // stay readable.
        const unsigned char u = static_cast<unsigned char>(c);
        // Escaping the backslash keeps the output unambiguous: an id of a, tab, b prints as
        // a\x09b, while an id spelled with those very characters prints as a\x5Cx09b.
        if (u < 0x20 || u == 0x7F || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

}  // namespace

int runIds(const std::vector<std::string>& args) {
    OpenedView view;
    std::string format;
    const int opened = openView("ids", args, {{0, "format", true}}, kIdsUsage, 0,
                                [&format](const ParsedOptions& parsed) {
                                    // The format is settled inside openView's callback, so a wrong
                                    // one is refused with a usage error through the returned
                                    // status, and the code below can take it to be text or json.
                                    format = parsed.get("format", "text");
                                    if (format != "text" && format != "json")
                                        return usageError("ids", "--format takes text or json, not '" + format + "'");
                                    return kCommandGoesOn;
                                },
                                view);
    if (opened != kCommandGoesOn) return opened;
    ZoGiXmlDrawStream& drawable = view.drawable;
    const DrawOptions& options = view.options;
    std::string error;
    zodrawkit::Ids found;
    try {
        found = zodrawkit::ids(drawable, kitView(options));
    } catch (const zodrawkit::Error& e) {
        return failure(std::string("ids: ") + e.what());
    }

    const bool json = format == "json";
    std::string text = json ? "{\"width\": " + std::to_string(found.image.width) +
                                  ", \"height\": " + std::to_string(found.image.height) + ", \"ids\": ["
                            : "";
    for (const zodrawkit::IdPlace& place : found.places) {
        const std::int64_t marker = place.marker;
        const std::string& id = place.id;
        std::string worldText = "none", pixelText = "none";
        if (json) {
            worldText = pixelText = "null";
            if (place.haveWorld)
                worldText = "{\"min\": [" + number(place.worldLow[0]) + ", " + number(place.worldLow[1]) + ", " +
                            number(place.worldLow[2]) + "], \"max\": [" + number(place.worldHigh[0]) + ", " +
                            number(place.worldHigh[1]) + ", " + number(place.worldHigh[2]) + "]}";
            if (place.havePixels)
                pixelText = "{\"left\": " + std::to_string(place.left) + ", \"top\": " + std::to_string(place.top) +
                            ", \"right\": " + std::to_string(place.right) +
                            ", \"bottom\": " + std::to_string(place.bottom) + "}";
            // The comma goes before every entry but marker 1. This relies on the places coming in
            // marker order from 1, as a draw hands markers out; a list that began at a higher
            // marker would open with a stray comma.
            text += std::string(marker > 1 ? ",\n  " : "\n  ") + "{\"marker\": " + std::to_string(marker) +
                    ", \"id\": " + jsonString(id) + ", \"world\": " + worldText + ", \"pixels\": " + pixelText + "}";
        } else {
            if (place.haveWorld) {
                worldText.clear();
                // Three low corners, then three high ones: i = 4 reads worldHigh[1]. A box from
                // (0, 0, 0) to (2, 1, 0) gives 0,0,0,2,1,0.
                for (int i = 0; i < 6; ++i)
                    worldText += (i ? "," : "") + number(i < 3 ? place.worldLow[i] : place.worldHigh[i - 3]);
            }
            if (place.havePixels)
                pixelText = std::to_string(place.left) + "," + std::to_string(place.top) + "," +
                            std::to_string(place.right) + "," + std::to_string(place.bottom);
            text += std::to_string(marker) + "\t" + textField(id) + "\tworld=" + worldText + "\tpixels=" + pixelText + "\n";
        }
    }
    // The text still ends in '[' only when no place was added, since an entry ends in '}'. An
    // empty list then closes on the same line, as "ids": []}, and a filled one on a line of its
    // own.
    if (json) text += text.back() == '[' ? "]}\n" : "\n]}\n";

    Output out;
    if (!out.open("-", error)) return failure(error);
    out.write(text);
    // A write that failed shows up here, as write itself returns nothing that is looked at;
    // without this check a cut-off list would end with success.
    if (!out.commit(error)) return failure(error);
    return kExitSuccess;
}

}  // namespace zodraw

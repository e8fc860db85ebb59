// zodraw ids: every id of a document with its marker and where it is drawn,
// in world coordinates and in the pixels of the image that render draws.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "inspect/view/cairo_canvas.h"
#include "tools/cli/commands.h"
#include "tools/cli/output.h"
#include "tools/view/view.h"

namespace zodraw {

namespace {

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

struct WorldBox {
    bool have = false;
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};

    void add(int axis, double low_, double high_) {
        low[axis] = std::min(low[axis], low_);
        high[axis] = std::max(high[axis], high_);
    }
};

struct PixelBox {
    bool have = false;
    int left = 0, top = 0, right = 0, bottom = 0;

    void add(int x, int y) {
        if (!have) {
            left = right = x;
            top = bottom = y;
            have = true;
            return;
        }
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
};

// The extent along one screen axis (0 or 1) of what a marker drew at one
// pixel per unit: world-sized content whole, pixel-sized content by its anchor.
bool extent(const BoundsCanvas& bounds, int axis, double& low, double& high) {
    auto pick = [axis](Vec2 v) { return axis == 0 ? v.x : v.y; };
    bool any = false;
    low = HUGE_VAL, high = -HUGE_VAL;
    if (bounds.haveWorld()) {
        low = pick(bounds.worldLow()), high = pick(bounds.worldHigh());
        any = true;
    }
    for (const BoundsCanvas::Box& box : bounds.boxes()) {
        low = std::min(low, pick(box.anchor)), high = std::max(high, pick(box.anchor));
        any = true;
    }
    return any;
}

// World boxes by marker: a draw whose screen is the world's x and y at one
// pixel per unit, and one whose screen x is the world's z.
std::map<std::int64_t, WorldBox> worldBoxes(ZoGiXmlDrawStream& drawable, const DrawOptions& options, const Fit& fit) {
    std::map<std::int64_t, WorldBox> out;
    for (int pass = 0; pass < 2; ++pass) {
        View view;
        if (pass == 1) view.projection.linear[0][0] = 0, view.projection.linear[0][2] = 1, view.projection.linear[1][1] = 0;
        view.width = fit.view.width;
        view.height = fit.view.height;
        MarkerBounds measured;
        ReferenceHost host(view, measured, options.viewportDraw);
        host.draw(drawable);
        for (const auto& [marker, bounds] : measured.byMarker()) {
            double low, high;
            WorldBox& box = out[marker];
            for (int axis = 0; axis < (pass == 0 ? 2 : 1); ++axis) {
                if (!extent(bounds, axis, low, high)) continue;
                if (!box.have) {
                    for (int i = 0; i < 3; ++i) box.low[i] = HUGE_VAL, box.high[i] = -HUGE_VAL;
                    box.have = true;
                }
                box.add(pass == 0 ? axis : 2, low, high);
            }
        }
    }
    return out;
}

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
        const unsigned char u = static_cast<unsigned char>(c);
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
                                    format = parsed.get("format", "text");
                                    if (format != "text" && format != "json")
                                        return usageError("ids", "--format takes text or json, not '" + format + "'");
                                    return kCommandGoesOn;
                                },
                                view);
    if (opened != kCommandGoesOn) return opened;
    ZoGiXmlDrawStream& drawable = view.drawable;
    const DrawOptions& options = view.options;
    const Layout& layout = view.layout;
    std::string error;
    const std::map<std::int64_t, WorldBox> world = worldBoxes(drawable, options, layout.fit);

    CoverageCanvas::Window whole;
    whole.width = static_cast<int>(layout.fit.width);
    whole.height = static_cast<int>(layout.fit.height);
    std::map<std::int64_t, PixelBox> pixels;
    CoverageCanvas canvas(static_cast<double>(layout.fit.height), options.antialias, whole,
                          [&](std::int64_t marker, int x, int y) { pixels[marker].add(x, y); });
    if (!canvas.usable()) return failure("ids: cairo cannot draw the image");
    ReferenceHost host(layout.fit.view, canvas, options.viewportDraw);
    // The last pass, so the marker-to-id table describes it.
    host.draw(drawable);

    const bool json = format == "json";
    std::string text = json ? "{\"width\": " + std::to_string(layout.fit.width) +
                                  ", \"height\": " + std::to_string(layout.fit.height) + ", \"ids\": ["
                            : "";
    // A pass hands out markers 1, 2, 3 ... and records each one.
    for (std::int64_t marker = 1;; ++marker) {
        const char* id = drawable.getIdNameByGsMarker(marker);
        if (id == nullptr) break;
        const auto w = world.find(marker);
        const auto p = pixels.find(marker);
        const WorldBox worldBox = w == world.end() ? WorldBox{} : w->second;
        const PixelBox pixelBox = p == pixels.end() ? PixelBox{} : p->second;
        std::string worldText = "none", pixelText = "none";
        if (json) {
            worldText = pixelText = "null";
            if (worldBox.have)
                worldText = "{\"min\": [" + number(worldBox.low[0]) + ", " + number(worldBox.low[1]) + ", " +
                            number(worldBox.low[2]) + "], \"max\": [" + number(worldBox.high[0]) + ", " +
                            number(worldBox.high[1]) + ", " + number(worldBox.high[2]) + "]}";
            if (pixelBox.have)
                pixelText = "{\"left\": " + std::to_string(pixelBox.left) + ", \"top\": " + std::to_string(pixelBox.top) +
                            ", \"right\": " + std::to_string(pixelBox.right) +
                            ", \"bottom\": " + std::to_string(pixelBox.bottom) + "}";
            text += std::string(marker > 1 ? ",\n  " : "\n  ") + "{\"marker\": " + std::to_string(marker) +
                    ", \"id\": " + jsonString(id) + ", \"world\": " + worldText + ", \"pixels\": " + pixelText + "}";
        } else {
            if (worldBox.have) {
                worldText.clear();
                for (int i = 0; i < 6; ++i)
                    worldText += (i ? "," : "") + number(i < 3 ? worldBox.low[i] : worldBox.high[i - 3]);
            }
            if (pixelBox.have)
                pixelText = std::to_string(pixelBox.left) + "," + std::to_string(pixelBox.top) + "," +
                            std::to_string(pixelBox.right) + "," + std::to_string(pixelBox.bottom);
            text += std::to_string(marker) + "\t" + textField(id) + "\tworld=" + worldText + "\tpixels=" + pixelText + "\n";
        }
    }
    if (json) text += text.back() == '[' ? "]}\n" : "\n]}\n";

    Output out;
    if (!out.open("-", error)) return failure(error);
    out.write(text);
    if (!out.commit(error)) return failure(error);
    return kExitSuccess;
}

}  // namespace zodraw

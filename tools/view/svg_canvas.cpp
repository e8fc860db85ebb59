/*
 * Collects drawing calls as finished SVG elements and later joins them into one document.
 * polyline, ellipse and image each append at most one element with its marker to shapes_, in call
 * order, which is also the painting order. Geometry, clipping included, stays in the host's y-up
 * coordinates and is flipped only while the text is written. document has to follow the drawing
 * calls; it leaves the list as it is, so a second call gives the same shapes again.
 */
#include "tools/view/svg_canvas.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "drawable/ZoGiXmlDrawStream.h"
#include "inspect/view/clip.h"
#include "inspect/view/line_styles.h"

namespace zodraw {

namespace {

// As in CairoCanvas: flatter matrices cannot be inverted.
constexpr double kFlatDeterminant = 1e-12;
// The control-point distance of a cubic Bezier quarter circle of radius 1.
constexpr double kQuarterCircle = 0.5522847498307936;

// Ten significant digits keep the text short: one third becomes 0.3333333333. Even a long result
// such as -1.234567891e-308 fits the buffer.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value == 0.0 ? 0.0 : value);  // no "-0"
    return text;
}

// Eight bytes hold the hash sign, six digits and the terminator, so each component has to lie
// within 0 to 255.
std::string colour(const Style& style) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", style.red, style.green, style.blue);
    return text;
}

// Goes character by character over the input, so the ampersand of an entity just written is not
// escaped again.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// Cairo hands over the PNG in pieces; closure is the string given by pngOf, which grows by each
// piece.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The host's pixels (blue, green, red, alpha; straight alpha) as PNG bytes.
std::string pngOf(const ZoGiPixelImage& image) {
    const int w = image.width(), h = image.height();
    // A surface that cannot be created, for instance for a negative size, leaves png empty, and
    // image then draws nothing.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    std::string png;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        // Writing to the pixels directly needs this flush before and the mark-dirty call after, or
        // cairo may work from stale contents.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        // Cairo may pad its rows, so the target is addressed by stride, while the source rows
        // follow one another without gaps.
        const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
        const auto* source = reinterpret_cast<const unsigned char*>(image.pixels());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* px = source + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
                const unsigned alpha = px[3];
                // Cairo's format wants colours premultiplied by alpha, in a native-endian word
                // with alpha on top. Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 /
                // 255 = 100, and alpha 255 leaves a value unchanged.
                auto pre = [alpha](unsigned v) { return (v * alpha + 127) / 255; };
                reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
                    (alpha << 24) | (pre(px[2]) << 16) | (pre(px[1]) << 8) | pre(px[0]);
            }
        cairo_surface_mark_dirty(surface);
        cairo_surface_write_to_png_stream(surface, appendTo, &png);
    }
    // Stands outside the check because a failed surface may be destroyed too.
    cairo_surface_destroy(surface);
    return png;
}

}  // namespace

// The text starts with a space so that it can follow another attribute directly. A shape is either
// filled or stroked, not both; without a dash pattern the line stays solid.
std::string SvgCanvas::paint(bool filled, const Style& style) const {
    if (filled) return " fill=\"" + colour(style) + "\" stroke=\"none\"";
    std::string out = " fill=\"none\" stroke=\"" + colour(style) + "\" stroke-width=\"" + number(style.widthPixels) + "\"";
    if (const DashPattern* pattern = dashPattern(style.lineType)) {
        out += " stroke-dasharray=\"";
        for (std::size_t i = 0; i < pattern->count; ++i) out += (i ? "," : "") + number(pattern->lengths[i]);
        out += "\"";
    }
    return out;
}

void SvgCanvas::polyline(const std::vector<Vec2>& points, bool closed, bool filled, const Style& style,
                         const Placement&) {
    bool outOfReach = false;
    for (const Vec2& p : points) {
        // One point that is not finite drops the whole figure, since its coordinates could not be
        // written as valid path data.
        if (!isFinite(p)) return;
        outOfReach = outOfReach || !withinReach(p);
    }
    // Far figures are cut as for the PNG, so that both show the same.
    std::vector<std::vector<Vec2>> runs;
    if (!outOfReach) runs.push_back(points);
    else if (filled) runs.push_back(clipFill(points));
    else runs = clipStroke(points, closed);
    std::string d;
    // Each run starts with its own M, so separate pieces stay unconnected within one path. With a
    // height of 600, the point (10, 20) starts a run as "M10 580".
    for (const std::vector<Vec2>& run : runs)
        for (std::size_t i = 0; i < run.size(); ++i)
            d += (d.empty() ? "" : " ") + std::string(i == 0 ? "M" : "L") + number(run[i].x) + " " + number(svgY(run[i].y));
    if (d.empty()) return;
    // A cut outline is not closed even if the figure was: clipStroke already took account of
    // closed, and Z would draw a line between the ends of a piece.
    if (!outOfReach ? closed : filled) d += " Z";
    shapes_.push_back({style.marker, "<path d=\"" + d + "\"" + paint(filled, style) + "/>"});
}

void SvgCanvas::ellipse(Vec2 centre, Vec2 u, Vec2 v, bool filled, const Style& style, const Placement&) {
    if (!isFinite(centre) || !isFinite(u) || !isFinite(v)) return;
    // Twice the area of the triangle spanned by u and v; near zero means that they are parallel or
    // that one vanishes.
    const double det = u.x * v.y - u.y * v.x;
    if (!std::isfinite(det)) return;
    if (std::fabs(det) > kFlatDeterminant) {
        // Four quarter arcs of the unit circle under the map onto the ellipse,
        // as cairo draws them, so the stroke stays in pixels.
        auto at = [&](double x, double y) {
            // Maps a point of the unit circle: (1, 0) lands on centre + u and (0, 1) on centre +
            // v. Mapping the points instead of writing a transform keeps the stroke width
            // unscaled.
            const Vec2 p = centre + x * u + y * v;
            return number(p.x) + " " + number(svgY(p.y));
        };
        const double k = kQuarterCircle;
        std::string d = "M" + at(1, 0);
        d += " C" + at(1, k) + " " + at(k, 1) + " " + at(0, 1);
        d += " C" + at(-k, 1) + " " + at(-1, k) + " " + at(-1, 0);
        d += " C" + at(-1, -k) + " " + at(-k, -1) + " " + at(0, -1);
        d += " C" + at(k, -1) + " " + at(1, -k) + " " + at(1, 0) + " Z";
        shapes_.push_back({style.marker, "<path d=\"" + d + "\"" + paint(filled, style) + "/>"});
        return;
    }
    // Seen edge-on: the segment it covers.
    const double reach = std::hypot(length(u), length(v));
    if (!(reach > 0.0)) return;
    // The longer vector gives the direction, as the other may be zero and could not be normalised.
    const Vec2 longer = length(u) >= length(v) ? u : v;
    const Vec2 along = (1.0 / length(longer)) * longer;
    const Vec2 a = centre - reach * along, b = centre + reach * along;
    // A segment has no area, so it is stroked even when a filled ellipse was asked for.
    shapes_.push_back({style.marker, "<path d=\"M" + number(a.x) + " " + number(svgY(a.y)) + " L" + number(b.x) + " " +
                                         number(svgY(b.y)) + "\"" + paint(false, style) + "/>"});
}

void SvgCanvas::image(const ZoGiPixelImage& image, Vec2 topLeft, Vec2 column, Vec2 row, const Style& style,
                      const Placement&) {
    // column and row are the steps for one image pixel to the right and one down. The negated
    // comparison also turns away a determinant that is not a number.
    const double det = column.x * row.y - column.y * row.x;
    if (!(std::fabs(det) > kFlatDeterminant) || !std::isfinite(det) || !isFinite(topLeft) || !isFinite(column) ||
        !isFinite(row))
        return;
    const std::string png = pngOf(image);
    if (png.empty()) return;
    // The encoder returns an array that the caller owns, hence the array form of unique_ptr.
    std::unique_ptr<char[]> base64(ZoEncodeBinaryToBase64(reinterpret_cast<const unsigned char*>(png.data()), png.size()));
    std::string text(base64.get());
    // The encoder breaks its lines; a data URL wants none.
    std::string href;
    for (const char c : text)
        if (c != '\r' && c != '\n') href.push_back(c);
    // Steps only change sign under the flip, while the corner goes through svgY. With height 600,
    // column (2, 0), row (0, -2) and corner (100, 500) give "2 0 0 2 100 100".
    const std::string matrix = number(column.x) + " " + number(-column.y) + " " + number(row.x) + " " +
                               number(-row.y) + " " + number(topLeft.x) + " " + number(svgY(topLeft.y));
    shapes_.push_back({style.marker, "<image width=\"" + std::to_string(image.width()) + "\" height=\"" +
                                         std::to_string(image.height()) + "\" transform=\"matrix(" + matrix +
                                         ")\" preserveAspectRatio=\"none\" style=\"image-rendering:pixelated\" " +
                                         (style.opacity < 1.0 ? "opacity=\"" + number(style.opacity) + "\" " : "") +
                                         "xlink:href=\"data:image/png;base64," + href + "\"/>"});
}

// height should equal the height given to the constructor, because the shapes were flipped with
// that one and would otherwise sit shifted in the viewBox.
std::string SvgCanvas::document(int width, int height, const Background& background, bool antialias,
                                const std::function<const char*(std::int64_t)>& idOf) const {
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                      "version=\"1.1\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\"" +
                      (antialias ? "" : " shape-rendering=\"crispEdges\"") +
                      " stroke-linecap=\"butt\" stroke-linejoin=\"miter\" stroke-miterlimit=\"10\">\n";
    // At alpha 0 no rectangle is written, which leaves the background transparent.
    if (background.alpha > 0.0) {
        char fill[64];
        std::snprintf(fill, sizeof fill, "rgb(%d,%d,%d)", static_cast<int>(std::lround(background.red * 255)),
                      static_cast<int>(std::lround(background.green * 255)),
                      static_cast<int>(std::lround(background.blue * 255)));
        out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + fill + "\"" +
               (background.alpha < 1.0 ? " fill-opacity=\"" + number(background.alpha) + "\"" : "") + "/>\n";
    }
    // Consecutive shapes of one marker share a group; shapes without an id stand alone.
    std::int64_t open = 0;
    // open is the marker of the group not yet closed, or 0. Markers 5, 5, 0, 5 give a group of
    // two, a bare shape and a second group for 5: merging the groups would change the painting
    // order.
    for (const Shape& shape : shapes_) {
        const char* id = shape.marker != 0 ? idOf(shape.marker) : nullptr;
        const std::int64_t marker = id != nullptr ? shape.marker : 0;
        if (marker != open) {
            if (open != 0) out += "</g>\n";
            if (marker != 0) out += "<g><title>" + escaped(id) + "</title>\n";
            open = marker;
        }
        out += shape.element + "\n";
    }
    if (open != 0) out += "</g>\n";
    return out + "</svg>\n";
}

}  // namespace zodraw

/*
 * Draws polylines, ellipses and images on a cairo context, either in their own colours or as a map
 * whose pixel colours tell which marker was drawn there. In marker mode setColour numbers the
 * markers in the order they first draw, and markerAt turns a pixel back into a marker through the
 * same table, so a surface must be read with the canvas that drew it. Polylines and ellipses build
 * a path and end in finish, while images are copied to a temporary surface and painted through a
 * matrix.
 */
#include "tools/cairo_canvas.h"

#include <cmath>
#include <memory>

#include "tools/line_styles.h"

namespace zodraw {

namespace {

// Marker colours are 24-bit RGB values from 1 up; 0 is an untouched pixel.
constexpr std::uint32_t kMaxMarkerColour = 0xFFFFFFu;
// An image pixel takes part in picking from this alpha up.
constexpr unsigned kPickAlphaThreshold = 128;
// Matrices whose determinant is this small are flat: cairo cannot invert them.
constexpr double kFlatDeterminant = 1e-12;
constexpr double kFullTurn = 6.283185307179586;

// Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. The result
// never exceeds alpha, as cairo's premultiplied format requires.
unsigned premultiply(unsigned value, unsigned alpha) { return (value * alpha + 127) / 255; }

}  // namespace

CairoCanvas::CairoCanvas(cairo_t* cr, double height, Mode mode) : cr_(cr), height_(height), mode_(mode) {
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    // Smoothed edges would mix two marker colours into a third number, which markerAt would read
    // as some other marker.
    if (mode_ == Mode::Markers) cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

void CairoCanvas::setColour(const Style& style) {
    if (mode_ == Mode::Picture) {
        cairo_set_source_rgb(cr_, style.red / 255.0, style.green / 255.0, style.blue / 255.0);
        return;
    }
    // A marker's colour is its position in markerOfColour_ plus one. If marker 70 draws first,
    // then 12, then 70 again, the colours are 1, 2 and 1.
    std::uint32_t colour = 0;
    auto found = colourOfMarker_.find(style.marker);
    if (found != colourOfMarker_.end()) {
        colour = found->second;
    } else if (markerOfColour_.size() < kMaxMarkerColour) {
        markerOfColour_.push_back(style.marker);
        colour = static_cast<std::uint32_t>(markerOfColour_.size());
        colourOfMarker_.emplace(style.marker, colour);
    } else {
        // All 24-bit numbers are taken, so further markers share the last colour, and exhausted_
        // records that it no longer stands for one marker alone.
        exhausted_ = true;
        colour = kMaxMarkerColour;
    }
    cairo_set_source_rgb(cr_, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                         (colour & 0xFF) / 255.0);
}

void CairoCanvas::setStroke(const Style& style) {
    cairo_set_line_width(cr_, style.widthPixels);
    // The dash setting stays in the context between strokes, so a line type without a pattern has
    // to clear it.
    if (const DashPattern* pattern = dashPattern(style.lineType))
        cairo_set_dash(cr_, pattern->lengths, static_cast<int>(pattern->count), 0.0);
    else
        cairo_set_dash(cr_, nullptr, 0, 0.0);
}

// Both cairo_fill and cairo_stroke use up the current path, so nothing is left over for the next
// shape.
void CairoCanvas::finish(bool filled, const Style& style) {
    setColour(style);
    if (filled) {
        cairo_fill(cr_);
    } else {
        setStroke(style);
        cairo_stroke(cr_);
    }
}

void CairoCanvas::polyline(const std::vector<Vec2>& points, bool closed, bool filled, const Style& style,
                           const Placement&) {
    cairo_new_path(cr_);
    // Without a current point cairo_line_to acts as a move, so the first point starts the path.
    for (const Vec2& p : points) cairo_line_to(cr_, p.x, cairoY(p.y));
    if (closed) cairo_close_path(cr_);
    finish(filled, style);
}

void CairoCanvas::ellipse(Vec2 centre, Vec2 u, Vec2 v, bool filled, const Style& style, const Placement&) {
    // A bad matrix would put the context into an error state that lasts and stops later drawing
    // too.
    if (!isFinite(centre) || !isFinite(u) || !isFinite(v)) return;
    cairo_new_path(cr_);
    const double det = u.x * v.y - u.y * v.x;
    if (!std::isfinite(det)) return;  // far too large to show
    if (std::fabs(det) > kFlatDeterminant) {
        // The unit circle under the affine map that takes it onto the ellipse;
        // the path keeps its shape after the matrix is restored, so the line
        // width stays in pixels.
        cairo_matrix_t m;
        // This takes (1, 0) to centre + u and (0, 1) to centre + v. The y parts are negated
        // because cairo's y axis points down.
        cairo_matrix_init(&m, u.x, -u.y, v.x, -v.y, centre.x, cairoY(centre.y));
        cairo_save(cr_);
        cairo_transform(cr_, &m);
        cairo_arc(cr_, 0.0, 0.0, 1.0, 0.0, kFullTurn);
        cairo_close_path(cr_);
        cairo_restore(cr_);
        finish(filled, style);
        return;
    }
    // Seen edge-on: the segment it covers, drawn as a line.
    const double reach = std::hypot(length(u), length(v));
    // With both axes zero there is nothing to draw, and the division below needs a longer axis
    // above zero.
    if (!(reach > 0.0)) return;
    // The longer axis gives the direction, as the shorter may be zero. For u = (3, 0) and v = (4,
    // 0) the reach is 5, so the segment runs 5 to each side of the centre.
    const Vec2 along = (1.0 / (length(u) >= length(v) ? length(u) : length(v))) * (length(u) >= length(v) ? u : v);
    const Vec2 a = centre - reach * along, b = centre + reach * along;
    cairo_move_to(cr_, a.x, cairoY(a.y));
    cairo_line_to(cr_, b.x, cairoY(b.y));
    // A segment has no area, so it is stroked even when a filled ellipse was asked for.
    finish(false, style);
}

void CairoCanvas::image(const ZoGiPixelImage& image, Vec2 topLeft, Vec2 column, Vec2 row, const Style& style,
                        const Placement&) {
    const int w = image.width(), h = image.height();
    const double det = column.x * row.y - column.y * row.x;
    // Writing the test as a negated "greater than" also turns away a determinant that is not a
    // number.
    if (!(std::fabs(det) > kFlatDeterminant) || !std::isfinite(det) || !isFinite(topLeft) || !isFinite(column) ||
        !isFinite(row))
        return;

    // Picking needs only coverage, so one byte per pixel is enough there.
    const cairo_format_t format = mode_ == Mode::Picture ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_A8;
    CairoSurfacePtr surface(cairo_image_surface_create(format, w, h));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const auto* source = reinterpret_cast<const unsigned char*>(image.pixels());
    for (int y = 0; y < h; ++y) {
        // Cairo pads its rows, so they are stepped by stride, while the source rows follow each
        // other without gaps.
        unsigned char* out = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < w; ++x) {
            const unsigned char* px = source + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
            const unsigned blue = px[0], green = px[1], red = px[2], alpha = px[3];
            if (mode_ == Mode::Picture) {
                // The host's pixels carry straight alpha; cairo's are premultiplied.
                const std::uint32_t value = (alpha << 24) | (premultiply(red, alpha) << 16) |
                                            (premultiply(green, alpha) << 8) | premultiply(blue, alpha);
                reinterpret_cast<std::uint32_t*>(out)[x] = value;
            } else {
                out[x] = alpha >= kPickAlphaThreshold ? 0xFF : 0x00;
            }
        }
    }
    cairo_surface_mark_dirty(surface.get());

    cairo_matrix_t m;
    // Pixel corner (i, j) lands at topLeft + i * column + j * row.
    cairo_matrix_init(&m, column.x, -column.y, row.x, -row.y, topLeft.x, cairoY(topLeft.y));
    cairo_save(cr_);
    cairo_transform(cr_, &m);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0.0, 0.0, w, h);
    if (mode_ == Mode::Picture) {
        cairo_set_source_surface(cr_, surface.get(), 0.0, 0.0);
        // One image pixel is one block of colour, as at pixel size it should be.
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
        cairo_fill(cr_);
    } else {
        // cairo_mask paints the whole clip area, so the rectangle becomes the clip. The mask then
        // lets the marker's colour through only where the image is opaque enough.
        cairo_clip(cr_);
        setColour(style);
        cairo_pattern_t* mask = cairo_pattern_create_for_surface(surface.get());
        cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);
        cairo_mask(cr_, mask);
        cairo_pattern_destroy(mask);
    }
    cairo_restore(cr_);
}

// The caller must pass a position inside the surface, which must hold 32-bit pixels.
std::optional<std::int64_t> CairoCanvas::markerAt(cairo_surface_t* surface, int x, int y) const {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::uint32_t pixel =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride))[x];
    if ((pixel >> 24) == 0) return std::nullopt;
    const std::uint32_t colour = pixel & 0xFFFFFFu;
    // Colour 1 is entry 0 of the table. Zero or a number past the table's end belongs to no
    // marker.
    if (colour == 0 || colour > markerOfColour_.size()) return std::nullopt;
    return markerOfColour_[colour - 1];
}

}  // namespace zodraw

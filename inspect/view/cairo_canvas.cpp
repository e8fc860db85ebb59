/*
 * Turns polylines, ellipses and images given in y-up screen coordinates into cairo paths and
 * surfaces, flipping y through cairoY. CairoCanvas prepares the path or the pixels and passes them
 * to the virtual finish or paintImage, which put them on the picture. CoverageCanvas overrides
 * those two to draw on an A8 scratch surface through measure, which reports the touched pixels
 * under the style's marker. The context cr_ must be set before anything is drawn, by the
 * constructor or by a later useContext.
 */
#include "inspect/view/cairo_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "inspect/view/clip.h"
#include "inspect/view/line_styles.h"

namespace zodraw {

namespace {

// An image pixel takes part in picking from this alpha up: fainter pixels
// are meant to be seen through.
constexpr unsigned kPickAlphaThreshold = 128;
// Matrices whose determinant is this small are flat: cairo cannot invert them.
constexpr double kFlatDeterminant = 1e-12;
constexpr double kFullTurn = 6.283185307179586;
// Pixels added around a path's exact extents before its coverage is read:
// antialiasing may touch the pixel that an edge only grazes.
constexpr int kCoverageSpill = 1;

// Adding 127 rounds to the nearest whole number: 201 at alpha 128 is 100.9 and gives 101. The
// result never exceeds alpha, as cairo's premultiplied format demands.
unsigned premultiply(unsigned value, unsigned alpha) { return (value * alpha + 127) / 255; }

}  // namespace

// A null cr is for a derived class that calls useContext itself once its own context exists.
CairoCanvas::CairoCanvas(cairo_t* cr, double height, bool antialias) : height_(height) {
    if (cr != nullptr) useContext(cr, antialias);
}

// The context is borrowed, not owned; whoever made it must keep it alive as long as the canvas
// draws.
void CairoCanvas::useContext(cairo_t* cr, bool antialias) {
    cr_ = cr;
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    cairo_set_antialias(cr_, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// The context remembers dashes from one primitive to the next, so a solid line has to clear them
// explicitly.
void CairoCanvas::setStroke(const Style& style) {
    cairo_set_line_width(cr_, style.widthPixels);
    if (const DashPattern* pattern = dashPattern(style.lineType))
        cairo_set_dash(cr_, pattern->lengths, static_cast<int>(pattern->count), 0.0);
    else
        cairo_set_dash(cr_, nullptr, 0, 0.0);
}

void CairoCanvas::finish(bool filled, const Style& style) {
    cairo_set_source_rgb(cr_, style.red / 255.0, style.green / 255.0, style.blue / 255.0);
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
    bool outOfReach = false;
    for (const Vec2& p : points) {
        // One point that is not finite drops the whole figure, since no outline can be drawn
        // through it.
        if (!isFinite(p)) return;
        outOfReach = outOfReach || !withinReach(p);
    }
    if (!outOfReach) {
        // With no current point cairo_line_to acts as cairo_move_to, so the first point starts the
        // path.
        for (const Vec2& p : points) cairo_line_to(cr_, p.x, cairoY(p.y));
        if (closed) cairo_close_path(cr_);
    } else if (filled) {
        const std::vector<Vec2> shape = clipFill(points);
        // Fewer than three corners left after clipping enclose no area.
        if (shape.size() < 3) return;
        for (const Vec2& p : shape) cairo_line_to(cr_, p.x, cairoY(p.y));
        cairo_close_path(cr_);
    } else {
        // Each run starts its own subpath. clipStroke has already added the closing segment of a
        // closed figure, so the path is not closed here, which would draw a false edge between cut
        // ends. Reaching this branch takes at least one point, so its n - 1 cannot wrap.
        for (const std::vector<Vec2>& run : clipStroke(points, closed)) {
            cairo_move_to(cr_, run.front().x, cairoY(run.front().y));
            for (std::size_t i = 1; i < run.size(); ++i) cairo_line_to(cr_, run[i].x, cairoY(run[i].y));
        }
    }
    finish(filled, style);
}

// Draws the points centre + cos t * u + sin t * v, where u and v need not be perpendicular.
void CairoCanvas::ellipse(Vec2 centre, Vec2 u, Vec2 v, bool filled, const Style& style, const Placement&) {
    if (!isFinite(centre) || !isFinite(u) || !isFinite(v)) return;
    cairo_new_path(cr_);
    const double det = u.x * v.y - u.y * v.x;
    if (!std::isfinite(det)) return;  // outOfReach too large to show
    if (std::fabs(det) > kFlatDeterminant) {
        // The unit circle under the affine map that takes it onto the ellipse;
        // the path keeps its shape after the matrix is restored, so the line
        // width stays in pixels.
        cairo_matrix_t m;
        // The minus signs flip y. With height 100, centre (10, 10) and v (0, 2), the circle's
        // point (0, 1) lands on (10, 88), which is screen y 12.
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
    // When u and v lie on one line, 3 and 4 long, 3 cos t + 4 sin t peaks at 5, which is hypot(3,
    // 4). The test fails for zero and for not-a-number alike.
    if (!(reach > 0.0)) return;
    // The direction comes from the longer vector, as the other may be zero.
    const Vec2 along = (1.0 / (length(u) >= length(v) ? length(u) : length(v))) * (length(u) >= length(v) ? u : v);
    const Vec2 a = centre - reach * along, b = centre + reach * along;
    cairo_move_to(cr_, a.x, cairoY(a.y));
    cairo_line_to(cr_, b.x, cairoY(b.y));
    // Stroked even when a fill was asked for, because a segment has no area to fill.
    finish(false, style);
}

// column and row are the steps on the screen from one image pixel to the next, across and down.
void CairoCanvas::image(const ZoGiPixelImage& image, Vec2 topLeft, Vec2 column, Vec2 row, const Style& style,
                        const Placement&) {
    const int w = image.width(), h = image.height();
    const double det = column.x * row.y - column.y * row.x;
    // Written as a negated comparison so that a determinant that is not a number is refused too.
    if (!(std::fabs(det) > kFlatDeterminant) || !std::isfinite(det) || !isFinite(topLeft) || !isFinite(column) ||
        !isFinite(row))
        return;

    const bool mask = maskOnly();
    CairoSurfacePtr surface(cairo_image_surface_create(mask ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, w, h));
    // cairo returns an error surface rather than null, and such a surface has no pixels to write
    // to.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    // cairo may pad its rows, so they are stepped by stride; the source rows are packed, four
    // bytes a pixel with blue first.
    const int stride = cairo_image_surface_get_stride(surface.get());
    const auto* source = reinterpret_cast<const unsigned char*>(image.pixels());
    for (int y = 0; y < h; ++y) {
        unsigned char* out = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < w; ++x) {
            const unsigned char* px = source + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
            const unsigned blue = px[0], green = px[1], red = px[2], alpha = px[3];
            if (!mask) {
                // The host's pixels carry straight alpha; cairo's are premultiplied.
                const std::uint32_t value = (alpha << 24) | (premultiply(red, alpha) << 16) |
                                            (premultiply(green, alpha) << 8) | premultiply(blue, alpha);
                // Stored as one 32-bit word because cairo defines ARGB32 in the machine's own byte
                // order.
                reinterpret_cast<std::uint32_t*>(out)[x] = value;
            } else {
                out[x] = alpha >= kPickAlphaThreshold ? 0xFF : 0x00;
            }
        }
    }
    // cairo has to be told that the pixels were changed behind its back, or it may go on using
    // what it had cached.
    cairo_surface_mark_dirty(surface.get());

    cairo_matrix_t m;
    cairo_matrix_init(&m, column.x, -column.y, row.x, -row.y, topLeft.x, cairoY(topLeft.y));
    // Starts inside out, so the first corner sets all four sides. All corners are needed because a
    // turned image can have any of them outermost.
    double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const double cx : {0.0, static_cast<double>(w)})
        for (const double cy : {0.0, static_cast<double>(h)}) {
            double x = cx, y = cy;
            cairo_matrix_transform_point(&m, &x, &y);
            box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
        }
    paintImage(surface.get(), m, w, h, box, style);
}

void CairoCanvas::paintImage(cairo_surface_t* pixels, const cairo_matrix_t& m, int w, int h, const double*,
                             const Style& style) {
    // Keeps the matrix, source and clip set below from reaching the next primitive.
    cairo_save(cr_);
    cairo_transform(cr_, &m);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0.0, 0.0, w, h);
    cairo_set_source_surface(cr_, pixels, 0.0, 0.0);
    // One image pixel is one block of colour, as at pixel size it should be.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    // cairo_fill takes no opacity, so a translucent image is painted through a clip of the same
    // rectangle.
    if (style.opacity < 1.0) {
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, style.opacity);
    } else {
        cairo_fill(cr_);
    }
    cairo_restore(cr_);
}

// ---------------------------------------------------------------------------

CoverageCanvas::CoverageCanvas(double imageHeight, bool antialias, Window window, Painted painted)
    : CairoCanvas(nullptr, imageHeight, antialias), window_(window), painted_(std::move(painted)) {
    // At least one pixel each way, so that an empty window still gets a real surface.
    scratch_.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(1, window.width), std::max(1, window.height)));
    context_.reset(cairo_create(scratch_.get()));
    // A context made on a failed surface carries that failure, so this one status covers both.
    status_ = cairo_status(context_.get());
    // User space stays the picture's pixels; the window is its part on scratch.
    cairo_translate(context_.get(), -window.x, -window.y);
    // The base class was built with a null context, so the line and antialias settings are made
    // here.
    useContext(context_.get(), antialias);
    cairo_set_source_rgba(context_.get(), 0, 0, 0, 1);
}

// Clears the window's pixels that box can touch, runs paint clipped to them, then reports those
// that are no longer zero. Work thus grows with the primitive, not with the window.
void CoverageCanvas::measure(const double box[4], const Style& style, const std::function<void()>& paint) {
    if (!(box[0] <= box[2] && box[1] <= box[3])) return;  // not a number, or nothing
    // Whole pixels of the window that the box (with spill) can touch.
    auto clampTo = [](double value, int low, int high) {
        return static_cast<int>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
    };
    // Clamped while still a double, since casting a huge value to int is undefined. With a window
    // from 10 to 15 and a box from 11.2 to 12.1, x0 is 10 and x1 is 14, one past the last pixel
    // read.
    const int x0 = clampTo(std::floor(box[0]) - kCoverageSpill, window_.x, window_.x + window_.width);
    const int y0 = clampTo(std::floor(box[1]) - kCoverageSpill, window_.y, window_.y + window_.height);
    const int x1 = clampTo(std::ceil(box[2]) + kCoverageSpill, window_.x, window_.x + window_.width);
    const int y1 = clampTo(std::ceil(box[3]) + kCoverageSpill, window_.y, window_.y + window_.height);
    if (x0 >= x1 || y0 >= y1) {
        // The primitive's path is still set and would otherwise join the next one.
        cairo_new_path(cr_);
        return;
    }
    cairo_surface_flush(scratch_.get());
    unsigned char* data = cairo_image_surface_get_data(scratch_.get());
    const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(scratch_.get()));
    for (int y = y0; y < y1; ++y)
        std::memset(data + static_cast<std::size_t>(y - window_.y) * stride + (x0 - window_.x), 0,
                    static_cast<std::size_t>(x1 - x0));
    cairo_surface_mark_dirty(scratch_.get());

    // Only that part is read back, so nothing may land outside it.
    cairo_path_t* path = cairo_copy_path(cr_);
    // cairo_clip uses up the current path, so the primitive's own path was copied first and is put
    // back once the clip is in place.
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
    paint();
    cairo_restore(cr_);
    // The path is not part of what cairo_restore brings back, so it is cleared separately.
    cairo_new_path(cr_);

    cairo_surface_flush(scratch_.get());
    for (int y = y0; y < y1; ++y) {
        const unsigned char* line = data + static_cast<std::size_t>(y - window_.y) * stride;
        for (int x = x0; x < x1; ++x)
            if (line[x - window_.x] != 0) painted_(style.marker, x, y);
    }
}

void CoverageCanvas::finish(bool filled, const Style& style) {
    double box[4];
    if (filled) {
        cairo_fill_extents(cr_, &box[0], &box[1], &box[2], &box[3]);
    } else {
        // Width and dashes must be set before the extents are asked for, which depend on them.
        setStroke(style);
        cairo_stroke_extents(cr_, &box[0], &box[1], &box[2], &box[3]);
    }
    measure(box, style, [this, filled] { filled ? cairo_fill(cr_) : cairo_stroke(cr_); });
}

void CoverageCanvas::paintImage(cairo_surface_t* pixels, const cairo_matrix_t& m, int w, int h, const double box[4],
                                const Style& style) {
    // measure copies whatever path is current, and an image has none of its own.
    cairo_new_path(cr_);
    measure(box, style, [&] {
        cairo_transform(cr_, &m);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, 0.0, 0.0, w, h);
        cairo_clip(cr_);
        cairo_pattern_t* mask = cairo_pattern_create_for_surface(pixels);
        cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);
        // Paints the opaque source through the surface's alpha, so only pixels marked 0xFF leave a
        // trace. The style's opacity is not consulted.
        cairo_mask(cr_, mask);
        cairo_pattern_destroy(mask);
    });
}

}  // namespace zodraw

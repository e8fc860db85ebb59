// Draws the reference host's primitives with cairo: the picture that
// `zodraw render` writes, or, for `zodraw pick` and `zodraw ids`, which
// pixels each primitive paints in that same picture.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "inspect/view/reference_host.h"

namespace zodraw {

// Owning pointers for cairo's reference-counted objects.
struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoContextPtr = std::unique_ptr<cairo_t, CairoContextDeleter>;

// Paints primitives on a cairo context whose user space is the image in
// pixels with y down; height flips the host's y-up screen coordinates.
class CairoCanvas : public Canvas {
public:
    CairoCanvas(cairo_t* cr, double height, bool antialias);

    void polyline(const std::vector<Vec2>& points, bool closed, bool filled, const Style& style,
                  const Placement& placement) override;
    void ellipse(Vec2 centre, Vec2 u, Vec2 v, bool filled, const Style& style,
                 const Placement& placement) override;
    void image(const ZoGiPixelImage& image, Vec2 topLeft, Vec2 column, Vec2 row, const Style& style,
               const Placement& placement) override;

protected:
    // What a primitive does once its path is set on cr_: fill it, or stroke
    // it with the style's width and dashes.
    virtual void finish(bool filled, const Style& style);
    // Paints an image's pixels (a w x h surface) through m, which takes
    // image pixels onto the picture; `box` bounds the result on the picture.
    virtual void paintImage(cairo_surface_t* pixels, const cairo_matrix_t& m, int w, int h, const double box[4],
                            const Style& style);
    // The image surfaces hold only which pixels are opaque enough to pick.
    virtual bool maskOnly() const { return false; }

    // For a derived class that makes its context after this one is built.
    void useContext(cairo_t* cr, bool antialias);
    void setStroke(const Style& style);

    cairo_t* cr_ = nullptr;

private:
    double cairoY(double y) const { return height_ - y; }
    double height_;
};

// Which pixels of a window of the picture each primitive paints, where
// `render` with the same antialiasing would paint it: a pixel counts when the
// primitive covers any of it. Image pixels take part from half opacity up.
class CoverageCanvas : public CairoCanvas {
public:
    struct Window {
        int x = 0, y = 0, width = 0, height = 0;  // pixels, y down
    };
    // Called for each pixel a primitive paints, in drawing order.
    using Painted = std::function<void(std::int64_t marker, int x, int y)>;

    // cr draws on scratch, an A8 surface of window's size.
    CoverageCanvas(double imageHeight, bool antialias, Window window, Painted painted);

    bool usable() const { return status_ == CAIRO_STATUS_SUCCESS; }

protected:
    void finish(bool filled, const Style& style) override;
    void paintImage(cairo_surface_t* pixels, const cairo_matrix_t& m, int w, int h, const double box[4],
                    const Style& style) override;
    bool maskOnly() const override { return true; }

private:
    // Clears the part of the window inside box (x0, y0, x1, y1 on the
    // picture), lets paint draw there and reports every pixel it touched.
    void measure(const double box[4], const Style& style, const std::function<void()>& paint);

    Window window_;
    Painted painted_;
    CairoSurfacePtr scratch_;
    CairoContextPtr context_;
    cairo_status_t status_ = CAIRO_STATUS_SUCCESS;
};

}  // namespace zodraw

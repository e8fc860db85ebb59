// Draws the reference host's primitives with cairo: the picture that
// `zodraw render` writes, or, for `zodraw pick`, a map of GS markers in
// which every marker has its own colour and nothing is antialiased.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "tools/reference_host.h"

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

class CairoCanvas : public Canvas {
public:
    enum class Mode { Picture, Markers };

    // Draws on cr, whose user space is the image in pixels with y down;
    // height flips the host's y-up screen coordinates.
    CairoCanvas(cairo_t* cr, double height, Mode mode);

    void polyline(const std::vector<Vec2>& points, bool closed, bool filled, const Style& style,
                  const Placement& placement) override;
    void ellipse(Vec2 centre, Vec2 u, Vec2 v, bool filled, const Style& style,
                 const Placement& placement) override;
    void image(const ZoGiPixelImage& image, Vec2 topLeft, Vec2 column, Vec2 row, const Style& style,
               const Placement& placement) override;

    // Markers mode: the GS marker that drew pixel (x, y) of the ARGB32
    // surface cr draws on, or nothing for an untouched pixel.
    std::optional<std::int64_t> markerAt(cairo_surface_t* surface, int x, int y) const;
    // Markers mode: more markers were drawn than there are colours to tell them apart.
    bool markersExhausted() const { return exhausted_; }

private:
    double cairoY(double y) const { return height_ - y; }
    void setColour(const Style& style);
    void setStroke(const Style& style);
    void finish(bool filled, const Style& style);

    cairo_t* cr_;
    double height_;
    Mode mode_;
    std::map<std::int64_t, std::uint32_t> colourOfMarker_;
    std::vector<std::int64_t> markerOfColour_;  // colour value - 1 to marker
    bool exhausted_ = false;
};

}  // namespace zodraw

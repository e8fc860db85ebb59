// SVG written directly rather than through cairo: sized in pixels, and each
// id's geometry grouped under a <title> so that a browser shows the id under
// the mouse. Draws what CairoCanvas draws, shape for shape.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "inspect/view/reference_host.h"

namespace zodraw {

class SvgCanvas : public Canvas {
public:
    // height flips the host's y-up screen coordinates.
    explicit SvgCanvas(double height) : height_(height) {}

    void polyline(const std::vector<Vec2>& points, bool closed, bool filled, const Style& style,
                  const Placement& placement) override;
    void ellipse(Vec2 centre, Vec2 u, Vec2 v, bool filled, const Style& style,
                 const Placement& placement) override;
    void image(const ZoGiPixelImage& image, Vec2 topLeft, Vec2 column, Vec2 row, const Style& style,
               const Placement& placement) override;

    struct Background {
        double red, green, blue, alpha;
    };
    // The whole document: idOf gives the id of a marker, or null.
    std::string document(int width, int height, const Background& background, bool antialias,
                         const std::function<const char*(std::int64_t)>& idOf) const;

private:
    struct Shape {
        std::int64_t marker;
        std::string element;
    };
    double svgY(double y) const { return height_ - y; }
    std::string paint(bool filled, const Style& style) const;

    double height_;
    std::vector<Shape> shapes_;
};

}  // namespace zodraw

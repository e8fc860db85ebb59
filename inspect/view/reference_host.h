// The reference host of `zodraw render` and `zodraw pick`: draw contexts,
// geometry sink and traits that give every host-side meaning the library
// leaves open one documented form (see README, "What render draws"), and hand
// finished primitives in image coordinates to a canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/zo_gi.h"
#include "inspect/view/screen_map.h"

namespace zodraw {

// How a primitive is tied to the drawing, for fitting the drawing to the
// image: world-sized content grows with the view; pixel-sized content keeps
// its size and, when anchored, moves with one world point. World-sized
// content may be moved by a number of pixels (a world position with a screen
// offset): it still grows with the view, and the move stays the same.
struct Placement {
    bool pixelSized = false;
    bool anchored = false;
    Vec2 anchor;       // screen position of that world point
    Vec2 pixelOffset;  // world-sized content: the move in pixels included in its points
};

// The traits in force for one primitive, already in image terms.
struct Style {
    std::uint8_t red = 0, green = 0, blue = 0;
    double widthPixels = 1.0;
    std::int32_t lineType = 0;
    std::int64_t marker = 0;
    double opacity = 1.0;  // of an image's pixels (render --highlight fades the others)
};

// Receives primitives in screen coordinates (pixels, y up).
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void polyline(const std::vector<Vec2>& points, bool closed, bool filled, const Style& style,
                          const Placement& placement) = 0;
    // The ellipse centre + u cos t + v sin t; u and v may be parallel (a
    // circle seen edge-on).
    virtual void ellipse(Vec2 centre, Vec2 u, Vec2 v, bool filled, const Style& style,
                         const Placement& placement) = 0;
    // Pixel (column i, row j) covers the parallelogram from
    // topLeft + i * column + j * row, one column and one row wide.
    virtual void image(const ZoGiPixelImage& image, Vec2 topLeft, Vec2 column, Vec2 row, const Style& style,
                       const Placement& placement) = 0;
};

// Looking at the world: plan view (along -z, x right, y up) or, for 3D
// views, the isometric view from (1, -1, 1).
ScreenMap worldProjection(bool threeDimensional);

struct View {
    ScreenMap projection;  // world to screen at one pixel per world unit
    double scale = 1.0;    // pixels per world unit
    Vec2 offset;           // where the world origin lands
    double width = 0.0, height = 0.0;  // the image, in pixels

    ScreenMap worldToScreen() const;
};

// Line weights are hundredths of a millimetre, drawn at 96 dots per inch and
// never thinner than one pixel.
double lineWeightPixels(std::int32_t weight);

class ReferenceHost {
public:
    ReferenceHost(const View& view, Canvas& canvas, bool viewportDraw);
    ~ReferenceHost();
    ReferenceHost(const ReferenceHost&) = delete;
    ReferenceHost& operator=(const ReferenceHost&) = delete;

    // One world draw (or viewport draw) of drawable, from the initial traits.
    void draw(ZoGiDrawable& drawable);
    // Primitives handed to the canvas by the last draw.
    std::size_t primitiveCount() const { return primitives_; }

    class Sink;
    class Traits;

private:
    friend class Sink;
    friend class Traits;

    struct State {
        ScreenMap map;  // local coordinates to screen
        Placement placement;
    };
    struct TraitValues {
        ZoCmEntityColor color;  // black
        std::int32_t lineType = 0;
        std::int32_t lineWeight = 0;
        std::int32_t fill = 2;  // outline
        std::int64_t marker = 0;
    };

    const State& current() const { return states_.back(); }
    void push(const State& state) { states_.push_back(state); }
    void pop();
    Style style() const;
    // A transform measured on the image: from here on sizes no longer follow
    // the view; `anchor` is the screen point the content stays tied to.
    static Placement pixelSized(const Placement& before, bool anchored, Vec2 anchor);

    View view_;
    Canvas& canvas_;
    bool viewportDraw_;
    std::vector<State> states_;
    TraitValues traits_;
    std::size_t primitives_ = 0;
    std::unique_ptr<ZoGiDrawableTraits> traitsObject_;
    std::unique_ptr<ZoGiGeometrySink> sink_;
    std::unique_ptr<ZoGiWorldDraw> world_;
    std::unique_ptr<ZoGiViewportDraw> viewport_;
};

}  // namespace zodraw

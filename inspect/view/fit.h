// Fitting a drawing to the output image: a first draw onto a BoundsCanvas at
// one pixel per world unit measures it, fitView then chooses the scale, the
// position and any size the user left open.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "inspect/view/reference_host.h"

namespace zodraw {

// Collects where primitives lie. World-sized content is measured whole;
// pixel-sized content by its box around its anchor, since that box keeps its
// size whatever the scale. Content placed in pixels without an anchor (on
// the image itself) does not take part in fitting.
class BoundsCanvas : public Canvas {
public:
    struct Box {
        Vec2 anchor;
        Vec2 low, high;  // relative to the anchor, in pixels
    };

    void polyline(const std::vector<Vec2>& points, bool closed, bool filled, const Style& style,
                  const Placement& placement) override;
    void ellipse(Vec2 centre, Vec2 u, Vec2 v, bool filled, const Style& style,
                 const Placement& placement) override;
    void image(const ZoGiPixelImage& image, Vec2 topLeft, Vec2 column, Vec2 row, const Style& style,
               const Placement& placement) override;

    // World-sized content covering the box from low to high on the screen.
    void addWorld(Vec2 low, Vec2 high) { add(low, high, Placement{}); }
    // Everything other measured, as if drawn here too.
    void merge(const BoundsCanvas& other);

    bool empty() const { return !haveWorld_ && boxes_.empty(); }
    bool haveWorld() const { return haveWorld_; }
    Vec2 worldLow() const { return low_; }
    Vec2 worldHigh() const { return high_; }
    const std::vector<Box>& boxes() const { return boxes_; }

private:
    void add(Vec2 low, Vec2 high, const Placement& placement);

    bool haveWorld_ = false;
    Vec2 low_, high_;
    std::vector<Box> boxes_;
};

// A BoundsCanvas for the whole drawing and one for each GS marker's share.
class MarkerBounds : public Canvas {
public:
    void polyline(const std::vector<Vec2>& points, bool closed, bool filled, const Style& style,
                  const Placement& placement) override;
    void ellipse(Vec2 centre, Vec2 u, Vec2 v, bool filled, const Style& style,
                 const Placement& placement) override;
    void image(const ZoGiPixelImage& image, Vec2 topLeft, Vec2 column, Vec2 row, const Style& style,
               const Placement& placement) override;

    const BoundsCanvas& all() const { return all_; }
    const std::map<std::int64_t, BoundsCanvas>& byMarker() const { return byMarker_; }

private:
    BoundsCanvas all_;
    std::map<std::int64_t, BoundsCanvas> byMarker_;
};

// What the user asked for; 0 leaves a side to the drawing's aspect.
struct SizeRequest {
    int width = 0;
    int height = 0;
};

// The width when neither side is given.
constexpr int kDefaultWidth = 800;
// The margin kept free on every side, as a fraction of the image's given side.
constexpr double kMarginFraction = 0.05;

struct Fit {
    View view;
    long width = 0, height = 0;  // may exceed what cairo can draw; the caller checks
};

// Chooses the view for a drawing measured with `measured` under `projection`
// at one pixel per world unit.
Fit fitView(const BoundsCanvas& measured, const ScreenMap& projection, SizeRequest request);

}  // namespace zodraw

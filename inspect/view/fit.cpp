#include "inspect/view/fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zodraw {

namespace {

// Beyond this many pixels per world unit the drawing has no extent to fit
// along that axis (a single point, or a line along the other axis).
constexpr double kMaxScale = 1e12;
// The smallest scale tried: world coordinates near the largest doubles
// still fit an image at this many pixels per unit.
constexpr double kMinScale = 1e-300;
// Bisection steps for the scale; each halves the interval.
constexpr int kScaleBisections = 100;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Derived sides beyond this are reported as too large anyway (cairo draws
// at most 32,767 pixels a side); the bound keeps them within a long.
constexpr double kLargestDerivedSide = 1e9;

// One constraint along one axis: screen position s * c + t, widened by
// [low, high] pixels, must lie inside the margins.
struct Item {
    double c, low, high;
};

std::vector<Item> axisItems(const BoundsCanvas& measured, int axis) {
    auto pick = [axis](Vec2 v) { return axis == 0 ? v.x : v.y; };
    std::vector<Item> items;
    if (measured.haveWorld()) {
        items.push_back({pick(measured.worldLow()), 0.0, 0.0});
        items.push_back({pick(measured.worldHigh()), 0.0, 0.0});
    }
    for (const BoundsCanvas::Box& box : measured.boxes())
        items.push_back({pick(box.anchor), pick(box.low), pick(box.high)});
    return items;
}

// The interval of offsets t that keeps every item inside [margin, side - margin].
void offsetRange(const std::vector<Item>& items, double s, double side, double margin, double& low,
                 double& high) {
    low = -kInfinity;
    high = kInfinity;
    for (const Item& item : items) {
        low = std::max(low, margin - s * item.c - item.low);
        high = std::min(high, side - margin - s * item.c - item.high);
    }
}

bool fits(const std::vector<Item>& items, double s, double side, double margin) {
    double low, high;
    offsetRange(items, s, side, margin, low, high);
    return low <= high;
}

void extentAt(const std::vector<Item>& items, double s, double& low, double& high) {
    low = kInfinity;
    high = -kInfinity;
    for (const Item& item : items) {
        low = std::min(low, s * item.c + item.low);
        high = std::max(high, s * item.c + item.high);
    }
}

// The largest scale at which everything fits along this axis; infinity when
// any scale does. The set of scales that fit is an interval from 0, so a
// doubling search and a bisection find its end.
double largestScale(const std::vector<Item>& items, double side, double margin) {
    if (items.empty()) return kInfinity;
    if (!fits(items, 0.0, side, margin)) {
        // Pixel-sized content alone is larger than the image: fit the
        // world-sized content and let the rest overflow.
        std::vector<Item> world;
        for (const Item& item : items)
            if (item.low == 0.0 && item.high == 0.0) world.push_back(item);
        if (world.size() == items.size()) return 0.0;
        return largestScale(world, side, margin);
    }
    double low = 1.0, high = 1.0;
    if (fits(items, 1.0, side, margin)) {
        while (fits(items, high, side, margin)) {
            high *= 2.0;
            if (high > kMaxScale) return kInfinity;
        }
        low = high / 2.0;
    } else {
        // Coordinates far beyond the image's size: halve down to a scale
        // that fits, however small.
        while (!fits(items, low, side, margin)) {
            low /= 2.0;
            if (!(low > kMinScale)) return kMinScale;
        }
        high = low * 2.0;
    }
    for (int i = 0; i < kScaleBisections; ++i) {
        const double mid = (low + high) / 2.0;
        (fits(items, mid, side, margin) ? low : high) = mid;
    }
    return low;
}

// Centres the content inside the free interval, or on the image when it
// cannot fit.
double centredOffset(const std::vector<Item>& items, double s, double side, double margin) {
    if (items.empty()) return side / 2.0;
    double low, high;
    offsetRange(items, s, side, margin, low, high);
    if (low <= high) return (low + high) / 2.0;
    extentAt(items, s, low, high);
    return (side - (low + high)) / 2.0;
}

// The side that the content needs along an axis at scale s.
double sideFor(const std::vector<Item>& items, double s, double margin) {
    double low, high;
    extentAt(items, s, low, high);
    return std::ceil(high - low + 2.0 * margin - 1e-9);
}

// The side that the content needs along an axis at scale s. Pixel-sized
// content too large for any image is left to overflow, as when fitting.
long neededSide(const std::vector<Item>& items, double s, double margin) {
    if (items.empty()) return 0;
    double side = sideFor(items, s, margin);
    if (!(side <= kLargestDerivedSide)) {
        std::vector<Item> world;
        for (const Item& item : items)
            if (item.low == 0.0 && item.high == 0.0) world.push_back(item);
        side = world.empty() ? 1.0 : sideFor(world, s, margin);
    }
    return static_cast<long>(std::clamp(side, 1.0, kLargestDerivedSide));
}

}  // namespace

void BoundsCanvas::add(Vec2 low, Vec2 high, const Placement& placement) {
    if (!placement.pixelSized) {
        // The world's extent: a move in pixels is the same at every scale,
        // so it is no part of what the scale must fit.
        low = low - placement.pixelOffset;
        high = high - placement.pixelOffset;
        if (!haveWorld_) {
            low_ = low;
            high_ = high;
            haveWorld_ = true;
        } else {
            low_ = {std::min(low_.x, low.x), std::min(low_.y, low.y)};
            high_ = {std::max(high_.x, high.x), std::max(high_.y, high.y)};
        }
    } else if (placement.anchored) {
        boxes_.push_back({placement.anchor, low - placement.anchor, high - placement.anchor});
    }
}

void BoundsCanvas::merge(const BoundsCanvas& other) {
    if (other.haveWorld_) add(other.low_, other.high_, Placement{});
    boxes_.insert(boxes_.end(), other.boxes_.begin(), other.boxes_.end());
}

void MarkerBounds::polyline(const std::vector<Vec2>& points, bool closed, bool filled, const Style& style,
                            const Placement& placement) {
    all_.polyline(points, closed, filled, style, placement);
    byMarker_[style.marker].polyline(points, closed, filled, style, placement);
}

void MarkerBounds::ellipse(Vec2 centre, Vec2 u, Vec2 v, bool filled, const Style& style, const Placement& placement) {
    all_.ellipse(centre, u, v, filled, style, placement);
    byMarker_[style.marker].ellipse(centre, u, v, filled, style, placement);
}

void MarkerBounds::image(const ZoGiPixelImage& image, Vec2 topLeft, Vec2 column, Vec2 row, const Style& style,
                         const Placement& placement) {
    all_.image(image, topLeft, column, row, style, placement);
    byMarker_[style.marker].image(image, topLeft, column, row, style, placement);
}

void BoundsCanvas::polyline(const std::vector<Vec2>& points, bool, bool, const Style&, const Placement& placement) {
    Vec2 low = points.front(), high = points.front();
    for (const Vec2& p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    add(low, high, placement);
}

void BoundsCanvas::ellipse(Vec2 centre, Vec2 u, Vec2 v, bool, const Style&, const Placement& placement) {
    const Vec2 half{std::hypot(u.x, v.x), std::hypot(u.y, v.y)};
    add(centre - half, centre + half, placement);
}

void BoundsCanvas::image(const ZoGiPixelImage& image, Vec2 topLeft, Vec2 column, Vec2 row, const Style&,
                         const Placement& placement) {
    const Vec2 across = static_cast<double>(image.width()) * column;
    const Vec2 down = static_cast<double>(image.height()) * row;
    const Vec2 corners[4] = {topLeft, topLeft + across, topLeft + down, topLeft + across + down};
    Vec2 low = corners[0], high = corners[0];
    for (const Vec2& p : corners) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    add(low, high, placement);
}

Fit fitView(const BoundsCanvas& measured, const ScreenMap& projection, SizeRequest request) {
    Fit fit;
    fit.view.projection = projection;
    const std::vector<Item> xs = axisItems(measured, 0), ys = axisItems(measured, 1);

    long width = request.width, height = request.height;
    double margin;
    if (width > 0 && height > 0)
        margin = std::round(kMarginFraction * static_cast<double>(std::min(width, height)));
    else if (height > 0)
        margin = std::round(kMarginFraction * static_cast<double>(height));
    else {
        if (width <= 0) width = kDefaultWidth;
        margin = std::round(kMarginFraction * static_cast<double>(width));
    }

    double s;
    if (measured.empty()) {
        // Nothing to fit: a 4:3 image with the world origin in its centre.
        if (height <= 0) height = std::max(1L, width * 3 / 4);
        if (width <= 0) width = std::max(1L, height * 4 / 3);
        s = 1.0;
    } else if (height <= 0) {
        s = largestScale(xs, static_cast<double>(width), margin);
        if (std::isinf(s)) {  // no width to go by: a square image
            height = width;
            s = largestScale(ys, static_cast<double>(height), margin);
        } else {
            height = neededSide(ys, s, margin);
        }
    } else if (width <= 0) {
        s = largestScale(ys, static_cast<double>(height), margin);
        if (std::isinf(s)) {
            width = height;
            s = largestScale(xs, static_cast<double>(width), margin);
        } else {
            width = neededSide(xs, s, margin);
        }
    } else {
        s = std::min(largestScale(xs, static_cast<double>(width), margin),
                     largestScale(ys, static_cast<double>(height), margin));
    }
    // Any scale would do (nothing world-sized to fit): one pixel per unit.
    if (std::isinf(s) || !(s > 0.0)) s = 1.0;

    fit.width = width;
    fit.height = height;
    fit.view.scale = s;
    fit.view.width = static_cast<double>(width);
    fit.view.height = static_cast<double>(height);
    fit.view.offset = {centredOffset(xs, s, fit.view.width, margin), centredOffset(ys, s, fit.view.height, margin)};
    return fit;
}

}  // namespace zodraw

#include "inspect/view/reference_host.h"

#include <algorithm>
#include <cmath>

#include "testkit/recording_host.h"

namespace zodraw {

namespace {

// The behaviour codes the library passes for the "type" keywords.
using namespace ZoGiBehaviour;

constexpr std::int32_t kFillFilled = 1;

// 96 dots per inch, 25.4 millimetres per inch, weights in 1/100 mm.
constexpr double kPixelsPerWeightUnit = 96.0 / 25.4 / 100.0;
constexpr double kThinnestLinePixels = 1.0;

// A vector shorter than this counts as no direction at all.
constexpr double kTinyLength = 1e-12;

bool finite(const ZoGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool finite(const ZoGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec2 unitOr(Vec2 v, Vec2 fallback) {
    const double l = length(v);
    return l > kTinyLength ? (1.0 / l) * v : fallback;
}

// Two unit vectors that span the plane perpendicular to a unit normal; for
// the normal (0, 0, 1) they are the x and y axes.
void planeAxes(const ZoGeVector3d& n, ZoGeVector3d& u, ZoGeVector3d& v) {
    const ZoGeVector3d e = std::fabs(n.x) < 0.9 ? ZoGeVector3d(1, 0, 0) : ZoGeVector3d(0, 1, 0);
    const double d = e.x * n.x + e.y * n.y + e.z * n.z;
    u = ZoGeVector3d(e.x - d * n.x, e.y - d * n.y, e.z - d * n.z);
    const double l = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    u = ZoGeVector3d(u.x / l, u.y / l, u.z / l);
    v = ZoGeVector3d(n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x);
}

// The linear part of a map whose axes are the screen's: x along xDirection
// (a unit vector on the image), y a quarter turn from it, z towards the
// viewer (so it shows as a point), `size` pixels per unit.
void setScreenAxes(ScreenMap& map, Vec2 xDirection, double sizeX, double sizeY, double sizeZ) {
    map.setAxis(0, sizeX * xDirection);
    map.setAxis(1, sizeY * Vec2{-xDirection.y, xDirection.x});
    map.setAxis(2, Vec2{}, sizeZ);
}

}  // namespace

ScreenMap worldProjection(bool threeDimensional) {
    ScreenMap p;
    if (threeDimensional) {
        const double a = 1.0 / std::sqrt(2.0), b = 1.0 / std::sqrt(6.0);
        p.linear[0][0] = a, p.linear[0][1] = a, p.linear[0][2] = 0.0;
        p.linear[1][0] = -b, p.linear[1][1] = b, p.linear[1][2] = 2.0 * b;
        // Towards the viewer at (1, -1, 1): the rows are orthonormal.
        const double c = 1.0 / std::sqrt(3.0);
        p.depth[0] = c, p.depth[1] = -c, p.depth[2] = c;
    }
    return p;
}

ScreenMap View::worldToScreen() const {
    ScreenMap m = projection;
    for (int i = 0; i < 3; ++i) m.scaleAxis(i, scale);
    m.origin = offset;
    return m;
}

double lineWeightPixels(std::int32_t weight) {
    return std::max(kThinnestLinePixels, weight * kPixelsPerWeightUnit);
}

Placement ReferenceHost::pixelSized(const Placement& before, bool anchored, Vec2 anchor) {
    if (before.pixelSized) return before;  // already tied (or not) to an anchor
    Placement p;
    p.pixelSized = true;
    p.anchored = anchored;
    p.anchor = anchor;
    return p;
}

// ---------------------------------------------------------------------------

class ReferenceHost::Traits : public ZoGiDrawableTraits {
public:
    explicit Traits(ReferenceHost& host) : host_(host) {}
    ZoCmEntityColor currentColor() const override { return host_.traits_.color; }
    void applyColor(const ZoCmEntityColor& color) override { host_.traits_.color = color; }
    std::int32_t currentLineWeight() const override { return host_.traits_.lineWeight; }
    void applyLineWeight(std::int32_t weight) override { host_.traits_.lineWeight = weight; }
    std::int32_t currentFill() const override { return host_.traits_.fill; }
    void applyFill(std::int32_t mode) override { host_.traits_.fill = mode; }
    void applyMarker(std::int64_t marker) override { host_.traits_.marker = marker; }
    std::int32_t currentLineType() const override { return host_.traits_.lineType; }
    void applyLineType(std::int32_t code) override { host_.traits_.lineType = code; }

private:
    ReferenceHost& host_;
};

class ReferenceHost::Sink : public ZoGiGeometrySink {
public:
    explicit Sink(ReferenceHost& host) : host_(host) {}

    bool pushMatrixTransform(const ZoGeMatrix3d& matrix) override {
        State s = host_.current();
        s.map = s.map.then(matrix);
        host_.push(s);
        return true;
    }

    ZoGeMatrix3d pushPositionTransform(std::int32_t behaviour, const ZoGePoint3d& offset) override {
        State s = host_.current();
        const Vec2 localOrigin = s.map.origin;
        switch (behaviour) {
        case kPositionWorld:  // a point in local coordinates becomes the origin
            s.map.origin = s.map.point(offset);
            break;
        case kPositionViewport:  // a fraction of the image from its bottom-left corner
            s.map.origin = Vec2{offset.x * host_.view_.width, offset.y * host_.view_.height};
            s.placement = pixelSized(s.placement, false, {});
            break;
        case kPositionScreen:  // pixels from the image's bottom-left corner
            s.map.origin = Vec2{offset.x, offset.y};
            s.placement = pixelSized(s.placement, false, {});
            break;
        case kPositionScreenLocalOrigin:  // pixels from the local origin, along the local axes
            s.map.origin = localOrigin + offset.x * unitOr(s.map.axis(0), {1, 0}) +
                           offset.y * unitOr(s.map.axis(1), {0, 1}) + offset.z * unitOr(s.map.axis(2), {});
            s.placement = pixelSized(s.placement, true, localOrigin);
            break;
        case kPositionWorldWithScreenOffset:  // pixels from the local origin, along the screen axes
            // What is drawn under it stays world geometry, only moved.
            s.map.origin = localOrigin + Vec2{offset.x, offset.y};
            if (!s.placement.pixelSized) s.placement.pixelOffset = s.placement.pixelOffset + Vec2{offset.x, offset.y};
            break;
        default:  // an unknown code moves nothing
            break;
        }
        host_.push(s);
        return ZoGeMatrix3d();
    }

    ZoGeMatrix3d pushScaleTransform(std::int32_t behaviour, const ZoGePoint3d& extents) override {
        State s = host_.current();
        const double w = host_.view_.width, h = host_.view_.height;
        switch (behaviour) {
        case kScaleWorld: {  // local units times the extents
            const double factors[3] = {extents.x, extents.y, extents.z};
            for (int i = 0; i < 3; ++i) s.map.scaleAxis(i, factors[i]);
            break;
        }
        case kScaleViewport:  // screen axes, units a fraction of the image
            setScreenAxes(s.map, {1, 0}, extents.x * w, extents.y * h, extents.z * h);
            s.placement = pixelSized(s.placement, true, s.map.origin);
            break;
        case kScaleScreen:  // screen axes, units in pixels
            setScreenAxes(s.map, {1, 0}, extents.x, extents.y, extents.z);
            s.placement = pixelSized(s.placement, true, s.map.origin);
            break;
        case kScaleViewportLocalOrigin:  // local axis directions, units a fraction of the image
        case kScaleScreenLocalOrigin: {  // local axis directions, units in pixels
            const bool viewport = behaviour == kScaleViewportLocalOrigin;
            const double sizes[3] = {extents.x * (viewport ? w : 1.0), extents.y * (viewport ? h : 1.0),
                                     extents.z * (viewport ? h : 1.0)};
            // Measured on the image: an axis seen end-on has no size there.
            for (int i = 0; i < 3; ++i) s.map.setAxis(i, sizes[i] * unitOr(s.map.axis(i), {}));
            s.placement = pixelSized(s.placement, true, s.map.origin);
            break;
        }
        default:
            break;
        }
        host_.push(s);
        return ZoGeMatrix3d();
    }

    ZoGeMatrix3d pushScaleTransform2d(std::int32_t behaviour, double width, double height) override {
        return pushScaleTransform(behaviour, ZoGePoint3d(width, height, 1.0));
    }

    // Orientation changes the directions of the local axes and keeps the size
    // of each: a stretch along x stays a stretch along the new x.
    ZoGeMatrix3d pushOrientationTransform(std::int32_t behaviour) override {
        State s = host_.current();
        const double size[3] = {s.map.axisLength(0), s.map.axisLength(1), s.map.axisLength(2)};
        switch (behaviour) {
        case kOrientationWorld: {  // the world axes, as the view shows them
            const ScreenMap& world = host_.view_.projection;
            for (int i = 0; i < 3; ++i) s.map.setAxis(i, size[i] * world.axis(i), size[i] * world.depth[i]);
            break;
        }
        case kOrientationScreen:  // x right, y up, z towards the viewer
            setScreenAxes(s.map, {1, 0}, size[0], size[1], size[2]);
            break;
        case kOrientationZAxis:  // in the screen's plane, x keeping its direction on the image
            setScreenAxes(s.map, unitOr(s.map.axis(0), {1, 0}), size[0], size[1], size[2]);
            break;
        default:
            break;
        }
        host_.push(s);
        return ZoGeMatrix3d();
    }

    bool popTransform() override {
        host_.pop();
        return true;
    }

    bool drawPolyline(std::int32_t count, const ZoGePoint3d* points, const ZoGeVector3d*, std::int64_t) override {
        draw(count, points, false, false);
        return true;
    }

    bool drawPolygon(std::int32_t count, const ZoGePoint3d* points) override {
        draw(count, points, true, host_.traits_.fill == kFillFilled);
        return true;
    }

    bool drawCircle(const ZoGePoint3d& centre, double radius, const ZoGeVector3d& normal) override {
        if (!finite(centre) || !std::isfinite(radius) || !(radius > 0.0)) return true;
        ZoGeVector3d n(0, 0, 1);
        const double l = finite(normal) ? std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z) : 0.0;
        if (l > kTinyLength) n = ZoGeVector3d(normal.x / l, normal.y / l, normal.z / l);
        ZoGeVector3d u, v;
        planeAxes(n, u, v);
        const ScreenMap& map = host_.current().map;
        ++host_.primitives_;
        host_.canvas_.ellipse(map.point(centre), radius * map.vector(u), radius * map.vector(v),
                              host_.traits_.fill == kFillFilled, host_.style(), host_.current().placement);
        return true;
    }

    // Every image is drawn upright at its size under the transforms in force;
    // its top-left corner is `origin` and the unit square of the local
    // coordinates holds the whole image. The direction vectors and the mode
    // are not used.
    bool drawImage(const ZoGiPixelImage& image, const ZoGePoint3d& origin, const ZoGeVector3d&,
                   const ZoGeVector3d&, std::int32_t) override {
        if (image.pixels() == nullptr || image.width() <= 0 || image.height() <= 0 || !finite(origin)) return true;
        const ScreenMap& map = host_.current().map;
        const Vec2 column = map.vector(1.0 / image.width(), 0.0, 0.0);
        const Vec2 row = map.vector(0.0, -1.0 / image.height(), 0.0);
        ++host_.primitives_;
        host_.canvas_.image(image, map.point(origin), column, row, host_.style(), host_.current().placement);
        return true;
    }

private:
    void draw(std::int32_t count, const ZoGePoint3d* points, bool closed, bool filled) {
        if (count < 2 || points == nullptr) return;
        const ScreenMap& map = host_.current().map;
        std::vector<Vec2> onScreen;
        onScreen.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            if (!finite(points[i])) return;
            onScreen.push_back(map.point(points[i]));
        }
        ++host_.primitives_;
        host_.canvas_.polyline(onScreen, closed, filled, host_.style(), host_.current().placement);
    }

    ReferenceHost& host_;
};

ReferenceHost::ReferenceHost(const View& view, Canvas& canvas, bool viewportDraw)
    : view_(view), canvas_(canvas), viewportDraw_(viewportDraw) {
    traitsObject_ = std::make_unique<Traits>(*this);
    sink_ = std::make_unique<Sink>(*this);
    world_ = std::make_unique<zorecord::DrawContext<ZoGiWorldDraw>>(traitsObject_.get(), sink_.get());
    viewport_ = std::make_unique<zorecord::DrawContext<ZoGiViewportDraw>>(traitsObject_.get(), sink_.get());
}

ReferenceHost::~ReferenceHost() = default;

void ReferenceHost::pop() {
    // The bottom state is the view itself; a stray pop leaves it in place.
    if (states_.size() > 1) states_.pop_back();
}

Style ReferenceHost::style() const {
    Style s;
    s.red = traits_.color.red();
    s.green = traits_.color.green();
    s.blue = traits_.color.blue();
    s.widthPixels = lineWeightPixels(traits_.lineWeight);
    s.lineType = traits_.lineType;
    s.marker = traits_.marker;
    return s;
}

void ReferenceHost::draw(ZoGiDrawable& drawable) {
    states_.assign(1, State{view_.worldToScreen(), Placement{}});
    traits_ = TraitValues{};
    primitives_ = 0;
    if (viewportDraw_)
        drawable.viewportDraw(viewport_.get());
    else
        drawable.worldDraw(world_.get());
}

}  // namespace zodraw

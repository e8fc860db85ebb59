#include "inspect/view/ids.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "inspect/view/cairo_canvas.h"

namespace zodraw {

namespace {

// The extent along one screen axis (0 or 1) of what a marker drew at one
// pixel per unit: world-sized content whole, pixel-sized content by its anchor.
bool extent(const BoundsCanvas& bounds, int axis, double& low, double& high) {
    auto pick = [axis](Vec2 v) { return axis == 0 ? v.x : v.y; };
    bool any = false;
    low = HUGE_VAL, high = -HUGE_VAL;
    if (bounds.haveWorld()) {
        low = pick(bounds.worldLow()), high = pick(bounds.worldHigh());
        any = true;
    }
    for (const BoundsCanvas::Box& box : bounds.boxes()) {
        low = std::min(low, pick(box.anchor)), high = std::max(high, pick(box.anchor));
        any = true;
    }
    return any;
}

// World boxes by marker: a draw whose screen is the world's x and y at one
// pixel per unit, and one whose screen x is the world's z.
std::map<std::int64_t, WorldBox> worldBoxes(ZoGiXmlDrawStream& drawable, const DrawOptions& options, const Fit& fit) {
    std::map<std::int64_t, WorldBox> out;
    for (int pass = 0; pass < 2; ++pass) {
        View view;
        if (pass == 1) view.projection.linear[0][0] = 0, view.projection.linear[0][2] = 1, view.projection.linear[1][1] = 0;
        view.width = fit.view.width;
        view.height = fit.view.height;
        MarkerBounds measured;
        ReferenceHost host(view, measured, options.viewportDraw);
        host.draw(drawable);
        for (const auto& [marker, bounds] : measured.byMarker()) {
            double low, high;
            WorldBox& box = out[marker];
            for (int axis = 0; axis < (pass == 0 ? 2 : 1); ++axis) {
                if (!extent(bounds, axis, low, high)) continue;
                if (!box.have) {
                    for (int i = 0; i < 3; ++i) box.low[i] = HUGE_VAL, box.high[i] = -HUGE_VAL;
                    box.have = true;
                }
                box.add(pass == 0 ? axis : 2, low, high);
            }
        }
    }
    return out;
}

}  // namespace

bool idPlaces(ZoGiXmlDrawStream& drawable, const Layout& layout, const DrawOptions& options,
              std::vector<IdPlace>& places) {
    const std::map<std::int64_t, WorldBox> world = worldBoxes(drawable, options, layout.fit);

    CoverageCanvas::Window whole;
    whole.width = static_cast<int>(layout.fit.width);
    whole.height = static_cast<int>(layout.fit.height);
    std::map<std::int64_t, PixelBox> pixels;
    CoverageCanvas canvas(static_cast<double>(layout.fit.height), options.antialias, whole,
                          [&](std::int64_t marker, int x, int y) { pixels[marker].add(x, y); });
    if (!canvas.usable()) return false;
    ReferenceHost host(layout.fit.view, canvas, options.viewportDraw);
    // The last pass, so the marker-to-id table describes it.
    host.draw(drawable);

    places.clear();
    // A pass hands out markers 1, 2, 3 ... and records each one.
    for (std::int64_t marker = 1;; ++marker) {
        const char* id = drawable.getIdNameByGsMarker(marker);
        if (id == nullptr) break;
        IdPlace place;
        place.marker = marker;
        place.id = id;
        const auto w = world.find(marker);
        if (w != world.end()) place.world = w->second;
        const auto p = pixels.find(marker);
        if (p != pixels.end()) place.pixels = p->second;
        places.push_back(std::move(place));
    }
    return true;
}

}  // namespace zodraw

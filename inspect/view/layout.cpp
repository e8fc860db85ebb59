/*
 * Measures a drawing by drawing it once at scale 1 into per-marker bounds, then hands fitView the
 * part to show: a region's corners, the bounds drawn under one id, or everything. A region takes
 * precedence over an id. Markers are turned into ids straight after that draw, while the table
 * still describes it.
 */
#include "inspect/view/layout.h"

namespace zodraw {

std::string layOut(ZoGiXmlDrawStream& drawable, const DrawOptions& options, Layout& layout) {
    DidazOD::setIs3DView(options.threeDimensional);
    const ScreenMap projection = worldProjection(options.threeDimensional);

    // Measure at one pixel per world unit; behaviours that depend on the
    // image's size see the requested size (or the default width).
    View unit;
    unit.projection = projection;
    unit.width = options.size.width > 0 ? options.size.width : kDefaultWidth;
    // A height given alone, say 600, measures at 800 x 600; with neither side given it is 800 x
    // 800.
    unit.height = options.size.height > 0 ? options.size.height : unit.width;
    MarkerBounds measured;
    ReferenceHost host(unit, measured, options.viewportDraw);
    host.draw(drawable);
    layout.primitives = host.primitiveCount();

    BoundsCanvas shown;
    if (options.haveRegion) {
        const double* r = options.region;
        const Vec2 corners[4] = {projection.point(r[0], r[1], 0), projection.point(r[2], r[1], 0),
                                 projection.point(r[0], r[3], 0), projection.point(r[2], r[3], 0)};
        // All four corners count: in the isometric view (0, 0) and (10, 10) both land at screen y
        // 0, and only the other two, near -4.08 and 4.08, give the box its height.
        for (const Vec2& corner : corners) shown.addWorld(corner, corner);
    } else if (options.haveFitId) {
        // Every marker the id was drawn under (an id may be written more than once).
        bool named = false;
        for (const auto& [marker, bounds] : measured.byMarker()) {
            const char* id = marker > 0 ? drawable.getIdNameByGsMarker(marker) : nullptr;
            if (id == nullptr || options.fitId != id) continue;
            named = true;
            shown.merge(bounds);
        }
        // An id can be found and still leave nothing to fit, when all it drew is placed in pixels
        // without an anchor.
        if (!named || shown.empty()) return "--fit-id: no geometry with the id '" + options.fitId + "' is drawn";
    } else {
        shown = measured.all();
    }
    layout.fit = fitView(shown, projection, options.size);
    return "";
}

std::string sizeProblem(const Fit& fit) {
    if (fit.width <= kMaxCairoSide && fit.height <= kMaxCairoSide) return "";
    return "the image would be " + std::to_string(fit.width) + " x " + std::to_string(fit.height) +
           " pixels, but cairo draws at most " + std::to_string(kMaxCairoSide) +
           " pixels a side; choose a smaller --width or --height";
}

}  // namespace zodraw

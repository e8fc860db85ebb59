/*
 * Redraws the laid-out drawing through a small window of pixels and notes for each marker when it
 * last painted there. Sorting by that moment gives the stacking order, which is then translated
 * into ids.
 */
#include "inspect/view/pick.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "inspect/view/cairo_canvas.h"

namespace zodraw {

bool idsPaintedAround(ZoGiXmlDrawStream& drawable, const Layout& layout, const DrawOptions& options, long x, long y,
                      long aperture, std::vector<std::string>& ids) {
    // The pick box, within the image.
    CoverageCanvas::Window box;
    box.x = static_cast<int>(std::max(0L, x - aperture));
    box.y = static_cast<int>(std::max(0L, y - aperture));
    // The right and bottom ends are exclusive, hence the + 1: x = 1 with aperture 2 covers columns
    // 0 to 3, a width of 4.
    box.width = static_cast<int>(std::min(layout.fit.width, x + aperture + 1)) - box.x;
    box.height = static_cast<int>(std::min(layout.fit.height, y + aperture + 1)) - box.y;

    // For each marker, when it last painted in the box: the later, the higher.
    std::map<std::int64_t, std::size_t> lastPainted;
    std::size_t order = 0;
    CoverageCanvas canvas(static_cast<double>(layout.fit.height), options.antialias, box,
                          [&](std::int64_t marker, int, int) { lastPainted[marker] = ++order; });
    if (!canvas.usable()) return false;
    ReferenceHost host(layout.fit.view, canvas, options.viewportDraw);
    host.draw(drawable);

    std::vector<std::pair<std::size_t, std::int64_t>> topmostFirst;
    for (const auto& [marker, when] : lastPainted)
        if (marker != 0) topmostFirst.push_back({when, marker});
    // Sorting through reverse iterators leaves the largest count, the latest paint, in front.
    std::sort(topmostFirst.rbegin(), topmostFirst.rend());
    ids.clear();
    std::set<std::string> listed;  // one id may be written on several elements
    for (const auto& entry : topmostFirst) {
        const char* id = drawable.getIdNameByGsMarker(entry.second);
        // A repeated id keeps its topmost place, since a later insert of it fails.
        if (id != nullptr && listed.insert(id).second) ids.push_back(id);
    }
    return true;
}

}  // namespace zodraw

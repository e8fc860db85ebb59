// The one place where the live page reaches render, pick, ids and check.
#include "tools/live/tool_calls.h"

#include <algorithm>
#include <map>
#include <vector>

#include "inspect/ZoDrawKit.h"
#include "inspect/check/check.h"
#include "inspect/view/layout.h"
#include "inspect/view/reference_host.h"
#include "testkit/recording_host.h"
#include "tools/live/live_limits.h"
#include "tools/view/svg_canvas.h"

namespace zodraw {
namespace live {

namespace {

// The marker each marker was handed out inside, told by the order in which
// the draw applies them: a marker not seen before opens inside the one in
// force, and going back to an earlier one closes those opened since.
std::map<std::int64_t, std::int64_t> markerParents(ZoGiXmlDrawStream& drawable, Mode mode) {
    zorecord::RecordingOptions options;
    options.viewport = mode.viewport;
    options.view3d = mode.threeDimensional;
    zorecord::RecordingHost host(options);
    host.draw(drawable);
    std::map<std::int64_t, std::int64_t> parents;
    std::vector<std::int64_t> open;
    const std::string prefix = "applyMarker ";
    for (const std::string& line : host.lines()) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const std::int64_t marker = std::stoll(line.substr(prefix.size()));
        if (marker == 0) {
            open.clear();
        } else if (parents.count(marker) == 0) {
            parents[marker] = open.empty() ? 0 : open.back();
            open.push_back(marker);
        } else {
            while (!open.empty() && open.back() != marker) open.pop_back();
        }
    }
    return parents;
}

// ids' list, with the marker each id is drawn inside.
std::vector<IdEntry> idList(Drawing& drawing, Mode mode) {
    const std::map<std::int64_t, std::int64_t> parents = markerParents(*drawing.drawable, mode);
    std::vector<IdEntry> out;
    for (const zodrawkit::IdPlace& place : zodrawkit::ids(*drawing.drawable, kitView(drawing.options)).places) {
        IdEntry entry;
        entry.marker = place.marker;
        entry.id = place.id;
        const auto parent = parents.find(place.marker);
        entry.parent = parent == parents.end() ? 0 : parent->second;
        entry.havePixels = place.havePixels;
        entry.left = place.left, entry.top = place.top, entry.right = place.right, entry.bottom = place.bottom;
        out.push_back(entry);
    }
    return out;
}

}  // namespace

bool drawDocument(const std::string& document, Mode mode, const Background& background, Drawing& drawing,
                  std::string& reason) {
    drawing.drawable = std::make_unique<ZoGiXmlDrawStream>();
    drawing.drawable->setXmlString(document.c_str());
    drawing.options = DrawOptions{};
    drawing.options.viewportDraw = mode.viewport;
    drawing.options.threeDimensional = mode.threeDimensional;
    // render's own steps, as for `zodraw render -f svg` with the same switches.
    reason = layOut(*drawing.drawable, drawing.options, drawing.layout);
    if (reason.empty()) reason = sizeProblem(drawing.layout.fit);
    if (!reason.empty()) return false;
    const int width = static_cast<int>(drawing.layout.fit.width), height = static_cast<int>(drawing.layout.fit.height);
    SvgCanvas canvas(height);
    {
        ReferenceHost host(drawing.layout.fit.view, canvas, drawing.options.viewportDraw);
        host.draw(*drawing.drawable);
    }
    ZoGiXmlDrawStream& drawable = *drawing.drawable;
    drawing.svg = canvas.document(width, height, {background.red, background.green, background.blue, background.alpha},
                                  drawing.options.antialias,
                                  [&drawable](std::int64_t marker) { return drawable.getIdNameByGsMarker(marker); });
    try {
        drawing.ids = idList(drawing, mode);
    } catch (const zodrawkit::Error& e) {
        reason = e.what();
        return false;
    }
    drawing.scale = drawing.layout.fit.view.scale;
    drawing.offsetX = drawing.layout.fit.view.offset.x;
    drawing.offsetY = drawing.layout.fit.view.height - drawing.layout.fit.view.offset.y;
    return true;
}

bool pickAt(Drawing& drawing, long x, long y, std::vector<std::string>& ids) {
    zodrawkit::PickOptions options;
    static_cast<zodrawkit::ViewOptions&>(options) = kitView(drawing.options);
    try {
        ids = zodrawkit::pick(*drawing.drawable, x, y, options);
    } catch (const zodrawkit::Error&) {
        return false;
    }
    return true;
}

Problems checkDocument(const std::string& document) {
    // One checker for the process: the schema is compiled once. Calls come
    // under the documents' one lock, never two at once.
    static zodrawkit::Checker checker;
    Problems out;
    // Whether the parser reads to the end is the reading's own answer; the
    // kit tells the problems, that one among them.
    const check::Reading reading = check::readAsLibrary(document);
    out.stopped = reading.stopped || !reading.doc;
    if (reading.stopped) out.stop = "line " + std::to_string(reading.stop.line) + ": " + reading.stop.message;
    try {
        checker.each(document, [&out](const zodrawkit::Problem& p) {
            out.list.push_back({p.line, p.column, p.severity == zodrawkit::Severity::warning, p.path, p.id, p.message});
            return out.list.size() < kMaxListedProblems;
        });
    } catch (const zodrawkit::Error& e) {
        out.stopped = true;
        out.stop = e.what();
    }
    // Nothing delivered at all (an empty file): check's word for it.
    if (out.stopped && out.stop.empty())
        out.stop = out.list.empty() ? "there is nothing to read" : out.list.front().message;
    return out;
}

}  // namespace live
}  // namespace zodraw

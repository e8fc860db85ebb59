// The one place where the live page reaches render, pick, ids and check.
#include "tools/live/tool_calls.h"

#include <libxml/parser.h>

#include <algorithm>
#include <map>
#include <vector>

#include "testkit/recording_host.h"
#include "tools/check/check.h"
#include "tools/check/check_elements.h"
#include "tools/check/check_schema.h"
#include "tools/cli/commands.h"
#include "tools/live/live_limits.h"
#include "tools/view/cairo_canvas.h"
#include "tools/view/pick.h"
#include "tools/view/svg_canvas.h"

namespace zodraw {

// The schema compiled into the tool (generated from schema/zodraw.rng).
extern const unsigned char kEmbeddedSchema[];
extern const std::size_t kEmbeddedSchemaSize;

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

// ids' list: every marker of the last draw with its id, and the pixels it
// paints in the image, found as ids finds them.
std::vector<IdEntry> idList(Drawing& drawing, Mode mode) {
    const std::map<std::int64_t, std::int64_t> parents = markerParents(*drawing.drawable, mode);
    std::map<std::int64_t, IdEntry> boxes;
    CoverageCanvas::Window whole;
    whole.width = static_cast<int>(drawing.layout.fit.width);
    whole.height = static_cast<int>(drawing.layout.fit.height);
    CoverageCanvas canvas(static_cast<double>(drawing.layout.fit.height), drawing.options.antialias, whole,
                          [&boxes](std::int64_t marker, int x, int y) {
                              IdEntry& e = boxes[marker];
                              if (!e.havePixels) {
                                  e.left = e.right = x, e.top = e.bottom = y, e.havePixels = true;
                                  return;
                              }
                              e.left = std::min(e.left, x), e.right = std::max(e.right, x);
                              e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
                          });
    if (canvas.usable()) {
        ReferenceHost host(drawing.layout.fit.view, canvas, drawing.options.viewportDraw);
        host.draw(*drawing.drawable);
    }
    std::vector<IdEntry> out;
    // A pass hands out markers 1, 2, 3 ... and records each one.
    for (std::int64_t marker = 1;; ++marker) {
        const char* id = drawing.drawable->getIdNameByGsMarker(marker);
        if (id == nullptr) break;
        IdEntry entry = boxes.count(marker) ? boxes[marker] : IdEntry{};
        entry.marker = marker;
        entry.id = id;
        const auto parent = parents.find(marker);
        entry.parent = parent == parents.end() ? 0 : parent->second;
        out.push_back(entry);
    }
    return out;
}

// Collects check's problems, up to the number a page lists.
class ListingSink : public check::ProblemSink {
public:
    explicit ListingSink(std::vector<Problem>& list) : list_(list) {}
    bool found(const check::Problem& p) override {
        list_.push_back({p.line, p.column, p.warning, p.path, p.id, p.message});
        return list_.size() < kMaxListedProblems;
    }

private:
    std::vector<Problem>& list_;
};

// The library's schema, compiled once: check's own judge of the language.
struct CompiledSchema {
    check::DocPtr doc;
    check::SchemaPtr schema;
    std::unique_ptr<check::SchemaModel> model;
    std::unique_ptr<check::PatternProbe> probe;
    check::Consequences consequences;

    CompiledSchema() {
        doc.reset(xmlReadMemory(reinterpret_cast<const char*>(kEmbeddedSchema), static_cast<int>(kEmbeddedSchemaSize),
                                "zodraw.rng", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        std::vector<check::Message> errors;
        if (doc) schema = check::compileSchema(doc.get(), errors);
        if (!schema) return;
        model = std::make_unique<check::SchemaModel>(doc.get());
        probe = std::make_unique<check::PatternProbe>(doc.get());
    }
};

}  // namespace

bool drawDocument(const std::string& document, Mode mode, const Background& background, Drawing& drawing,
                  std::string& reason) {
    drawing.drawable = std::make_unique<ZoGiXmlDrawStream>();
    drawing.drawable->setXmlString(document.c_str());
    drawing.options = DrawOptions{};
    drawing.options.viewportDraw = mode.viewport;
    drawing.options.threeDimensional = mode.threeDimensional;
    // render's own steps, as for `zodraw render -f svg` with the same switches.
    reason = layOutLoaded(*drawing.drawable, drawing.options, drawing.layout);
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
    drawing.ids = idList(drawing, mode);
    drawing.scale = drawing.layout.fit.view.scale;
    drawing.offsetX = drawing.layout.fit.view.offset.x;
    drawing.offsetY = drawing.layout.fit.view.height - drawing.layout.fit.view.offset.y;
    return true;
}

bool pickAt(Drawing& drawing, long x, long y, std::vector<std::string>& ids) {
    return idsPaintedAround(*drawing.drawable, drawing.layout, drawing.options, x, y, 0, ids);
}

Problems checkDocument(const std::string& document) {
    static CompiledSchema compiled;
    Problems out;
    const check::Reading reading = check::readAsLibrary(document);
    out.stopped = reading.stopped || !reading.doc;
    if (reading.stopped) out.stop = "line " + std::to_string(reading.stop.line) + ": " + reading.stop.message;
    if (compiled.schema) {
        compiled.consequences.newFile();
        const check::Language language{*compiled.model, *compiled.probe, true, &compiled.consequences};
        ListingSink sink(out.list);
        check::checkDocument(language, reading, sink);
    }
    // Nothing delivered at all (an empty file): check's word for it.
    if (out.stopped && out.stop.empty())
        out.stop = out.list.empty() ? "there is nothing to read" : out.list.front().message;
    return out;
}

}  // namespace live
}  // namespace zodraw

// zodraw diff: what changes in the drawing between two documents. Both are
// drawn on the recording host; the host calls are grouped by the id they
// are drawn under and compared group by group.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "testkit/recording_host.h"
#include "tools/cli/commands.h"
#include "tools/cli/json.h"
#include "tools/cli/output.h"
#include "inspect/view/cairo_canvas.h"
#include "inspect/view/reference_host.h"
#include "tools/view/view.h"

namespace zodraw {

namespace {

const char kDiffUsage[] =
    "usage: zodraw diff [OPTIONS] A B\n"
    "\n"
    "Tell what changes in the drawing from document A to document B: the host\n"
    "calls that one draw of each makes, grouped by the id they are drawn under,\n"
    "as calls removed (in A only), added (in B only) and changed (the same call\n"
    "with other arguments). The calls that put a parent's traits back at the\n"
    "end of an id are no change of any id. Nothing is printed when both draw\n"
    "the same. '-' reads one of them from standard input.\n"
    "\n"
    "      --format FORMAT    text (default) or json\n"
    "      --image OUT        also write a PNG picture of the difference: in red\n"
    "                         where what A shows on top is gone in B, in green\n"
    "                         where what B shows on top is new, in orange where\n"
    "                         the same id is drawn otherwise (a colour changed),\n"
    "                         and what both draw alike in grey\n"
    "  -w, --width PIXELS     the picture's width, 1 to 32767 (default 800)\n"
    "  -h, --height PIXELS    the picture's height, 1 to 32767\n"
    "      --help             show this text\n"
    "\n"
    "Exit status: 0 when A and B draw the same, 1 when they do not, 2 on an\n"
    "error.\n";

// What a group is called: the id, or none for what is drawn without one.
struct Group {
    bool hasId = false;
    std::string id;
    // Puts the group without an id first, as false sorts before true, and the others by id. Both
    // the map and the sameness test in drawingOf rest on this order.
    bool operator<(const Group& other) const { return hasId != other.hasId ? hasId < other.hasId : id < other.id; }
};

// The list order fixes the sequence of the report, which the map alone would sort by id. drawingOf
// keeps the two in step: a group enters order with its first call.
struct Drawing {
    std::vector<Group> order;                          // groups by first appearance
    std::map<Group, std::vector<std::string>> calls;  // each group's calls, in order
    std::string cursor;
};

// The calls of one draw, each under the id whose marker was applied last.
// The calls that put a trait back at the end of an element with an id are
// left out: they only return to what was in force before it, which the
// element around it sets with calls of its own, and they fall among the
// calls of whichever id the host's marker shows at that moment.
Drawing drawingOf(ZoGiXmlDrawStream& drawable) {
    zorecord::RecordingHost host;
    host.draw(drawable);
    Drawing d;
    Group current;
    auto add = [&d](const Group& g, const std::string& line) {
        auto& list = d.calls[g];
        if (list.empty() && std::find_if(d.order.begin(), d.order.end(), [&g](const Group& o) {
                                return !(o < g) && !(g < o);
                            }) == d.order.end())
            d.order.push_back(g);
        list.push_back(line);
    };
    using Traits = std::map<std::string, std::string>;  // call name -> the call last made
    struct Open {
        std::int64_t marker;
        Traits before;  // the traits in force when the element began
    };
    auto nameOf = [](const std::string& call) { return call.substr(0, call.find(' ')); };
    Traits traits;
    std::vector<Open> open;
    std::int64_t highest = 0;
    // Trait calls since the last other call, held until it is known whether
    // they end an element; and, right after an element ended, the traits it
    // found when it began.
    std::vector<std::pair<Group, std::string>> held;
    const Traits* ended = nullptr;
    Traits endedTraits;
    auto isRestore = [&nameOf](const Traits& before, const std::string& call) {
        const auto found = before.find(nameOf(call));
        // A trait no call had set before the element: back to the host's own.
        return found == before.end() || found->second == call;
    };
    auto release = [&]() {
        for (const auto& [group, call] : held) add(group, call);
        held.clear();
    };
    for (const std::string& line : host.lines()) {
        if (line.rfind("applyMarker ", 0) == 0) {
            const long long marker = std::stoll(line.substr(12));
            if (marker > highest) {
                release();
                ended = nullptr;
                highest = marker;
                open.push_back({marker, traits});
            } else {
                // The elements opened after this marker end: what they put back goes.
                while (!open.empty() && open.back().marker != marker) {
                    endedTraits = open.back().before;
                    open.pop_back();
                    for (auto& h : held)
                        if (isRestore(endedTraits, h.second)) h.second.clear();
                }
                held.erase(std::remove_if(held.begin(), held.end(), [](const auto& h) { return h.second.empty(); }),
                           held.end());
                release();
                ended = &endedTraits;
            }
            const char* id = marker > 0 ? drawable.getIdNameByGsMarker(marker) : nullptr;
            current = id ? Group{true, id} : Group{};
            continue;  // marker numbers shift with every id before them: not a change of their own
        }
        const bool trait = line.rfind("apply", 0) == 0;
        if (trait) {
            traits[nameOf(line)] = line;
            if (ended != nullptr && isRestore(*ended, line)) continue;
            held.emplace_back(current, line);
            continue;
        }
        release();
        ended = nullptr;
        add(current, line);
    }
    release();
    d.cursor = drawable.getCursorType();
    return d;
}

// Removed fills only from, Added only to, and Changed both.
struct Change {
    enum Kind { Removed, Added, Changed } kind;
    std::string from, to;
};

// The shortest edit from a to b, as removals, additions, and a removal
// followed by an addition of the same call name paired as a change.
std::vector<Change> compare(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::size_t n = a.size(), m = b.size();
    // common[i][j] is the length of the longest common subsequence of a from i on and b from j on;
    // the extra row and column of zeros stand for an exhausted list. For a = {p, q} and b = {q},
    // common[1][0] is 1, and common[0][0] takes over that 1.
    std::vector<std::vector<std::uint32_t>> common(n + 1, std::vector<std::uint32_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    // Equal calls leave no entry here, so a removal and an addition with unchanged calls between
    // them still end up as neighbours: {x 1, y} against {y, x 2} gives x 1 changed to x 2.
    std::vector<Change> raw;
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            ++i, ++j;
        } else if (j < m && (i == n || common[i][j + 1] > common[i + 1][j])) {
            // Reached with a used up, or when skipping b[j] keeps the longer common rest. Testing
            // i == n first keeps row n + 1 from being read.
            raw.push_back({Change::Added, "", b[j++]});
        } else {
            raw.push_back({Change::Removed, a[i++], ""});
        }
    }
    auto nameOf = [](const std::string& call) { return call.substr(0, call.find(' ')); };
    std::vector<Change> out;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        // A run of removals then additions: pair them up in order, by call name.
        if (raw[k].kind == Change::Removed) {
            std::size_t end = k;
            while (end < raw.size() && raw[end].kind == Change::Removed) ++end;
            std::size_t added = end;
            while (added < raw.size() && raw[added].kind == Change::Added) ++added;
            std::size_t r = k, s = end;
            for (; r < end; ++r) {
                if (s < added && nameOf(raw[r].from) == nameOf(raw[s].to))
                    out.push_back({Change::Changed, raw[r].from, raw[s++].to});
                else
                    out.push_back(raw[r]);
            }
            for (; s < added; ++s) out.push_back(raw[s]);
            // The loop's own ++k then lands on the first entry past both runs.
            k = added - 1;
        } else {
            out.push_back(raw[k]);
        }
    }
    return out;
}

std::string groupName(const Group& g) { return g.hasId ? "id '" + g.id + "'" : "no id"; }

// Where each id paints in one draw: per pixel, the id painted last (on
// top), and whether an id paints there at all.
class Coverage {
public:
    Coverage(ZoGiXmlDrawStream& drawable, const Layout& layout, const DrawOptions& options,
             std::map<Group, int>& groups)
        : width_(static_cast<int>(layout.fit.width)),
          top_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(layout.fit.height), -1) {
        CoverageCanvas::Window window;
        window.width = width_;
        window.height = static_cast<int>(layout.fit.height);
        std::map<std::int64_t, int> groupOf;  // marker -> group, looked up once each
        CoverageCanvas canvas(layout.fit.height, options.antialias, window, [&](std::int64_t marker, int x, int y) {
            auto known = groupOf.find(marker);
            if (known == groupOf.end()) {
                const char* id = marker > 0 ? drawable.getIdNameByGsMarker(marker) : nullptr;
                const Group g = id ? Group{true, id} : Group{};
                const auto made = groups.emplace(g, static_cast<int>(groups.size()));
                known = groupOf.emplace(marker, made.first->second).first;
            }
            const std::size_t pixel = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
            top_[pixel] = known->second;
            painted_.push_back((static_cast<std::uint64_t>(pixel) << 24) | static_cast<std::uint64_t>(known->second));
        });
        usable_ = canvas.usable();
        if (!usable_) return;
        ReferenceHost host(layout.fit.view, canvas, options.viewportDraw);
        host.draw(drawable);
        std::sort(painted_.begin(), painted_.end());
        painted_.erase(std::unique(painted_.begin(), painted_.end()), painted_.end());
    }
    bool usable() const { return usable_; }
    // The group on top at (x, y), or -1 where nothing is painted.
    int top(int x, int y) const { return top_[index(x, y)]; }
    bool paints(int group, int x, int y) const {
        return group >= 0 && std::binary_search(painted_.begin(), painted_.end(),
                                                (static_cast<std::uint64_t>(index(x, y)) << 24) | static_cast<std::uint64_t>(group));
    }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    int width_;
    std::vector<int> top_;
    std::vector<std::uint64_t> painted_;  // pixel << 24 | group, sorted
    bool usable_ = false;
};

// The picture's colours (0xAARRGGBB, as cairo's ARGB32 holds them).
constexpr std::uint32_t kNeither = 0xFFFFFFFFu;  // white
constexpr std::uint32_t kAlike = 0xFFC8C8C8u;    // grey
constexpr std::uint32_t kOnlyA = 0xFFE00000u;    // red
constexpr std::uint32_t kOnlyB = 0xFF00B000u;    // green
constexpr std::uint32_t kChanged = 0xFFFFA000u;  // orange

// The picture: both drawn in one view. Where they differ, a pixel is red
// when what A shows on top there is gone from it in B, green when what B
// shows on top is new there, and orange when the same id is on top in both
// but drawn otherwise (or both are true); what both draw alike is grey. So
// a shape moved over a filled area shows red where it was and green where
// it went, whatever else changed under it.
int writePicture(const std::string& path, ZoGiXmlDrawStream& a, ZoGiXmlDrawStream& b, const DrawOptions& options) {
    Layout layout;
    const int laidOut = layOutTogether("diff", a, b, options, layout);
    if (laidOut != kCommandGoesOn) return laidOut;
    const int width = static_cast<int>(layout.fit.width), height = static_cast<int>(layout.fit.height);
    CairoSurfacePtr pictures[2];
    ZoGiXmlDrawStream* drawables[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
        pictures[k].reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        if (cairo_surface_status(pictures[k].get()) != CAIRO_STATUS_SUCCESS) return failure("diff: cairo cannot draw the picture");
        CairoContextPtr cr(cairo_create(pictures[k].get()));
        CairoCanvas canvas(cr.get(), height, options.antialias);
        ReferenceHost host(layout.fit.view, canvas, options.viewportDraw);
        host.draw(*drawables[k]);
    }
    std::map<Group, int> groups;  // ids of both, numbered alike
    const Coverage inA(a, layout, options, groups), inB(b, layout, options, groups);
    if (!inA.usable() || !inB.usable()) return failure("diff: cairo cannot draw the picture");
    CairoSurfacePtr out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_surface_flush(pictures[0].get());
    cairo_surface_flush(pictures[1].get());
    const int stride = cairo_image_surface_get_stride(out.get());
    for (int y = 0; y < height; ++y) {
        const auto* pa = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(pictures[0].get()) + y * stride);
        const auto* pb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(pictures[1].get()) + y * stride);
        auto* po = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(out.get()) + y * stride);
        for (int x = 0; x < width; ++x) {
            const bool paintedA = (pa[x] >> 24) != 0, paintedB = (pb[x] >> 24) != 0;
            std::uint32_t colour = kNeither;
            if (paintedA && paintedB && pa[x] == pb[x]) {
                colour = kAlike;
            } else if (paintedA && paintedB) {
                const int topA = inA.top(x, y), topB = inB.top(x, y);
                const bool gone = topA != topB && topA >= 0 && !inB.paints(topA, x, y);
                const bool arrived = topA != topB && topB >= 0 && !inA.paints(topB, x, y);
                colour = gone == arrived ? kChanged : gone ? kOnlyA : kOnlyB;
            } else if (paintedA) {
                colour = kOnlyA;
            } else if (paintedB) {
                colour = kOnlyB;
            }
            po[x] = colour;
        }
    }
    cairo_surface_mark_dirty(out.get());
    Output file;
    std::string error;
    if (!file.open(path, error)) return failure(error);
    const cairo_status_t written = cairo_surface_write_to_png_stream(
        out.get(),
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<Output*>(closure)->write(data, length);
            return CAIRO_STATUS_SUCCESS;
        },
        &file);
    if (written != CAIRO_STATUS_SUCCESS) {
        file.abandon();
        return failure(std::string("cairo: ") + cairo_status_to_string(written));
    }
    if (!file.commit(error)) return failure(error);
    return kCommandGoesOn;
}

}  // namespace

int runDiff(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    const int status = parseCommandLine(
        "diff", args, {{0, "format", true}, {0, "image", true}, {'w', "width", true}, {'h', "height", true}},
        kDiffUsage, parsed);
    if (status != kCommandGoesOn) return status;
    const std::string format = parsed.get("format", "text");
    if (format != "text" && format != "json") return usageError("diff", "--format takes text or json, not '" + format + "'");
    if (parsed.arguments.size() != 2)
        return usageError("diff", parsed.arguments.size() < 2 ? "expected two documents, A and B" : "more than two documents");
    DrawOptions options;
    std::string error;
    if (!readDrawOptions(parsed, options, error)) return usageError("diff", error);
    const std::string& pathA = parsed.arguments[0];
    const std::string& pathB = parsed.arguments[1];
    if (pathA == "-" && pathB == "-") return usageError("diff", "standard input can be only one of A and B");

    std::string textA, textB, problem;
    // The || stops at the first input that fails, so problem describes that one.
    if (!readInput(pathA, textA, problem) || !readInput(pathB, textB, problem)) return failure(problem);
    ZoGiXmlDrawStream a, b;
    a.setXmlString(textA.c_str());
    b.setXmlString(textB.c_str());
    const Drawing before = drawingOf(a), after = drawingOf(b);

    // A's groups come first and those found only in B follow, each side in its order of first
    // appearance, so no group is compared twice.
    std::vector<Group> groups = before.order;
    for (const Group& g : after.order)
        if (!before.calls.count(g)) groups.push_back(g);
    // The call list of a group that one side lacks; all of the other side's calls then come out as
    // added or removed.
    static const std::vector<std::string> kNone;
    std::string text, json;
    // A changed cursor type is a difference by itself, even when all groups match.
    bool differ = before.cursor != after.cursor;
    if (differ) text += "cursor: '" + before.cursor + "' -> '" + after.cursor + "'\n";
    for (const Group& g : groups) {
        const auto inA = before.calls.find(g), inB = after.calls.find(g);
        const std::vector<Change> changes =
            compare(inA == before.calls.end() ? kNone : inA->second, inB == after.calls.end() ? kNone : inB->second);
        if (changes.empty()) continue;
        differ = true;
        long added = 0, removed = 0, changed = 0;
        std::string lines, added_, removed_, changed_;
        for (const Change& c : changes) {
            if (c.kind == Change::Added) {
                ++added;
                lines += "  added: " + c.to + "\n";
                added_ += (added_.empty() ? "" : ", ") + jsonString(c.to);
            } else if (c.kind == Change::Removed) {
                ++removed;
                lines += "  removed: " + c.from + "\n";
                removed_ += (removed_.empty() ? "" : ", ") + jsonString(c.from);
            } else {
                ++changed;
                lines += "  changed: " + c.from + " -> " + c.to + "\n";
                changed_ += std::string(changed_.empty() ? "" : ", ") + "{\"from\": " + jsonString(c.from) +
                            ", \"to\": " + jsonString(c.to) + "}";
            }
        }
        std::string counts;
        // Kinds that did not occur are left out, as in '2 removed, 1 changed'.
        for (const auto& [n, word] : {std::pair<long, const char*>{removed, "removed"}, {added, "added"}, {changed, "changed"}})
            if (n > 0) counts += (counts.empty() ? "" : ", ") + std::to_string(n) + " " + word;
        text += groupName(g) + ": " + counts + "\n" + lines;
        json += std::string(json.empty() ? "\n  " : ",\n  ") + "{\"id\": " + (g.hasId ? jsonString(g.id) : "null") +
                ", \"removed\": [" + removed_ + "], \"added\": [" + added_ + "], \"changed\": [" + changed_ + "]}";
    }
    // The JSON form replaces the text and is printed even when nothing differs, with an empty ids
    // list; the text form is then empty.
    if (format == "json")
        text = "{\"same\": " + std::string(differ ? "false" : "true") + ", \"cursor\": {\"from\": " +
               jsonString(before.cursor) + ", \"to\": " + jsonString(after.cursor) + "}, \"ids\": [" + json +
               (json.empty() ? "" : "\n") + "]}\n";

    // Runs before the report is written, so a failed picture returns its own status and no report
    // is printed.
    if (parsed.has("image")) {
        const int pictured = writePicture(parsed.get("image"), a, b, options);
        if (pictured != kCommandGoesOn) return pictured;
    }
    Output out;
    if (!out.open("-", error)) return failure(error);
    out.write(text);
    if (!out.commit(error)) return failure(error);
    return differ ? kExitNegative : kExitSuccess;
}

}  // namespace zodraw

/*
 * Draws one text twice on separate recording hosts, once fed as a normal draw and once by a fresh
 * pull, and describes the first point where the results part. Each draw collects host calls, ids
 * and the cursor into one record, and the records are compared in that order.
 */
#include "support/feeding_difference.h"

#include <cstdint>
#include <vector>

#include "engine/xml_drawer.h"
#include "testkit/recording_host.h"

namespace zotest {

namespace {

struct Drawn {
    std::vector<std::string> lines;
    std::vector<std::string> ids;
    // Starts as a marker text, so a draw that never writes the cursor differs from one that sets
    // it to empty.
    std::string cursor = "cursor before the draw";
};

Drawn draw(const std::string& text, Feeding feeding, bool viewport) {
    Drawn drawn;
    IdNameTable idNames;
    zorecord::RecordingOptions options;
    options.viewport = viewport;
    zorecord::RecordingHost host(options);
    {
        XmlDrawer drawer(text.data(), static_cast<std::int32_t>(text.size()), PassOutput{idNames, drawn.cursor},
                         viewport ? static_cast<ZoGiCommonDraw*>(host.viewportDraw())
                                  : static_cast<ZoGiCommonDraw*>(host.worldDraw()));
        drawer.run(feeding);
    }
    // Markers count from 1 and the loop ends at the first one without an id, so ids[0] belongs to
    // marker 1.
    for (std::int64_t marker = 1; const char* id = idNames.find(marker); ++marker) drawn.ids.push_back(id);
    drawn.lines = host.lines();
    return drawn;
}

std::string firstDifference(const std::vector<std::string>& pushed, const std::vector<std::string>& pulled,
                            const char* what) {
    // Runs to the end of the longer list. With two pushed lines and three pulled ones, index 2
    // compares "(nothing)" with the third pulled line and reports it.
    for (std::size_t i = 0; i < pushed.size() || i < pulled.size(); ++i) {
        const std::string a = i < pushed.size() ? pushed[i] : "(nothing)";
        const std::string b = i < pulled.size() ? pulled[i] : "(nothing)";
        if (a != b) return std::string(what) + " " + std::to_string(i) + ": drawn \"" + a + "\", fresh \"" + b + "\"";
    }
    return "";
}

}  // namespace

std::string feedingDifference(const std::string& previous, const std::string& text) {
    for (const bool viewport : {false, true}) {
        // Repeated for each kind of draw, so the viewport round also follows previous and not the
        // text drawn in the world round.
        draw(previous, Feeding::AsDrawn, viewport);
        const Drawn pushed = draw(text, Feeding::AsDrawn, viewport);
        const Drawn pulled = draw(text, Feeding::FreshPull, viewport);
        const char* kind = viewport ? "viewport " : "world ";
        std::string difference = firstDifference(pushed.lines, pulled.lines, "host call");
        if (difference.empty()) difference = firstDifference(pushed.ids, pulled.ids, "id of marker index");
        if (difference.empty() && pushed.cursor != pulled.cursor)
            difference = "cursor: drawn \"" + pushed.cursor + "\", fresh \"" + pulled.cursor + "\"";
        if (!difference.empty()) return kind + difference;
    }
    return "";
}

}  // namespace zotest

// The text that `zodraw trace` prints for one draw of a drawable.
#pragma once

#include <string>

#include "drawable/ZoGiXmlDrawStream.h"
#include "host/recording/recording_host.h"

namespace zodraw {

// Draws drawable once on host and returns the trace: the host calls, then the
// cursor type, then every marker-to-id entry in increasing marker order.
inline std::string traceDraw(ZoGiXmlDrawStream& drawable, zorecord::RecordingHost& host) {
    host.draw(drawable);
    std::string out;
    for (const std::string& line : host.lines()) {
        out += line;
        out.push_back('\n');
    }
    out += "cursor " + zorecord::quoteText(drawable.getCursorType()) + "\n";
    // A pass hands out markers 1, 2, 3 ... and records each one, so the
    // table's keys are exactly 1..n.
    for (std::int64_t marker = 1;; ++marker) {
        const char* id = drawable.getIdNameByGsMarker(marker);
        if (id == nullptr) break;
        out += "id " + std::to_string(marker) + " " + zorecord::quoteText(id) + "\n";
    }
    return out;
}

}  // namespace zodraw

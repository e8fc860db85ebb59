/*
 * Draws a document through a drawable built anew for each call and returns what the host recorded,
 * either as separate lines or as one trace text. The text is set before the draw.
 */
#include "support/draw_helpers.h"


namespace zotest {

std::vector<std::string> drawLines(const std::string& document, zorecord::RecordingOptions options) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(document.c_str());
    zorecord::RecordingHost host(options);
    host.draw(drawable);
    return host.lines();
}

std::string traceText(const std::string& document, zorecord::RecordingOptions options) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(document.c_str());
    return zorecord::trace(drawable, options);
}

std::string inGraphics(const std::string& body) { return "<drawable><graphics>" + body + "</graphics></drawable>"; }

}  // namespace zotest

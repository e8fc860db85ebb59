#include "support/draw_helpers.h"

#include "tools/trace.h"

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
    zorecord::RecordingHost host(options);
    return zodraw::traceDraw(drawable, host);
}

std::string inGraphics(const std::string& body) { return "<drawable><graphics>" + body + "</graphics></drawable>"; }

ThreeDimensionalView::ThreeDimensionalView(bool on) : previous_(DidazOD::is3DView()) { DidazOD::setIs3DView(on); }
ThreeDimensionalView::~ThreeDimensionalView() { DidazOD::setIs3DView(previous_); }

}  // namespace zotest

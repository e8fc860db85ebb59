#include "engine/handlers/polyline.h"

#include "engine/handlers/vertices.h"
#include "values/value_parsers.h"
#include "engine/xml_drawer.h"
#include "host/zo_gi.h"

void ElementHandler_polyline::onStart(XmlDrawer&, const AttributeList& attributes) {
    // A true value closes the figure; a later value that is not true does not
    // reopen it (the same attribute may come twice under two prefixes).
    for (const Attribute attribute : attributes) {
        if (attribute.is("isClosed") && isTrue(attribute.valueBegin, attribute.length())) closed = true;
    }
}

HandlerPtr ElementHandler_polyline::createChild(XmlDrawer& drawer, const char* localName) {
    if (sameName(localName, "vertices")) return drawer.make<ElementHandler_vertices>(drawer);
    return nullptr;
}

void ElementHandler_polyline::onChildEnd(XmlDrawer& drawer, ElementHandler& child) {
    auto* vertices = childAs<ElementHandler_vertices>(child);
    if (vertices == nullptr) return;
    const std::vector<ZoGePoint3d>& points = vertices->points();
    const auto count = static_cast<std::int32_t>(points.size());
    if (count < 2) return;
    // A closed figure of two points is a segment: drawn open.
    if (closed && count != 2)
        drawer.currentGeometry()->drawPolygon(count, points.data());
    else
        drawer.currentGeometry()->drawPolyline(count, points.data(), nullptr, -1);
}

#include "engine/handlers/polyline.h"

#include "engine/handlers/vertices.h"
#include "values/value_parsers.h"
#include "engine/xml_drawer.h"
#include "host/zo_gi.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

void ElementHandler_polyline::onStart(XmlDrawer&, const AttributeList& attributes) {
    // A true value closes the figure; a later value that is not true does not
    // reopen it (the same attribute may come twice under two prefixes).
    for (const Attribute attribute : attributes) {
        if (attribute.is(attribute::isClosed) && isTrue(attribute.valueBegin, attribute.length())) closed = true;
    }
}

ElementHandler* ElementHandler_polyline::createChild(XmlDrawer& drawer, const char* localName) {
    if (!sameName(localName, element::vertices)) return nullptr;
    openVertices_ = drawer.make<ElementHandler_vertices>(drawer);
    return openVertices_;
}

void ElementHandler_polyline::onChildEnd(XmlDrawer& drawer, ElementHandler& child) {
    ElementHandler_vertices* vertices = openVertices_;
    openVertices_ = nullptr;
    if (&child != vertices) return;
    const std::vector<ZoGePoint3d>& points = vertices->points();
    const auto count = static_cast<std::int32_t>(points.size());
    if (count < 2) return;
    // A closed figure of two points is a segment: drawn open.
    if (closed && count != 2)
        drawer.currentGeometry()->drawPolygon(count, points.data());
    else
        drawer.currentGeometry()->drawPolyline(count, points.data(), nullptr, -1);
}

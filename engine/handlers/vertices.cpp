#include "engine/handlers/vertices.h"

#include "engine/handlers/vertex.h"
#include "engine/xml_drawer.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

ElementHandler_vertices::ElementHandler_vertices(XmlDrawer& drawer)
    : ElementHandler(IgnoresText{}), drawer_(drawer) {
    static_assert(std::is_final<ElementHandler_vertices>::value, "a derived class could take text");
    points_.swap(drawer.spareVertices());
}

ElementHandler_vertices::~ElementHandler_vertices() {
    // Clearing keeps the capacity, so the storage goes back empty but still roomy.
    points_.clear();
    // The larger buffer survives: capacity 500 replaces a spare of 0, while a smaller or equal one
    // is freed with this handler.
    if (points_.capacity() > drawer_.spareVertices().capacity()) drawer_.spareVertices().swap(points_);
}

ElementHandler* ElementHandler_vertices::createChild(XmlDrawer& drawer, const char* localName) {
    if (localName == drawer.vertexName() || sameName(localName, element::vertex)) return drawer.lend(vertex_);
    return nullptr;
}

void ElementHandler_vertices::onChildEnd(XmlDrawer&, ElementHandler& child) {
    // A vertex that did not read is left out; its neighbours still join up.
    if (&child == &vertex_ && vertex_.parsed()) points_.push_back(vertex_.point());
}

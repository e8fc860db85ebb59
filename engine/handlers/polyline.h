#pragma once

#include "engine/element_handler.h"

// "polyline": each "vertices" child is drawn on its own when it ends, as an
// open polyline or, with "isClosed" "true", as a polygon.
class ElementHandler_vertices;

class ElementHandler_polyline : public ElementHandler {
public:
    void onStart(XmlDrawer& drawer, const AttributeList& attributes) override;
    ElementHandler* createChild(XmlDrawer& drawer, const char* localName) override;
    void onChildEnd(XmlDrawer& drawer, ElementHandler& child) override;

private:
    bool closed = false;
    // The "vertices" child open now, as createChild made it.
    ElementHandler_vertices* openVertices_ = nullptr;
};

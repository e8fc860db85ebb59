#pragma once

#include "engine/element_handler.h"

// "drawable", the document element: hands its "cursor" to the owner and
// admits the "graphics" elements.
class ElementHandler_drawable : public ElementHandler {
public:
    void onStart(XmlDrawer& drawer, const AttributeList& attributes) override;
    ElementHandler* createChild(XmlDrawer& drawer, const char* localName) override;
};

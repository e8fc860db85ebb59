#pragma once

#include "engine/element_handler.h"

// "circle": drawn at its start tag from "center", "radius" and "normal".
class ElementHandler_circle : public ElementHandler {
public:
    void onStart(XmlDrawer& drawer, const AttributeList& attributes) override;
};

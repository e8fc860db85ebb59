#pragma once

#include "engine/element_handler.h"

// "line": a segment from "start" to "end", drawn at its start tag.
class ElementHandler_line : public ElementHandler {
public:
    void onStart(XmlDrawer& drawer, const AttributeList& attributes) override;
};

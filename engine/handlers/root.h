#pragma once

#include "engine/element_handler.h"

// The level above the document element: only "drawable" is accepted there.
class ElementHandler_root : public ElementHandler {
public:
    ElementHandler* createChild(XmlDrawer& drawer, const char* localName) override;
};

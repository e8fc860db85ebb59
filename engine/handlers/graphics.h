#pragma once

#include <cstdint>

#include "engine/element_handler.h"
#include "host/zo_cm.h"

// "graphics": applies colour, line type, line weight, fill and a selection
// marker for everything inside it, and puts back exactly what it replaced.
class ElementHandler_graphics : public ElementHandler {
public:
    ~ElementHandler_graphics() override;

    void onStart(XmlDrawer& drawer, const AttributeList& attributes) override;
    void onEnd(XmlDrawer& drawer) override;
    ElementHandler* createChild(XmlDrawer& drawer, const char* localName) override;

private:
    enum SavedFlag : unsigned {
        kSavedColor = 1u << 0,
        kSavedMarker = 1u << 1,
        kSavedLineType = 1u << 2,
        kSavedLineWeight = 1u << 3,
        kSavedFill = 1u << 4,
    };

    // True the first time the element changes a trait: only that first
    // change saves the value in force before the element.
    bool firstChange(SavedFlag flag);

    unsigned savedFlags = 0;
    ZoCmEntityColor savedColor;
    std::int32_t savedLineType = 0;
    std::int32_t savedLineWeight = 0;
    std::int32_t savedFill = 0;
    // Markers this element pushed (one per "id"; more only when the element
    // carries the id under several prefixes).
    std::int32_t markersPushed = 0;
};

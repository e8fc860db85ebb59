#pragma once

#include <cstdint>

#include "engine/element_handler.h"
#include "host/zo_ge.h"

class ElementHandler_oxyz;

// "matrix": collects the four components "origin", "xAxis", "yAxis" and
// "zAxis"; its parent reads them when it ends.
class ElementHandler_matrix3d final : public ElementHandler {
public:
    ElementHandler* createChild(XmlDrawer& drawer, const char* localName) override;
    void onChildEnd(XmlDrawer& drawer, ElementHandler& child) override;

    static constexpr std::int32_t kAllComponents = 0xF;
    bool isComplete() const { return componentMask == kAllComponents; }

    std::int32_t componentMask = 0;  // origin 1, xAxis 2, yAxis 4, zAxis 8
    ZoGePoint3d origin;
    ZoGeVector3d xAxis, yAxis, zAxis;

private:
    // The component open now, as createChild made it: the child that
    // onChildEnd sees.
    ElementHandler_oxyz* openPart_ = nullptr;
};

#include "engine/handlers/matrix3d.h"

#include "engine/handlers/oxyz.h"
#include "engine/xml_drawer.h"

namespace {
// Child names in component order.
const char* const kComponentNames[] = {"origin", "xAxis", "yAxis", "zAxis"};
}  // namespace

HandlerPtr ElementHandler_matrix3d::createChild(XmlDrawer& drawer, const char* localName) {
    for (std::int32_t component = 0; component < 4; ++component) {
        if (sameName(localName, kComponentNames[component]))
            return drawer.make<ElementHandler_oxyz>(component);
    }
    return nullptr;
}

void ElementHandler_matrix3d::onChildEnd(XmlDrawer&, ElementHandler& child) {
    auto* part = childAs<ElementHandler_oxyz>(child);
    if (part == nullptr || !part->parsed()) return;
    const ZoGePoint3d& p = part->point();
    const ZoGeVector3d asVector(p.x, p.y, p.z);
    switch (part->component()) {
        case 0: origin = p; break;
        case 1: xAxis = asVector; break;
        case 2: yAxis = asVector; break;
        case 3: zAxis = asVector; break;
        default: return;
    }
    componentMask |= 1 << part->component();
}

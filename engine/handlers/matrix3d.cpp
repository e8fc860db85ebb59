/*
 * Each component child is created with an index from 0 to 3, and its parsed point is filed under
 * that index when it ends.
 */
#include "engine/handlers/matrix3d.h"

#include "engine/handlers/oxyz.h"
#include "engine/xml_drawer.h"

HandlerPtr ElementHandler_matrix3d::createChild(XmlDrawer& drawer, const char* localName) {
    // In component order; each name compared against its literal, which
    // unrolls into a few byte compares.
    if (sameName(localName, "origin")) return drawer.make<ElementHandler_oxyz>(0);
    if (sameName(localName, "xAxis")) return drawer.make<ElementHandler_oxyz>(1);
    if (sameName(localName, "yAxis")) return drawer.make<ElementHandler_oxyz>(2);
    if (sameName(localName, "zAxis")) return drawer.make<ElementHandler_oxyz>(3);
    return nullptr;
}

void ElementHandler_matrix3d::onChildEnd(XmlDrawer&, ElementHandler& child) {
    auto* part = childAs<ElementHandler_oxyz>(child);
    // An unreadable component leaves its bit clear, so the matrix stays incomplete unless a
    // sibling of the same name reads.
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
    // Index 2 sets bit 4; all four give 1 + 2 + 4 + 8 = 15. A repeated component replaces the
    // value, not the mask.
    componentMask |= 1 << part->component();
}

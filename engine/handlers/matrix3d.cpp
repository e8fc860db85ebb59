#include "engine/handlers/matrix3d.h"

#include "engine/handlers/oxyz.h"
#include "engine/xml_drawer.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

ElementHandler* ElementHandler_matrix3d::createChild(XmlDrawer& drawer, const char* localName) {
    // In component order; each name compared against its literal, which
    // unrolls into a few byte compares.
    std::int32_t component;
    if (sameName(localName, element::origin))
        component = 0;
    else if (sameName(localName, element::xAxis))
        component = 1;
    else if (sameName(localName, element::yAxis))
        component = 2;
    else if (sameName(localName, element::zAxis))
        component = 3;
    else
        return nullptr;
    openPart_ = drawer.make<ElementHandler_oxyz>(component);
    return openPart_;
}

void ElementHandler_matrix3d::onChildEnd(XmlDrawer&, ElementHandler& child) {
    ElementHandler_oxyz* part = openPart_;
    openPart_ = nullptr;
    if (&child != part || !part->parsed()) return;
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

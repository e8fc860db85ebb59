#include "engine/handlers/root.h"

#include "engine/handlers/drawable.h"
#include "engine/xml_drawer.h"

ElementHandler* ElementHandler_root::createChild(XmlDrawer& drawer, const char* localName) {
    if (sameName(localName, "drawable")) return drawer.make<ElementHandler_drawable>();
    return nullptr;
}

#include "engine/handlers/root.h"

#include "engine/handlers/drawable.h"
#include "engine/xml_drawer.h"

HandlerPtr ElementHandler_root::createChild(XmlDrawer& drawer, const char* localName) {
    if (std::strcmp(localName, "drawable") == 0) return drawer.make<ElementHandler_drawable>();
    return nullptr;
}

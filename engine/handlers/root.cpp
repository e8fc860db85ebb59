#include "engine/handlers/root.h"

#include "engine/handlers/drawable.h"
#include "engine/xml_drawer.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

ElementHandler* ElementHandler_root::createChild(XmlDrawer& drawer, const char* localName) {
    if (sameName(localName, element::drawable)) return drawer.make<ElementHandler_drawable>();
    return nullptr;
}

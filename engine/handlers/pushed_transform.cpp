#include "engine/handlers/pushed_transform.h"

#include "engine/handlers/graphics.h"
#include "engine/xml_drawer.h"
#include "host/zo_gi.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

void PushedTransformHandler::onEnd(XmlDrawer& drawer) {
    // The sink is fetched anew for every pop.
    for (; pushCount > 0; --pushCount) drawer.currentGeometry()->popTransform();
}

ElementHandler* PushedTransformHandler::createChild(XmlDrawer& drawer, const char* localName) {
    if (pushCount > 0 && sameName(localName, element::graphics)) return drawer.make<ElementHandler_graphics>();
    return nullptr;
}

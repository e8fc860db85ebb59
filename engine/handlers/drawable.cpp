#include "engine/handlers/drawable.h"

#include "engine/handlers/graphics.h"
#include "engine/xml_drawer.h"

void ElementHandler_drawable::onStart(XmlDrawer& drawer, const AttributeList& attributes) {
    std::string& cursorType = drawer.output.cursorType;
    cursorType.clear();
    for (const Attribute attribute : attributes) {
        if (attribute.is("cursor")) cursorType = attribute.verbatimText();
    }
}

HandlerPtr ElementHandler_drawable::createChild(XmlDrawer& drawer, const char* localName) {
    if (sameName(localName, "graphics")) return drawer.make<ElementHandler_graphics>();
    return nullptr;
}

#include "engine/handlers/drawable.h"

#include "engine/handlers/graphics.h"
#include "engine/xml_drawer.h"
#include "vocabulary/ZoDrawVocabulary.h"

using namespace ZoDrawVocabulary;

void ElementHandler_drawable::onStart(XmlDrawer& drawer, const AttributeList& attributes) {
    // The last "cursor" attribute counts; none leaves the empty text (as
    // does running out of memory while reading one).
    drawer.setCursorType(std::string());
    std::string cursorType;
    for (const Attribute attribute : attributes) {
        if (attribute.is(attribute::cursor)) cursorType = attribute.verbatimText();
    }
    drawer.setCursorType(std::move(cursorType));
}

ElementHandler* ElementHandler_drawable::createChild(XmlDrawer& drawer, const char* localName) {
    if (sameName(localName, element::graphics)) return drawer.make<ElementHandler_graphics>();
    return nullptr;
}

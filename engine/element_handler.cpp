/*
 * Gives handlers default callbacks that do nothing and admit no child, so a derived class
 * overrides just what it needs.
 */
#include "engine/element_handler.h"

ElementHandler::~ElementHandler() = default;
void ElementHandler::onStart(XmlDrawer&, const AttributeList&) {}
void ElementHandler::onEnd(XmlDrawer&) {}
ElementHandler* ElementHandler::createChild(XmlDrawer&, const char*) { return nullptr; }
void ElementHandler::onChildEnd(XmlDrawer&, ElementHandler&) {}
void ElementHandler::onCharacters(XmlDrawer&, const char*, std::int32_t) {}

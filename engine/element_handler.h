// Base of the element handlers: one object per open element that is drawn.
#pragma once

#include <cstdint>

#include "values/attribute.h"

class XmlDrawer;

class ElementHandler {
public:
    virtual ~ElementHandler();

    virtual void onStart(XmlDrawer& drawer, const AttributeList& attributes);
    virtual void onEnd(XmlDrawer& drawer);
    // The child element's handler, which the drawer has just put on top of
    // its stack (XmlDrawer::make or lend), or null to skip the element with
    // its content.
    virtual ElementHandler* createChild(XmlDrawer& drawer, const char* localName);
    // Runs after the child's onEnd, while the child is still alive.
    virtual void onChildEnd(XmlDrawer& drawer, ElementHandler& child);
    virtual void onCharacters(XmlDrawer& drawer, const char* bytes, std::int32_t count);

    // False when the handler's class keeps the base onCharacters, which does
    // nothing: the drawer then skips the call, as it would for the white
    // space between the children of every such element.
    bool takesText() const { return takesText_; }

protected:
    ElementHandler() = default;
    // For a final class that does not override onCharacters (a class derived
    // from any other could take text).
    struct IgnoresText {};
    explicit ElementHandler(IgnoresText) : takesText_(false) {}

private:
    bool takesText_ = true;
};

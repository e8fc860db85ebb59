// Base of the element handlers: one object per open element that is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "values/attribute.h"

class XmlDrawer;

class ElementHandler;
using HandlerPtr = std::shared_ptr<ElementHandler>;

class ElementHandler {
public:
    virtual ~ElementHandler();

    virtual void onStart(XmlDrawer& drawer, const AttributeList& attributes);
    virtual void onEnd(XmlDrawer& drawer);
    // A handler for the child element, or null to skip it with its content.
    virtual HandlerPtr createChild(XmlDrawer& drawer, const char* localName);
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

// A handler that its parent keeps inside itself and lends to one child element
// after the other ("vertex" children of "vertices"): the parent is below the
// child on the drawer's stack, so it outlives every child it lends to. The
// pointer shares no ownership (shared_ptr's aliasing form with an empty
// owner), so pushing and popping it counts nothing and frees nothing.
inline HandlerPtr lentHandler(ElementHandler& handler) { return HandlerPtr(HandlerPtr(), &handler); }

// The child as a Handler when that is its dynamic type, else null: the
// checked downcast of onChildEnd. For a final class an equal type identity
// is exactly what dynamic_cast would accept, and comparing identities costs
// far less than dynamic_cast's walk through the class hierarchy, which a
// parent of many children (vertices of a polyline) pays once per child.
template <class Handler>
Handler* childAs(ElementHandler& child) {
    static_assert(std::is_final<Handler>::value, "only a final class has no other type to accept");
    return typeid(child) == typeid(Handler) ? static_cast<Handler*>(&child) : nullptr;
}

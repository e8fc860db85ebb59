// Base of the element handlers: one object per open element that is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

class XmlDrawer;

// True when the two zero-terminated names are equal, byte for byte. Inline,
// because dispatch compares names several times per element and most
// comparisons end at the first byte, before a call to strcmp would pay off.
template <class Name, typename std::enable_if<std::is_convertible<Name, const char*>::value &&
                                                  !std::is_array<Name>::value,
                                              int>::type = 0>
inline bool sameName(const char* a, Name name) {
    const char* b = name;
    for (; *a == *b; ++a, ++b) {
        if (*a == '\0') return true;
    }
    return false;
}

// The same against a string literal (chosen over the above for one): with
// the length known, the comparison unrolls into one compare with a constant
// per byte. It stops at the first difference, so it reads no further into a
// than its terminator.
template <std::size_t N>
inline bool sameName(const char* a, const char (&literal)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (a[i] != literal[i]) return false;
    }
    return true;
}

// One attribute as the parser delivers it: names zero-terminated, the value a
// span that is not zero-terminated.
struct Attribute {
    const char* localName;
    const char* valueBegin;
    const char* valueEnd;

    template <class Name>
    bool is(const Name& name) const {
        return sameName(localName, name);
    }
    // Length as a 32-bit signed difference, the form the value parsers take.
    std::int32_t length() const { return static_cast<std::int32_t>(valueEnd - valueBegin); }
    // The value as a text kept verbatim ("id", "cursor"): only the parser's
    // "&#38;" for an ampersand is turned back into "&".
    std::string verbatimText() const;
    // The same rule as a copier: writes the verbatim text of the size bytes
    // at text to destination (at most size bytes) and returns its length.
    static std::size_t copyVerbatim(char* destination, const char* text, std::size_t size);
};

// The parser's attribute array: five pointers per attribute (local name,
// prefix, namespace URI, value start, value end).
class AttributeList {
public:
    AttributeList(std::int32_t count, const unsigned char** raw) : count_(count), raw_(raw) {}

    std::int32_t count() const { return count_; }
    Attribute operator[](std::int32_t i) const {
        const unsigned char** a = raw_ + 5 * i;
        return Attribute{reinterpret_cast<const char*>(a[0]), reinterpret_cast<const char*>(a[3]),
                         reinterpret_cast<const char*>(a[4])};
    }

    class Iterator {
    public:
        Iterator(const AttributeList* list, std::int32_t i) : list_(list), i_(i) {}
        Attribute operator*() const { return (*list_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return i_ != other.i_; }

    private:
        const AttributeList* list_;
        std::int32_t i_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, raw_ ? count_ : 0); }

private:
    std::int32_t count_;
    const unsigned char** raw_;
};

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

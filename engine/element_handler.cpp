#include "engine/element_handler.h"

bool Attribute::equals(const char* text) const {
    const std::size_t n = std::strlen(text);
    return static_cast<std::size_t>(valueEnd - valueBegin) == n && std::memcmp(valueBegin, text, n) == 0;
}

std::string Attribute::verbatimText() const {
    static const char kAmpersandReference[] = "&#38;";
    const std::size_t referenceLength = sizeof kAmpersandReference - 1;
    std::string text;
    text.reserve(static_cast<std::size_t>(valueEnd - valueBegin));
    for (const char* p = valueBegin; p < valueEnd;) {
        if (*p == '&' && static_cast<std::size_t>(valueEnd - p) >= referenceLength &&
            std::memcmp(p, kAmpersandReference, referenceLength) == 0) {
            text.push_back('&');
            p += referenceLength;
        } else {
            text.push_back(*p++);
        }
    }
    return text;
}

ElementHandler::~ElementHandler() = default;
void ElementHandler::onStart(XmlDrawer&, const AttributeList&) {}
void ElementHandler::onEnd(XmlDrawer&) {}
HandlerPtr ElementHandler::createChild(XmlDrawer&, const char*) { return nullptr; }
void ElementHandler::onChildEnd(XmlDrawer&, ElementHandler&) {}
void ElementHandler::onCharacters(XmlDrawer&, const char*, std::int32_t) {}

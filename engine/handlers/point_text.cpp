#include "engine/handlers/point_text.h"

#include "engine/value_parsers.h"

void PointTextHandler::onCharacters(XmlDrawer&, const char* bytes, std::int32_t count) {
    text_.append(bytes, static_cast<std::size_t>(count));
}

void PointTextHandler::onEnd(XmlDrawer&) {
    // A document holds at most 2^31 - 1 bytes, so the text's length fits.
    parsed_ = parsePoint(point_, text_.data(), static_cast<std::int32_t>(text_.size()));
}

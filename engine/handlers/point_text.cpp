#include "engine/handlers/point_text.h"

#include <cstring>

#include "values/value_parsers.h"
#include "engine/xml_drawer.h"

void PointTextHandler::onStart(XmlDrawer&, const AttributeList&) {
    shortLength_ = 0;
    longText_.clear();
    parsed_ = false;
}

void PointTextHandler::onCharacters(XmlDrawer&, const char* bytes, std::int32_t count) {
    const auto n = static_cast<std::size_t>(count);
    if (longText_.empty() && n <= kShortText - shortLength_) {
        std::memcpy(shortText_ + shortLength_, bytes, n);
        shortLength_ += n;
        return;
    }
    if (longText_.empty()) longText_.assign(shortText_, shortLength_);
    longText_.append(bytes, n);
}

void PointTextHandler::onEnd(XmlDrawer& drawer) {
    // A document holds at most 2^31 - 1 bytes, so the text's length fits.
    if (longText_.empty()) {
        // Zero-terminated, the text is read where it is rather than copied
        // once more; the parser sees it exactly as the span up to its first
        // zero byte, which is how it reads a span too.
        shortText_[shortLength_] = '\0';
        parsed_ = parsePoint(point_, shortText_, -1, drawer.numbers());
    } else
        parsed_ = parsePoint(point_, longText_.data(), static_cast<std::int32_t>(longText_.size()),
                             drawer.numbers());
}

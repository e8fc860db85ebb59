/*
 * Copies an attribute value out of the parser's span, which has no terminator, into a string of
 * its own, undoing one escape on the way.
 */
#include "values/attribute.h"

#include <cstring>

namespace {
const char kAmpersandReference[] = "&#38;";
constexpr std::size_t kReferenceLength = sizeof kAmpersandReference - 1;
}  // namespace

std::size_t Attribute::copyVerbatim(char* destination, const char* text, std::size_t size) {
    const char* const end = text + size;
    char* out = destination;
    // Ids rarely hold an ampersand: whole runs without one are copied at once.
    for (const char* p = text; p < end;) {
        const auto* ampersand = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(end - p)));
        const char* runEnd = ampersand != nullptr ? ampersand : end;
        std::memcpy(out, p, static_cast<std::size_t>(runEnd - p));
        out += runEnd - p;
        p = runEnd;
        if (p == end) break;
        // The length test comes first so that memcmp stays inside the span. With "a&#38;b", 7
        // bytes become the 3 of "a&b"; a lone or cut-off "&" is copied as it stands.
        if (static_cast<std::size_t>(end - p) >= kReferenceLength &&
            std::memcmp(p, kAmpersandReference, kReferenceLength) == 0) {
            *out++ = '&';
            p += kReferenceLength;
        } else {
            *out++ = *p++;
        }
    }
    return static_cast<std::size_t>(out - destination);
}

std::string Attribute::verbatimText() const {
    std::string text(static_cast<std::size_t>(valueEnd - valueBegin), '\0');
    // Decoding never lengthens the text, so a buffer of the raw size is enough.
    text.resize(copyVerbatim(&text[0], valueBegin, text.size()));
    return text;
}

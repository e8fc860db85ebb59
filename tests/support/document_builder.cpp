/*
 * Builds documents by plain joining: nested() makes the two tags from a name, and nestedTags()
 * repeats them count times on either side of inner.
 */
#include "support/document_builder.h"

namespace zotest {

std::string repeated(const std::string& text, int count) {
    std::string out;
    // A negative count cast to size_t would ask for a huge reservation.
    out.reserve(text.size() * static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

std::string nestedTags(int count, const std::string& open, const std::string& close, const std::string& inner) {
    return repeated(open, count) + inner + repeated(close, count);
}

std::string nested(int count, const std::string& name, const std::string& inner) {
    return nestedTags(count, "<" + name + ">", "</" + name + ">", inner);
}

}  // namespace zotest

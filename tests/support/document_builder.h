// Documents built of repeated parts, for the tests of depth and size.
#pragma once

#include <string>

namespace zotest {

// text, count times over.
std::string repeated(const std::string& text, int count);

// count levels of the element name, inner inside the innermost.
std::string nested(int count, const std::string& name, const std::string& inner = "");

// The same with the tags given whole (attributes, prefixes, several
// elements per level).
std::string nestedTags(int count, const std::string& open, const std::string& close, const std::string& inner = "");

}  // namespace zotest

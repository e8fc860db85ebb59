// What the library makes of a value, told by the library's own value readers.
#pragma once

#include <string>
#include <vector>

namespace zodraw {
namespace check {

struct LibraryValue {
    bool known = false;   // the kind of value is one the library reads
    bool read = false;    // the library's reader took it
    bool finite = true;   // every number read is finite
    std::string shown;    // what was read, as messages show it ("#000F00", "1,2,3")
    double number = 0;    // the number read, for a single number
};

// kind is the schema's name for the value syntax: point, pointText, colour,
// number, integer, imageSide, boolean or lineTypeName; a line type read is
// shown as the keyword among `keywords` that the library reads the same.
LibraryValue libraryReads(const std::string& kind, const std::string& value,
                          const std::vector<std::string>& keywords = {});

// A number as messages show it: the shortest text that reads back the same.
std::string shownNumber(double value);

}  // namespace check
}  // namespace zodraw

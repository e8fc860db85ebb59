// The two ways the library can feed a text to libxml2, held against each
// other: a draw (a kept parser context, the text pushed whole) must draw
// exactly what libxml2's own memory parse with a fresh context draws.
#pragma once

#include <string>

namespace zotest {

// Draws previous the way a draw does (so that whatever it leaves in the
// kept parser context is there), then text both ways on the recording host,
// world and viewport. Returns "" when both draw the same host calls, ids and
// cursor, else a description of the first difference.
std::string feedingDifference(const std::string& previous, const std::string& text);

}  // namespace zotest

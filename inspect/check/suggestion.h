// "Did you mean": the known name closest to a mistyped one, for options,
// commands, element and attribute names and keywords alike.
#pragma once

#include <string>
#include <vector>

namespace zodraw {

// Names this many edits (or fewer) from a known one are taken for a typing
// slip; further off, a suggestion would more likely mislead than help.
constexpr std::size_t kSuggestionDistance = 2;

// The candidate closest to wrong (case and surrounding blanks aside), or
// nothing when none is within kSuggestionDistance edits.
std::string closest(const std::string& wrong, const std::vector<std::string>& candidates);

}  // namespace zodraw

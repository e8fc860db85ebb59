// JSON output: one way of writing a string for every command.
#pragma once

#include <string>

namespace zodraw {

// text in double quotes, with '"', '\' and control characters escaped.
std::string jsonString(const std::string& text);

}  // namespace zodraw

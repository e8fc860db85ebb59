// The tool's messages on standard error.
#pragma once

#include <string>

namespace zodraw {

// Prints "zodraw: error: COMMAND: MESSAGE" and "see 'zodraw COMMAND --help'",
// and returns kExitError.
int usageError(const std::string& command, const std::string& message);
// The same for a message that starts with "COMMAND: ".
int usageError(const std::string& message);
// Prints "zodraw: error: MESSAGE" and returns kExitError.
int failure(const std::string& message);
void warning(const std::string& message);

}  // namespace zodraw

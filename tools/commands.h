#pragma once

#include <string>
#include <vector>

namespace zodraw {

// Each command takes the arguments after its name and returns the exit status.
int runTrace(const std::vector<std::string>& args);
int runRender(const std::vector<std::string>& args);
int runPick(const std::vector<std::string>& args);
int runCheck(const std::vector<std::string>& args);
int runEncodeImage(const std::vector<std::string>& args);

// Prints "zodraw: error: MESSAGE" and returns 2.
int usageError(const std::string& message);
// Prints "zodraw: error: MESSAGE" and returns 1.
int failure(const std::string& message);
void warning(const std::string& message);

// Reads a whole file, or standard input for "-"; false when it cannot be read.
bool readInput(const std::string& path, std::string& contents);

}  // namespace zodraw

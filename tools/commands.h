#pragma once

#include <string>
#include <vector>

#include "tools/options.h"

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

// What parseCommandLine returns when the command goes on.
constexpr int kCommandGoesOn = -1;
// The start that every command with options shares: args parsed against
// defs and "--help". kCommandGoesOn with parsed filled in; otherwise the exit
// status to return: 0 once usage is printed for --help, 2 after the usage
// error "COMMAND: MESSAGE".
int parseCommandLine(const std::string& command, const std::vector<std::string>& args, std::vector<OptionDef> defs,
                     const char* usage, ParsedOptions& parsed);

// Reads a whole file, or standard input for "-"; false when it cannot be read.
bool readInput(const std::string& path, std::string& contents);

}  // namespace zodraw

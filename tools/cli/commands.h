#pragma once

#include <string>
#include <vector>

#include "tools/cli/input.h"
#include "tools/cli/messages.h"
#include "tools/cli/options.h"

namespace zodraw {

// One exit status rule for every command, so that scripts can tell a
// negative answer from a failure.
constexpr int kExitSuccess = 0;
constexpr int kExitNegative = 1;  // check found problems, pick found no id, diff found a difference
constexpr int kExitError = 2;     // a usage error, unreadable input or failed output

// Each command takes the arguments after its name and returns the exit status.
int runTrace(const std::vector<std::string>& args);
int runRender(const std::vector<std::string>& args);
int runPick(const std::vector<std::string>& args);
int runIds(const std::vector<std::string>& args);
int runCheck(const std::vector<std::string>& args);
int runEncodeImage(const std::vector<std::string>& args);
int runDiff(const std::vector<std::string>& args);
int runView(const std::vector<std::string>& args);

// How many problems `zodraw check` reports in document (for --strict).
long problemsIn(const std::string& document);
// The problems `zodraw check` reports in document, each as the line it
// prints for them under the name file (for render --watch).
std::vector<std::string> problemLines(const std::string& file, const std::string& document);
// After a command's output, --strict's verdict: kExitNegative, with a
// warning, when check finds problems in document; else status.
int strictVerdict(const std::string& input, const std::string& document, int status);

// What parseCommandLine returns when the command goes on.
constexpr int kCommandGoesOn = -1;
// The start that every command with options shares: args parsed against
// defs and "--help". kCommandGoesOn with parsed filled in; otherwise the exit
// status to return: 0 once usage is printed for --help, 2 after the usage
// error "COMMAND: MESSAGE".
int parseCommandLine(const std::string& command, const std::vector<std::string>& args, std::vector<OptionDef> defs,
                     const char* usage, ParsedOptions& parsed);

}  // namespace zodraw

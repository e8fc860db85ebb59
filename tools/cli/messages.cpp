// The tool's messages on standard error: "zodraw: error: ..." and
// "zodraw: warning: ...", in colour on a terminal.
#include "tools/cli/messages.h"

#include <cstdio>
#include <cstdlib>

#include "tools/cli/commands.h"
#include "tools/cli/terminal.h"

namespace zodraw {

namespace {

// "error:" and "warning:" stand out on a terminal, unless the user has
// asked for no colour (NO_COLOR set to anything).
bool colourMessages() {
    static const bool colour = std::getenv("NO_COLOR") == nullptr && standardErrorTakesColour();
    return colour;
}

void message(const char* kind, const char* colour, const std::string& text) {
    if (colourMessages())
        std::fprintf(stderr, "zodraw: \033[%sm%s:\033[0m %s\n", colour, kind, text.c_str());
    else
        std::fprintf(stderr, "zodraw: %s: %s\n", kind, text.c_str());
}

const char kErrorColour[] = "1;31";  // bold red
const char kWarningColour[] = "1;35";  // bold magenta

}  // namespace

int usageError(const std::string& command, const std::string& text) {
    message("error", kErrorColour, command + ": " + text);
    std::fprintf(stderr, "see 'zodraw %s --help'\n", command.c_str());
    return kExitError;
}

int usageError(const std::string& text) {
    // "COMMAND: what went wrong" names the command whose help to show.
    const std::size_t colon = text.find(": ");
    if (colon != std::string::npos && text.find(' ') > colon)
        return usageError(text.substr(0, colon), text.substr(colon + 2));
    message("error", kErrorColour, text);
    std::fputs("see 'zodraw --help'\n", stderr);
    return kExitError;
}

int failure(const std::string& text) {
    message("error", kErrorColour, text);
    return kExitError;
}

void warning(const std::string& text) { message("warning", kWarningColour, text); }

int strictVerdict(const std::string& input, const std::string& document, int status) {
    if (status != kExitSuccess) return status;
    const long problems = problemsIn(document);
    if (problems == 0) return status;
    warning(quotedInput(input) + ": zodraw check finds " + std::to_string(problems) +
            (problems == 1 ? " problem" : " problems") + " (--strict)");
    return kExitNegative;
}

}  // namespace zodraw

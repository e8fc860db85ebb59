/*
 * Holds what commands share around their real work: messages on standard error, the common start
 * of option parsing, and reading input. The message functions all print through one helper, and
 * those for errors also return the exit status, so that a command can report and return in one
 * statement. readInput prints no error itself but hands the text back for its caller to report.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "tools/commands.h"
#include "tools/terminal.h"

namespace zodraw {

namespace {

// "error:" and "warning:" stand out on a terminal, unless the user has
// asked for no colour (NO_COLOR set to anything).
bool colourMessages() {
    // Decided once, at the first message, and kept for the run. NO_COLOR is tested first, so when
    // it is set the terminal is not even asked.
    static const bool colour = std::getenv("NO_COLOR") == nullptr && standardErrorTakesColour();
    return colour;
}

void message(const char* kind, const char* colour, const std::string& text) {
    if (colourMessages())
        std::fprintf(stderr, "zodraw: \033[%sm%s:\033[0m %s\n", colour, kind, text.c_str());
    else
        std::fprintf(stderr, "zodraw: %s: %s\n", kind, text.c_str());
}

#if defined(_WIN32)
#define ZODRAW_END_OF_INPUT_KEYS "Ctrl-Z then Enter"
#else
#define ZODRAW_END_OF_INPUT_KEYS "Ctrl-D"
#endif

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
    // A command name holds no blank, so the first blank must come after the colon. "render: bad
    // size" has them at 7 and 6 and splits into "render" and "bad size"; "unknown command: x" has
    // a blank at 7, before its colon, and is printed whole.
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

int parseCommandLine(const std::string& command, const std::vector<std::string>& args, std::vector<OptionDef> defs,
                     const char* usage, ParsedOptions& parsed) {
    // Added to the local copy of the table, so no command has to list it.
    defs.push_back({0, "help", false});
    std::string error;
    // Parsing finishes before help is looked at, so a bad option beside "--help" gives the usage
    // error, not the usage text.
    if (!parseOptions(args, defs, parsed, error)) return usageError(command, error);
    if (parsed.has("help")) {
        std::fputs(usage, stdout);
        return kExitSuccess;
    }
    return kCommandGoesOn;
}

// contents is assigned only at the end, so a failed read leaves the caller's string untouched.
bool readInput(const std::string& path, std::string& contents, std::string& problem) {
    std::ostringstream buffer;
    if (path == "-") {
        // Someone typing at a terminal is told what the silence is waiting for.
        if (isTerminal(stdin))
            std::fputs("zodraw: reading standard input (" ZODRAW_END_OF_INPUT_KEYS " ends it)\n", stderr);
        buffer << std::cin.rdbuf();
        if (std::cin.bad()) {
            problem = "cannot read standard input";
            return false;
        }
    } else {
        std::error_code ec;
        // With ec the test does not throw; a missing path simply gives false and is reported when
        // opening fails.
        if (std::filesystem::is_directory(path, ec)) {
            problem = "cannot read '" + path + "': it is a directory";
            return false;
        }
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            problem = "cannot read '" + path + "'";
            return false;
        }
        // An empty file sets the fail state on buffer, not the bad state on file, so it reads
        // successfully as an empty string.
        buffer << file.rdbuf();
        if (file.bad()) {
            problem = "cannot read '" + path + "'";
            return false;
        }
    }
    contents = buffer.str();
    return true;
}

// For callers that need only success or failure; the message is dropped.
bool readInput(const std::string& path, std::string& contents) {
    std::string problem;
    return readInput(path, contents, problem);
}

}  // namespace zodraw

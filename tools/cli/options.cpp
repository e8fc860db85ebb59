/*
 * Turns a command's arguments into option values and plain arguments, according to the option
 * definitions the command supplies. parseCommandLine is the entry point for commands: it adds
 * --help, runs parseOptions and turns the outcome into an exit status or the signal to go on.
 * Values are stored as plain text, and a command converts numbers afterwards with the parse
 * helpers, which share one strict digit check.
 */
#include "tools/cli/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tools/cli/commands.h"
#include "inspect/check/suggestion.h"

namespace zodraw {

namespace {

// The result points into defs, so it is valid only while that vector lives unchanged.
const OptionDef* findLong(const std::vector<OptionDef>& defs, const std::string& name) {
    for (const OptionDef& def : defs)
        if (name == def.longName) return &def;
    return nullptr;
}

// A shortName of 0 marks an option that has only a long form.
const OptionDef* findShort(const std::vector<OptionDef>& defs, char name) {
    for (const OptionDef& def : defs)
        if (def.shortName != 0 && def.shortName == name) return &def;
    return nullptr;
}

bool parseWhole(const std::string& text, long& value) {
    // strtol would accept leading spaces and a sign, so " 5", "+5" and "-5" are refused
    // beforehand.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtol reports overflow through errno but does not clear it on success, so an old value
    // would look like a failure.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, const std::vector<OptionDef>& defs,
                  ParsedOptions& out, std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" counts as an argument, which readInput takes as standard input.
        if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            out.arguments.push_back(arg);
            continue;
        }
        if (arg == "--") {
            // The "--" itself is dropped; after it, "-q" is a plain argument.
            optionsEnded = true;
            continue;
        }
        const OptionDef* def = nullptr;
        std::string value;
        bool haveValue = false;
        if (arg[1] == '-') {
            const std::size_t equals = arg.find('=');
            // In "--format=json" the equals sign is at index 8, so 8 - 2 = 6 characters give
            // "format".
            const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            def = findLong(defs, name);
            if (def == nullptr) {
                std::vector<std::string> known;
                for (const OptionDef& d : defs) known.push_back(d.longName);
                const std::string best = closest(name, known);
                error = "unknown option '--" + name + "'" + (best.empty() ? "" : "; did you mean '--" + best + "'?");
                return false;
            }
            if (equals != std::string::npos) {
                if (!def->takesValue) {
                    error = "option '--" + name + "' takes no value";
                    return false;
                }
                value = arg.substr(equals + 1);
                // Set even for "--format=", whose empty value must not make the next argument be
                // consumed.
                haveValue = true;
            }
        } else {
            def = findShort(defs, arg[1]);
            if (def == nullptr) {
                // A negative number is an argument (pick coordinates are checked later).
                if (arg.find_first_not_of("0123456789", 1) == std::string::npos) {
                    out.arguments.push_back(arg);
                    continue;
                }
                error = std::string("unknown option '-") + arg[1] + "'";
                return false;
            }
            if (arg.size() > 2) {
                if (!def->takesValue) {
                    error = std::string("option '-") + arg[1] + "' takes no value";
                    return false;
                }
                // The rest of the argument is the value, so short flags cannot be bundled.
                value = arg.substr(2);
                haveValue = true;
            }
        }
        if (def->takesValue && !haveValue) {
            if (i + 1 >= args.size()) {
                error = std::string("option '--") + def->longName + "' needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like, even with a leading dash, and moves
            // i past it.
            value = args[++i];
        }
        // Keyed by the long name, so -q and --quiet share an entry. A repeated option keeps its
        // last value, and a flag stores an empty one.
        out.values[def->longName] = value;
    }
    return true;
}

bool parsePositive(const std::string& text, long max, long& value) {
    // On false, value may already hold an out-of-range number, so callers must check the result
    // first.
    return parseWhole(text, value) && value >= 1 && value <= max;
}

bool parseNonNegative(const std::string& text, long& value) { return parseWhole(text, value); }

int parseCommandLine(const std::string& command, const std::vector<std::string>& args, std::vector<OptionDef> defs,
                     const char* usage, ParsedOptions& parsed) {
    // defs is a copy, so the caller's list stays as it was.
    defs.push_back({0, "help", false});
    std::string error;
    // Parsing comes first, so a bad option beside --help still ends in the usage error.
    if (!parseOptions(args, defs, parsed, error)) return usageError(command, error);
    if (parsed.has("help")) {
        std::fputs(usage, stdout);
        return kExitSuccess;
    }
    return kCommandGoesOn;
}

}  // namespace zodraw

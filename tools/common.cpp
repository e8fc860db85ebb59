#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "tools/commands.h"

namespace zodraw {

int usageError(const std::string& message) {
    std::fprintf(stderr, "zodraw: error: %s\n", message.c_str());
    return 2;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "zodraw: error: %s\n", message.c_str());
    return 1;
}

void warning(const std::string& message) { std::fprintf(stderr, "zodraw: warning: %s\n", message.c_str()); }

int parseCommandLine(const std::string& command, const std::vector<std::string>& args, std::vector<OptionDef> defs,
                     const char* usage, ParsedOptions& parsed) {
    defs.push_back({0, "help", false});
    std::string error;
    if (!parseOptions(args, defs, parsed, error)) return usageError(command + ": " + error);
    if (parsed.has("help")) {
        std::fputs(usage, stdout);
        return 0;
    }
    return kCommandGoesOn;
}

bool readInput(const std::string& path, std::string& contents) {
    std::ostringstream buffer;
    if (path == "-") {
        buffer << std::cin.rdbuf();
        if (std::cin.bad()) return false;
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file) return false;
        buffer << file.rdbuf();
        if (file.bad()) return false;
    }
    contents = buffer.str();
    return true;
}

}  // namespace zodraw

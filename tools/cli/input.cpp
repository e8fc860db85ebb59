// Reading a document or an image: a whole file, or standard input for "-".
#include "tools/cli/input.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/cli/terminal.h"

// What ends typed input on the platform's terminal.
#if defined(_WIN32)
#define ZODRAW_END_OF_INPUT_KEYS "Ctrl-Z then Enter"
#else
#define ZODRAW_END_OF_INPUT_KEYS "Ctrl-D"
#endif

namespace zodraw {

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
        if (std::filesystem::is_directory(path, ec)) {
            problem = "cannot read '" + path + "': it is a directory";
            return false;
        }
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            problem = "cannot read '" + path + "'";
            return false;
        }
        buffer << file.rdbuf();
        if (file.bad()) {
            problem = "cannot read '" + path + "'";
            return false;
        }
    }
    contents = buffer.str();
    return true;
}

bool readInput(const std::string& path, std::string& contents) {
    std::string problem;
    return readInput(path, contents, problem);
}

}  // namespace zodraw

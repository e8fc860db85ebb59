/*
 * Implements the trace command: turns arguments into recording options and one input path, loads
 * that document into a drawable, and writes the text recorded from it to standard output.
 */
#include <cstdio>

#include "drawable/ZoGiXmlDrawStream.h"
#include "host/recording/recording_host.h"
#include "tools/commands.h"

namespace zodraw {

int runTrace(const std::vector<std::string>& args) {
    zorecord::RecordingOptions options;
    std::string path;
    // An empty argument also counts as a path, so path.empty() could not tell it from no path.
    bool havePath = false;
    for (const std::string& arg : args) {
        if (arg == "--viewport") {
            options.viewport = true;
        } else if (arg == "--3d") {
            options.view3d = true;
        } else if (arg == "--entity-traits") {
            options.entityTraitsOnly = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError("trace: unknown option '" + arg + "'");
        } else if (havePath) {
            return usageError("trace: more than one FILE");
        } else {
            // A lone "-" lands here too, because the option test asks for more than one character.
            path = arg;
            havePath = true;
        }
    }
    if (!havePath) return usageError("trace: no FILE given (use '-' for standard input)");

    std::string document;
    if (!readInput(path, document)) return usageError("cannot read '" + path + "'");

    ZoGiXmlDrawStream drawable;
    // The drawable stores text up to its first zero byte, as the host would.
    drawable.setXmlString(document.c_str());
    const std::string trace = zorecord::trace(drawable, options);
    std::fwrite(trace.data(), 1, trace.size(), stdout);
    return 0;
}

}  // namespace zodraw

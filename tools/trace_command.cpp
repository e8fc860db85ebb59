#include <cstdio>

#include "tools/commands.h"
#include "tools/trace.h"

namespace zodraw {

int runTrace(const std::vector<std::string>& args) {
    zorecord::RecordingOptions options;
    bool view3d = false;
    std::string path;
    bool havePath = false;
    for (const std::string& arg : args) {
        if (arg == "--viewport") {
            options.viewport = true;
        } else if (arg == "--3d") {
            view3d = true;
        } else if (arg == "--entity-traits") {
            options.entityTraitsOnly = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError("trace: unknown option '" + arg + "'");
        } else if (havePath) {
            return usageError("trace: more than one FILE");
        } else {
            path = arg;
            havePath = true;
        }
    }
    if (!havePath) return usageError("trace: no FILE given (use '-' for standard input)");

    std::string document;
    if (!readInput(path, document)) return usageError("cannot read '" + path + "'");

    DidazOD::setIs3DView(view3d);
    ZoGiXmlDrawStream drawable;
    // The drawable stores text up to its first zero byte, as the host would.
    drawable.setXmlString(document.c_str());
    zorecord::RecordingHost host(options);
    const std::string trace = traceDraw(drawable, host);
    std::fwrite(trace.data(), 1, trace.size(), stdout);
    return 0;
}

}  // namespace zodraw

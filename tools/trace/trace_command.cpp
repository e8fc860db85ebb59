#include <cstdio>

#include "drawable/ZoGiXmlDrawStream.h"
#include "host/recording/recording_host.h"
#include "tools/cli/commands.h"
#include "tools/cli/output.h"

namespace zodraw {

namespace {

const char kTraceUsage[] =
    "usage: zodraw trace [OPTIONS] [FILE]\n"
    "\n"
    "Draw FILE (or standard input for '-' or no FILE) once on a recording host\n"
    "and print every host call, the cursor type and the marker-to-id table.\n"
    "\n"
    "      --viewport       draw through a viewport draw instead of a world draw\n"
    "      --3d             the host reports a 3D view\n"
    "      --entity-traits  the draw context hands out plain entity traits only\n"
    "      --help           show this text\n";

}  // namespace

int runTrace(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    const int status = parseCommandLine(
        "trace", args, {{0, "viewport", false}, {0, "3d", false}, {0, "entity-traits", false}}, kTraceUsage, parsed);
    if (status != kCommandGoesOn) return status;
    if (parsed.arguments.size() > 1) return usageError("trace", "more than one FILE");
    const std::string path = parsed.arguments.empty() ? "-" : parsed.arguments.front();
    zorecord::RecordingOptions options;
    options.viewport = parsed.has("viewport");
    options.entityTraitsOnly = parsed.has("entity-traits");
    options.view3d = parsed.has("3d");

    std::string document, problem;
    if (!readInput(path, document, problem)) return failure(problem);

    ZoGiXmlDrawStream drawable;
    // The drawable stores text up to its first zero byte, as the host would.
    drawable.setXmlString(document.c_str());
    const std::string trace = zorecord::trace(drawable, options);
    Output out;
    std::string error;
    if (!out.open("-", error)) return failure(error);
    out.write(trace);
    if (!out.commit(error)) return failure(error);
    return kExitSuccess;
}

}  // namespace zodraw

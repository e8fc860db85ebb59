// zodraw: see what a drawing document draws, without the CAD host.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "tools/commands.h"

namespace {

const char kUsage[] =
    "usage: zodraw COMMAND [OPTIONS] [FILE]\n"
    "\n"
    "Commands:\n"
    "  trace [--viewport] [--3d] [--entity-traits] FILE\n"
    "      Draw FILE once on a recording host and print every host call, the\n"
    "      cursor type and the marker-to-id table. FILE '-' reads standard input.\n"
    "\n"
    "Options:\n"
    "  --help        show this text\n"
    "  -V, --version print the version\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string command = args.front();
    if (command == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "-V" || command == "--version") {
        std::printf("zodraw %s\n", ZODRAWSTREAM_VERSION_STRING);
        return 0;
    }
    args.erase(args.begin());
    if (command == "trace") return zodraw::runTrace(args);
    return zodraw::usageError("unknown command '" + command + "'");
}

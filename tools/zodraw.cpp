// zodraw: see, check and pick what a drawing document draws, without the CAD host.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "tools/commands.h"
#include "tools/terminal.h"

namespace {

const char kUsage[] =
    "usage: zodraw COMMAND [OPTIONS] [FILE]\n"
    "\n"
    "FILE '-' reads standard input, and so does leaving FILE out (trace\n"
    "alone wants it named). 'zodraw COMMAND --help' shows a command's options.\n"
    "\n"
    "Commands:\n"
    "  render [-o OUT] [-w W] [-h H] [-b COLOUR] [-f FORMAT] [--3d] [--viewport] FILE\n"
    "      Draw FILE through the cairo reference host into a PNG, SVG or PDF image.\n"
    "  check [--schema RNG] FILE\n"
    "      Validate FILE against the language's RELAX NG schema; one line per\n"
    "      problem as FILE:LINE: message.\n"
    "  pick [-w W] [-h H] [--3d] [--viewport] FILE X Y\n"
    "      Print the id drawn at pixel (X, Y) of the image that render draws.\n"
    "  encode-image [--position X,Y,Z] PNG\n"
    "      Print an <image> element holding the PNG file as Base64.\n"
    "  trace [--viewport] [--3d] [--entity-traits] FILE\n"
    "      Draw FILE once on a recording host and print every host call, the\n"
    "      cursor type and the marker-to-id table.\n"
    "\n"
    "Options:\n"
    "  --help         show this text\n"
    "  -V, --version  print the version\n"
    "\n"
    "Exit status: 0 on success, 1 when the work failed or check found problems,\n"
    "2 on a usage error.\n";

}  // namespace

int main(int argc, char** argv) {
    // Numbers in documents read the same on every machine: the user's locale
    // is never taken, whatever the environment says.
    std::setlocale(LC_ALL, "C");
    // Documents, images and traces pass byte for byte: no CR LF for LF, and
    // no end of input at a Ctrl-Z byte (Windows' text mode).
    zodraw::setBinaryMode(stdin);
    zodraw::setBinaryMode(stdout);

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
    if (command == "render") return zodraw::runRender(args);
    if (command == "check") return zodraw::runCheck(args);
    if (command == "pick") return zodraw::runPick(args);
    if (command == "encode-image") return zodraw::runEncodeImage(args);
    return zodraw::usageError("unknown command '" + command + "' (see zodraw --help)");
}

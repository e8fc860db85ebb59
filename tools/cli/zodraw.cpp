// zodraw: see, check and pick what a drawing document draws, without the CAD host.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "tools/cli/commands.h"
#include "tools/cli/output.h"
#include "inspect/check/suggestion.h"
#include "tools/cli/terminal.h"

namespace {

// Goes to standard output when asked for, and to standard error with status 2 when no command is
// given. The text is kept apart from the dispatch in runCommand, so a command added or renamed
// there has to be changed here by hand. The "view" entry appears only when ZODRAW_LIVE_VIEW is
// nonzero.
const char kUsage[] =
    "usage: zodraw COMMAND [OPTIONS] [FILE]\n"
    "\n"
    "FILE '-' reads standard input, and so does leaving FILE out.\n"
    "'zodraw COMMAND --help' shows a command's options.\n"
    "\n"
    "Commands:\n"
    "  render [-o OUT] [-w W] [-h H] [-b COLOUR] [-f FORMAT] [--highlight ID | --only ID]\n"
    "         [--watch] [--strict] [VIEW OPTIONS] FILE\n"
    "      Draw FILE through the cairo reference host into a PNG, SVG or PDF image.\n"
    "  pick [-w W] [-h H] [--aperture N] [--all] [--format text|json] [VIEW OPTIONS] FILE X Y\n"
    "      Print the id drawn at pixel (X, Y) of the image that render draws.\n"
    "  ids [-w W] [-h H] [--format text|json] [VIEW OPTIONS] FILE\n"
    "      List every id with its marker and its box, in world coordinates and\n"
    "      in the pixels of the image that render draws.\n"
    "  check [-q] [--schema RNG] [--format text|json] [--max-problems N] FILE...\n"
    "      Tell what the library will not draw as written in each FILE; one\n"
    "      line per problem as FILE:LINE:COLUMN: PATH (id 'ID'): message.\n"
    "  encode-image [--position X,Y,Z] PNG\n"
    "      Print an <image> element holding the PNG file as Base64.\n"
    "  trace [--viewport] [--3d] [--entity-traits] [--format text|json] [--strict] [FILE]\n"
    "      Draw FILE once on a recording host and print every host call, the\n"
    "      cursor type and the marker-to-id table.\n"
    "  diff [--format text|json] [--image OUT] A B\n"
    "      Tell what changes in the drawing from A to B: host calls removed,\n"
    "      added and changed, grouped by id.\n"
#if ZODRAW_LIVE_VIEW
    "  view [--port N] [--open] [--viewport] [--3d] [-b COLOUR] FILE...\n"
    "      Serve a live page on 127.0.0.1 that shows each FILE as render draws\n"
    "      it, with its ids and check's problems, following every save.\n"
#endif
    "\n"
    "VIEW OPTIONS (render, pick and ids): --3d, --viewport, --region X0,Y0,X1,Y1,\n"
    "--fit-id ID, --antialias none|default.\n"
    "\n"
    "'zodraw help COMMAND' is 'zodraw COMMAND --help'.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text\n"
    "  -V, --version  print the version\n"
    "\n"
    "Exit status: 0 on success; 1 for a negative answer (check found problems,\n"
    "pick found no id, diff found a difference, --strict found a problem);\n"
    "2 for an error (usage, unreadable input, failed output).\n";

// Picks the command by exact, case-sensitive name and hands back its exit status unchanged. The
// args here no longer hold the command name. "view" is dispatched whatever ZODRAW_LIVE_VIEW says;
// only the usage text and the suggestions below depend on it.
int runCommand(const std::string& command, const std::vector<std::string>& args) {
    if (command == "trace") return zodraw::runTrace(args);
    if (command == "render") return zodraw::runRender(args);
    if (command == "check") return zodraw::runCheck(args);
    if (command == "pick") return zodraw::runPick(args);
    if (command == "ids") return zodraw::runIds(args);
    if (command == "encode-image") return zodraw::runEncodeImage(args);
    if (command == "diff") return zodraw::runDiff(args);
    if (command == "view") return zodraw::runView(args);
    // The candidates repeat the names tested above, so a new command belongs in both places. An
    // empty result means there is no suggestion to make.
    const std::string best = zodraw::closest(command, {"render", "pick", "ids", "check", "encode-image", "trace", "diff",
#if ZODRAW_LIVE_VIEW
                                                       "view"
#endif
                                                      });
    // With "rendr" typed and "render" as best, the message reads: unknown command 'rendr'; did you
    // mean 'render'? "zodraw help rendr" ends here too.
    return zodraw::usageError("unknown command '" + command + "'" + (best.empty() ? "" : "; did you mean '" + best + "'?"));
}

}  // namespace

// Sets up the process-wide state first, then answers help and version itself or passes the rest to
// runCommand. Apart from the call without arguments, every path ends at the one check of standard
// output below.
int main(int argc, char** argv) {
    // Numbers in documents read the same on every machine: the user's locale
    // is never taken, whatever the environment says.
    std::setlocale(LC_ALL, "C");
    // Documents, images and traces pass byte for byte: no CR LF for LF, and
    // no end of input at a Ctrl-Z byte (Windows' text mode). Messages too,
    // so that scripts see the same bytes on every platform.
    zodraw::setBinaryMode(stdin);
    // Output::open hands out stdout as it is for "-" and relies on this having been done before
    // anything is printed.
    zodraw::setBinaryMode(stdout);
    zodraw::setBinaryMode(stderr);

    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // A copy, not a reference: args.erase below shifts the remaining arguments down, and a
    // reference would then name the first option instead of the command.
    const std::string command = args.front();
    int status = zodraw::kExitSuccess;
    // "-h" means help only in this first place; after a command such as render it is the height.
    // The size test also guarantees that args[1] exists in the next branch.
    if (command == "--help" || command == "-h" || (command == "help" && args.size() == 1)) {
        std::fputs(kUsage, stdout);
    } else if (command == "help") {
        // "zodraw help COMMAND" is "zodraw COMMAND --help".
        status = runCommand(args[1], {"--help"});
    } else if (command == "-V" || command == "--version") {
        std::printf("zodraw %s\n", ZODRAWSTREAM_VERSION_STRING);
    } else {
        // "render -w 10 a.xml" leaves "-w", "10", "a.xml" for the command.
        args.erase(args.begin());
        status = runCommand(command, args);
    }
    // Whatever a command printed must have arrived: a lost answer is an error.
    if (!zodraw::standardOutputIntact() && status != zodraw::kExitError)
        return zodraw::failure("cannot write standard output");
    // Reached when standard output was flushed whole, or when the status was already an error,
    // which is then not reported a second time.
    return status;
}

// zodraw view: a live page on the loopback address showing each FILE as
// render draws it, with its ids and check's problems, following every save.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <set>
#include <thread>

#include "tools/cli/commands.h"
#include "tools/live/browser.h"
#include "tools/live/documents.h"
#include "tools/live/live_limits.h"
#include "tools/live/page_server.h"
#include "tools/view/view.h"

namespace zodraw {

namespace {

// Turns the command line into settings for a page server, then runs that server on a second thread
// while the calling thread polls the files. Options and file names are checked before the port is
// bound, and the documents are refreshed once before the address is printed. The signal handler
// and the polling loop share one flag: once it is set, the loop ends, the server is stopped and
// its thread is joined, in that order.
const char kViewUsage[] =
    "usage: zodraw view [OPTIONS] FILE...\n"
    "\n"
    "Serve a page on this machine's loopback address (127.0.0.1 only) that shows\n"
    "each FILE as 'zodraw render' draws it, one tab per FILE, with the ids that\n"
    "'zodraw pick' and 'zodraw ids' report and the problems that 'zodraw check'\n"
    "finds. The page follows every save of a FILE; while a FILE cannot be read,\n"
    "is empty or is not well-formed XML, it keeps the last good drawing, greyed,\n"
    "and says why. The page's address is printed on standard output, with a line\n"
    "for each change seen; Ctrl-C ends the server. Nothing is ever written.\n"
    "\n"
    "      --port N           listen on port N (1 to 65535; default: a free port)\n"
    "      --open             open the page in the desktop's browser\n"
    "      --viewport         start with viewport draws instead of world draws\n"
    "      --3d               start with a 3D view (drawn isometrically)\n"
    "  -b, --background COLOUR  as for 'zodraw render' (default white)\n"
    "      --help             show this text\n"
    "\n"
    "Exit status: 0 after Ctrl-C; 2 for a usage error or a port that cannot be\n"
    "listened on.\n";

// Set by Ctrl-C (or a polite kill); the server ends at the next look.
volatile std::sig_atomic_t stopRequested = 0;
// Does no more than set a flag, since little else is allowed inside a signal handler; the loop in
// runView sees it, at the latest, after the sleep and refresh in progress.
extern "C" void onStopSignal(int) { stopRequested = 1; }

}  // namespace

int runView(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    int status = parseCommandLine(
        "view", args,
        {{0, "port", true}, {0, "open", false}, {0, "viewport", false}, {0, "3d", false}, {'b', "background", true}},
        kViewUsage, parsed);
    if (status != kCommandGoesOn) return status;
    // Stays 0 without --port, which stands for the free port that the usage text promises; the URL
    // below therefore takes its number from server.port(), not from here.
    long port = 0;
    if (parsed.has("port") && !parsePositive(parsed.get("port"), live::kMaxPort, port))
        return usageError("view", "--port takes a port number from 1 to " + std::to_string(live::kMaxPort) + ", not '" +
                                      parsed.get("port") + "'");
    live::Background background;
    if (parsed.has("background")) {
        double rgba[4];
        if (!readBackgroundColour(parsed.get("background"), rgba))
            return usageError("view", "cannot read the background colour '" + parsed.get("background") +
                                          "': give #RRGGBB, #RRGGBBAA, #RGB, #RGBA, none or one of " +
                                          backgroundColourNames());
        background = {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    if (parsed.arguments.empty()) return usageError("view", "no FILE to show");
    std::set<std::string> seen;
    for (const std::string& file : parsed.arguments) {
        if (file == "-") return usageError("view", "shows files as they change; standard input ('-') cannot be shown");
        if (!seen.insert(file).second) return usageError("view", "'" + file + "' is named twice");
    }
    live::Mode mode;
    mode.viewport = parsed.has("viewport");
    mode.threeDimensional = parsed.has("3d");

    live::Documents documents(parsed.arguments, background);
    live::PageServer server(documents, mode);
    std::string error;
    // Bound ahead of the refresh and the URL: a port that cannot be had ends the command before
    // either, and the URL needs the port really in use.
    if (!server.bind(port, error)) return failure("view: " + error);

    documents.refresh();
    const std::string url = "http://" + std::string(live::kLoopbackAddress) + ":" + std::to_string(server.port()) + "/";
    std::printf("zodraw view: %s (Ctrl-C ends)\n", url.c_str());
    // Standard output is buffered when it goes to a pipe or file, so without the flush a reader
    // there might not see the address while the server runs.
    std::fflush(stdout);
    if (parsed.has("open")) {
        std::string why;
        if (!live::openInBrowser(url, why)) warning("view: --open: " + why + "; open " + url + " yourself");
    }

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    std::thread serving([&server] { server.serve(); });
    while (!stopRequested) {
        std::this_thread::sleep_for(std::chrono::milliseconds(live::kPollMilliseconds));
        documents.refresh();
    }
    // stop() has to come before join(), which waits for serve() to return. The join in turn must
    // happen before this function ends, because the thread uses server by reference and destroying
    // a joinable std::thread terminates the program.
    server.stop();
    serving.join();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return kExitSuccess;
}

}  // namespace zodraw

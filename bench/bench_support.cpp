/*
 * Turns one executable's benchmark runs into a table of figures. run() takes its own flags out of
 * the command line, gives the rest to Google Benchmark, and lets the caller's registerAll fill two
 * lists: the library's benchmarks, through add, and gRatios, through addRatio. A reporter then
 * keeps one result per benchmark name, and figureRows looks those names up to compute each row.
 * The options must be parsed before registration, because add reads the smoke flag and callers may
 * build paths from the inputs directory.
 */
#include "bench/bench_support.h"

#include "xml/xml_parser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#if defined(_WIN32)
#include <io.h>
#define ZOBENCH_ISATTY(stream) _isatty(_fileno(stream))
#else
#include <unistd.h>
#define ZOBENCH_ISATTY(stream) isatty(fileno(stream))
#endif

namespace zobench {
namespace {

Options gOptions;
// Rows come out in the order of registration. The benchmark names inside are resolved only after
// the runs, so addRatio may come before or after the matching add.
std::vector<Ratio> gRatios;

struct Result {
    double seconds = 0;  // real time per iteration
    // Taken from the same run as seconds. Rates such as bytes_per_second arrive here already
    // divided by time.
    benchmark::UserCounters counters;
};

// The console output as usual, and every result kept by name.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: the output of `make bench` is read in logs.
    KeepingReporter()
        : ConsoleReporter(ZOBENCH_ISATTY(stdout) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        // Aggregates such as mean or median are not RT_Iteration and are passed over; the test for
        // zero iterations protects the division below. A benchmark that failed leaves no entry,
        // which later drops the rows that need it.
        for (const Run& run : reports) {
            // Keyed by the registered name, without suffixes such as "/iterations:1".
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            // Of several repetitions the fastest counts: the others measured
            // the same code plus whatever else the machine was doing.
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto kept = results.find(run.run_name.function_name);
            // Repetitions of 5, 4 and 6 ms store 5, replace it with 4 and ignore 6. The counters
            // are replaced together with the time, so both describe one run.
            if (kept != results.end() && kept->second.seconds <= seconds) continue;
            results[run.run_name.function_name] = Result{seconds, run.counters};
        }
    }

    std::map<std::string, Result> results;
};

// An absent counter reads as 0, so callers that divide by the result test it for being above 0
// first.
double counterOf(const Result& result, const std::string& name) {
    auto found = result.counters.find(name);
    return found == result.counters.end() ? 0.0 : found->second.value;
}

// Keeps about three significant digits: 123.4 gives 123, 12.34 gives 12.3, 1.234 gives 1.23. The
// branch is chosen before rounding, so 99.97 prints as 100.0.
std::string format(double value) {
    char text[64];
    if (value >= 100)
        std::snprintf(text, sizeof text, "%.0f", value);
    else if (value >= 10)
        std::snprintf(text, sizeof text, "%.1f", value);
    else
        std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

const char* unitOf(Figure kind) {
    switch (kind) {
        case Figure::Rate: return " GB/s";
        case Figure::Nanos: return " ns";
        case Figure::MiB: return " MiB";
        // The remaining kinds are plain quotients. A new kind with a unit of its own needs a case
        // here, or it prints as a factor.
        default: return "×";
    }
}

// One Markdown row per figure whose measurements all exist (a peer whose
// package is missing is not built, so its figures drop out).
std::vector<std::string> figureRows(const std::map<std::string, Result>& results) {
    std::vector<std::string> rows;
    for (const Ratio& ratio : gRatios) {
        auto ours = results.find(ratio.ours);
        if (ours == results.end()) continue;
        double peerSeconds = 0, fastestSeconds = 0;
        const Result* firstPeer = nullptr;
        bool complete = true;
        // One absent peer drops the whole row, since a partial sum would make a wrong figure.
        for (const std::string& name : ratio.peers) {
            auto peer = results.find(name);
            if (peer == results.end()) {
                complete = false;
                break;
            }
            if (firstPeer == nullptr) firstPeer = &peer->second;
            peerSeconds += peer->second.seconds;
            // Zero stands for "no peer seen yet".
            if (fastestSeconds == 0 || peer->second.seconds < fastestSeconds) fastestSeconds = peer->second.seconds;
        }
        if (!complete) continue;

        double value = 0;
        // With ours at 2 s and peers at 3 s and 5 s, Speed is 8 / 2 = 4, Time 2 / 8 = 0.25 and
        // Fastest 2 / 3 = 0.67. Time and Fastest need at least one peer, as their divisor is
        // otherwise 0.
        switch (ratio.kind) {
            case Figure::Speed: value = peerSeconds / ours->second.seconds; break;
            case Figure::Time: value = ours->second.seconds / peerSeconds; break;
            case Figure::Fastest: value = ours->second.seconds / fastestSeconds; break;
            case Figure::Rate: value = counterOf(ours->second, "bytes_per_second") / 1e9; break;
            case Figure::Nanos: {
                const double perSecond = counterOf(ours->second, "items_per_second");
                // 2e8 items per second become 5 ns per item.
                value = perSecond > 0 ? 1e9 / perSecond : 0;
                break;
            }
            case Figure::MiB: value = counterOf(ours->second, ratio.counter); break;
            case Figure::Scaling: {
                if (ratio.peers.size() != 3) break;
                // at() cannot throw, because the loop above has found every peer. If ours grows
                // from 100 to 400 and the other from 100 to 300, the value is 4 / 3 = 1.33.
                const double base = counterOf(results.at(ratio.peers[0]), ratio.counter);
                const double other = counterOf(results.at(ratio.peers[1]), ratio.counter);
                const double otherBase = counterOf(results.at(ratio.peers[2]), ratio.counter);
                const double mine = counterOf(ours->second, ratio.counter);
                value = base > 0 && other > 0 && otherBase > 0 ? (mine / base) / (other / otherBase) : 0;
                break;
            }
            case Figure::Counter: {
                const double mine = counterOf(ours->second, ratio.counter);
                // Without a peer the divisor is 1, so the row shows the counter itself.
                const double below = firstPeer ? counterOf(*firstPeer, ratio.counter) : 1.0;
                value = below > 0 ? mine / below : 0;
                break;
            }
        }
        std::string target = "";
        std::string verdict = "";
        if (ratio.target > 0) {
            target = std::string(ratio.atLeast ? "≥ " : "≤ ") + format(ratio.target) + unitOf(ratio.kind);
            // Compares the unrounded value: 0.716 against a minimum of 0.72 prints as 0.72 and
            // still counts as missed.
            const bool met = ratio.atLeast ? value >= ratio.target : value <= ratio.target;
            verdict = met ? "met" : "**missed**";
        }
        rows.push_back("| " + ratio.figure + " | " + format(value) + unitOf(ratio.kind) + " | " + target + " | " +
                       verdict + " |");
    }
    return rows;
}

// Takes our own flags out of argv, leaving Google Benchmark's.
void parseOptions(int& argc, char** argv) {
    // Compacts argv in place, starting after the program name. kept never passes i, so no argument
    // is overwritten before it has been read.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--inputs=", 9) == 0)
            gOptions.inputs = arg + 9;
        else if (std::strcmp(arg, "--smoke") == 0)
            gOptions.smoke = true;
        else if (std::strncmp(arg, "--ratios=", 9) == 0)
            gOptions.ratiosFile = arg + 9;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

}  // namespace

const Options& options() { return gOptions; }

std::string readFile(const std::string& path) {
    // Opened at the end, so that tellg gives the size for a single allocation.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::string();
    const std::streamoff size = in.tellg();
    // An empty file gives the same result as an unreadable one, and input() below treats both as
    // missing.
    if (size <= 0) return std::string();
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(&text[0], size)) return std::string();
    return text;
}

const std::string& input(const std::string& name) {
    // A map does not move its elements when it grows, so references handed out earlier stay valid
    // while further files are read.
    static std::map<std::string, std::string> inputs;
    auto found = inputs.find(name);
    if (found != inputs.end()) return found->second;
    const std::string path = gOptions.inputs + "/" + name;
    std::string text = readFile(path);
    if (text.empty()) {
        std::fprintf(stderr, "missing benchmark input %s (run bench/make_inputs.py)\n", path.c_str());
        std::exit(2);
    }
    return inputs.emplace(name, std::move(text)).first->second;
}

benchmark::internal::Benchmark* add(const std::string& name, std::function<void(benchmark::State&)> fn) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
        name.c_str(), [fn](benchmark::State& state) { fn(state); });
    // Affects only the console output; the figures are computed from seconds.
    b->Unit(benchmark::kMicrosecond);
    if (gOptions.smoke) b->Iterations(1);
    return b;
}

void addRatio(std::string figure, Figure kind, std::string ours, std::vector<std::string> peers, double target,
              bool atLeast, std::string counter) {
    gRatios.push_back(Ratio{std::move(figure), kind,   std::move(ours),   std::move(peers),
                            target,            atLeast, std::move(counter)});
}

int run(int argc, char** argv, const std::function<void()>& registerAll) {
    // Must come before the check for unrecognized arguments, which would otherwise reject our own
    // flags and end the run with 1.
    parseOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();

    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::vector<std::string> rows = figureRows(reporter.results);
    std::printf("\n| figure | measured | target | |\n|---|---|---|---|\n");
    for (const std::string& row : rows) std::printf("%s\n", row.c_str());
    if (!gOptions.ratiosFile.empty()) {
        // Appends rows without the table header, so several executables can add to one file in
        // turn.
        std::ofstream out(gOptions.ratiosFile, std::ios::app);
        for (const std::string& row : rows) out << row << '\n';
    }
    return 0;
}

namespace {

void emptyStart(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                const xmlChar**) {}
void emptyEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void emptyCharacters(void*, const xmlChar*, int) {}

}  // namespace

// The same record as the pass's, with callbacks that do nothing; the floor
// is fed to libxml2 directly, not through the library's parser unit.
xmlSAXHandler floorHandler() { return saxCallbacks(emptyStart, emptyEnd, emptyCharacters); }

}  // namespace zobench

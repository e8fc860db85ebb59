// What every benchmark executable shares: its command line, its inputs, and
// the figures it derives from its runs, each a ratio of two measurements
// taken in the same run.
//
//   bench_x --inputs=DIR [--smoke] [--ratios=FILE] [Google Benchmark flags]
//
// --smoke runs every benchmark once, on small inputs (CI). --ratios appends
// the figures as Markdown table rows to FILE, for the one table `make bench`
// prints at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zobench {

struct Options {
    std::string inputs = ".";
    bool smoke = false;
    std::string ratiosFile;
};

const Options& options();

// The whole file; an empty result when it cannot be read.
std::string readFile(const std::string& path);
// A file from the inputs directory, read on first use and kept; aborts the
// executable with a message when it is missing, since every figure needs
// its input.
const std::string& input(const std::string& name);

// Registers fn under name; in a smoke run it runs exactly once.
benchmark::internal::Benchmark* add(const std::string& name, std::function<void(benchmark::State&)> fn);

// How a figure is computed from the per-iteration times (seconds) or the
// counters of named benchmarks.
enum class Figure {
    Speed,     // sum of the peers' times / our time: above 1 means we are faster
    Time,      // our time / sum of the peers' times: below 1 means we are faster
    Fastest,   // our time / the fastest peer's time
    Rate,      // our bytes_per_second counter, in GB/s (10^9 bytes)
    Nanos,     // our time per item (items_processed), in nanoseconds
    Counter,   // our counter `counter`, divided by the first peer's if there is one
    MiB,       // our counter `counter`, a size in MiB
    Scaling,   // (ours / peers[0]) / (peers[1] / peers[2]), of the counter `counter`:
               // how our scaling compares with another's
};

struct Ratio {
    std::string figure;               // what the row says
    Figure kind;
    std::string ours;                 // benchmark name
    std::vector<std::string> peers;   // benchmark names
    double target = 0;                // 0: no target
    bool atLeast = true;              // target is a minimum (else a maximum)
    std::string counter;              // Counter figures: the counter's name
};

void addRatio(std::string figure, Figure kind, std::string ours, std::vector<std::string> peers,
              double target = 0, bool atLeast = true, std::string counter = std::string());

// Parses the options, runs the registered benchmarks through a reporter
// that also keeps their results, then prints the figures (and appends them
// to --ratios). `registerAll` runs after the options are known.
int run(int argc, char** argv, const std::function<void()>& registerAll);

// Keeps the compiler from dropping a computation.
template <class T>
inline void keep(T&& value) {
    benchmark::DoNotOptimize(value);
}

// The parser record the pass hands to libxml2, with callbacks that do
// nothing: the floor a pass is measured against.
xmlSAXHandler floorHandler();

}  // namespace zobench

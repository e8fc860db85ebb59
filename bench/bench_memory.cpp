// Peak resident memory of one drawing pass, above what the process holds
// before it (the document's own bytes in the drawable included). Each
// measurement runs in a child process of its own, which loads the document,
// resets the kernel's high-water mark, draws once and reports.
//
// What the pass leaves behind on purpose, the marker-to-id table of the
// drawable (one entry per "id"), is measured separately from the heap in use
// after the pass, so that the transient peak can be told apart from it.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "drawable/ZoGiXmlDrawStream.h"
#include "host/recording/recording_host.h"

namespace {

// The allowance for the peak above the document: the parser's one copy of
// the text, a tenth for its own buffers, and 2 MiB for everything of fixed size.
constexpr double kCopyFactor = 1.1;
constexpr double kFixedAllowance = 2.0 * 1024 * 1024;

struct Report {
    long long documentBytes = 0;
    long long peakAboveBytes = 0;  // high-water mark during the pass minus the resident size before it
    long long retainedBytes = 0;   // heap still in use after the pass (the marker-to-id table)
    bool ok = false;
};

long long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::stoll(line.substr(n + 1));
    }
    return -1;
}

bool resetHighWaterMark() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

long long heapInUse() { return static_cast<long long>(mallinfo2().uordblks); }

// Runs in the child.
Report measure(const std::string& path) {
    Report report;
    ZoGiXmlDrawStream drawable;
    {
        std::string text = zobench::readFile(path);
        report.documentBytes = static_cast<long long>(text.size());
        drawable.setXmlString(text.c_str());
    }
    malloc_trim(0);
    if (!resetHighWaterMark()) return report;
    const long long before = statusKilobytes("VmRSS");
    const long long heapBefore = heapInUse();
    zorecord::NullHost host;
    host.draw(drawable);
    report.peakAboveBytes = (statusKilobytes("VmHWM") - before) * 1024;
    report.retainedBytes = heapInUse() - heapBefore;
    report.ok = before > 0;
    return report;
}

void peakMemory(benchmark::State& state, const std::string& path) {
    Report report;
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            const Report measured = measure(path);
            const ssize_t written = write(channel[1], &measured, sizeof measured);
            _exit(written == sizeof measured ? 0 : 1);
        }
        close(channel[1]);
        const ssize_t got = child > 0 ? read(channel[0], &report, sizeof report) : -1;
        close(channel[0]);
        int status = 0;
        if (child > 0) waitpid(child, &status, 0);
        if (got != sizeof report || !report.ok) {
            state.SkipWithError("the measuring child failed");
            return;
        }
    }
    const double document = static_cast<double>(report.documentBytes);
    const double allowance = kCopyFactor * document + kFixedAllowance;
    const double transient = static_cast<double>(report.peakAboveBytes - report.retainedBytes);
    state.counters["document_MB"] = document / 1e6;
    state.counters["peak_above_MB"] = static_cast<double>(report.peakAboveBytes) / 1e6;
    state.counters["id_table_MB"] = static_cast<double>(report.retainedBytes) / 1e6;
    state.counters["peak_per_allowance"] = static_cast<double>(report.peakAboveBytes) / allowance;
    state.counters["transient_per_allowance"] = transient / allowance;
    state.counters["transient_per_document"] = transient / document;
}

void registerAll() {
    using zobench::Figure;
    for (const char* name : {"geometry-1mb", "geometry-10mb", "geometry-100mb", "deep-10mb", "small-10mb"}) {
        const std::string path = zobench::options().inputs + "/" + name + ".xml";
        const std::string benchmarkName = std::string("peak_memory/") + name;
        zobench::add(benchmarkName, [path](benchmark::State& s) { peakMemory(s, path); })->Iterations(1)->Repetitions(1);
        zobench::addRatio(std::string("peak memory above the document / (1.1 × document + 2 MiB), ") + name,
                           Figure::Counter, benchmarkName, {}, 1.0, false, "peak_per_allowance");
        zobench::addRatio(std::string("same, without the id table the pass leaves, ") + name, Figure::Counter,
                           benchmarkName, {}, 1.0, false, "transient_per_allowance");
    }
}

}  // namespace

int main(int argc, char** argv) { return zobench::run(argc, argv, registerAll); }

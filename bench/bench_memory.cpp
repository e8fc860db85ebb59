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
#include "testkit/recording_host.h"

namespace {

// The allowance for the peak above the document, besides the marker-to-id
// table the pass leaves: the pass holds only its open elements, so what it
// needs should not grow with the document. The parser's own copy of the text
// still does (docs/performance.md says why it stays), and this row
// shows it.
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kTransientAllowanceMiB = 2.0;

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
    const double transient = static_cast<double>(report.peakAboveBytes - report.retainedBytes);
    state.counters["document_MB"] = document / 1e6;
    state.counters["peak_above_MiB"] = static_cast<double>(report.peakAboveBytes) / kMiB;
    state.counters["id_table_MiB"] = static_cast<double>(report.retainedBytes) / kMiB;
    state.counters["transient_MiB"] = transient / kMiB;
    state.counters["transient_per_document"] = transient / document;
}

void registerAll() {
    using zobench::Figure;
    for (const char* name : {"geometry-1mb", "geometry-10mb", "geometry-100mb", "nested-1mb", "nested-10mb",
                             "nested-100mb", "detail-1mb", "detail-10mb", "detail-100mb", "deep-10mb",
                             "small-10mb"}) {
        const std::string path = zobench::options().inputs + "/" + name + ".xml";
        const std::string benchmarkName = std::string("peak_memory/") + name;
        zobench::add(benchmarkName, [path](benchmark::State& s) { peakMemory(s, path); })->Iterations(1)->Repetitions(1);
        zobench::addRatio(std::string("peak memory above the document, less the id table the pass leaves, ") + name,
                          Figure::MiB, benchmarkName, {}, kTransientAllowanceMiB, false, "transient_MiB");
        zobench::addRatio(std::string("the id table the pass leaves, ") + name, Figure::MiB, benchmarkName, {}, 0,
                          true, "id_table_MiB");
    }
}

}  // namespace

int main(int argc, char** argv) { return zobench::run(argc, argv, registerAll); }

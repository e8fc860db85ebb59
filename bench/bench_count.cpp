// One drawing pass, or one parse with empty callbacks (the floor), over a
// document, for counting instructions under callgrind (`make bench-count`).
// Counts repeat to the instruction, where timings on a busy machine vary by a
// fifth; callgrind counts only inside the two functions named below.
//
//   bench_count FILE pass|floor
#include <libxml/parser.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_support.h"
#include "drawable/ZoGiXmlDrawStream.h"
#include "testkit/recording_host.h"

#if defined(_MSC_VER)
#define ZOBENCH_NOINLINE __declspec(noinline)
#else
#define ZOBENCH_NOINLINE __attribute__((noinline))
#endif

// Not inlined and not mangled, so that callgrind's --toggle-collect finds them.
extern "C" ZOBENCH_NOINLINE void zobenchCountedPass(zorecord::NullHost& host, ZoGiXmlDrawStream& drawable) {
    host.draw(drawable);
}

extern "C" ZOBENCH_NOINLINE int zobenchCountedFloor(const std::string& text) {
    // The same record as bench_pass's floor.
    xmlSAXHandler handler = zobench::floorHandler();
    return xmlSAXUserParseMemory(&handler, nullptr, text.data(), static_cast<int>(text.size()));
}

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "pass") != 0 && std::strcmp(argv[2], "floor") != 0)) {
        std::fprintf(stderr, "usage: bench_count FILE pass|floor\n");
        return 2;
    }
    const std::string text = zobench::readFile(argv[1]);
    if (text.empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    // Outside the counted calls: the parser's one-time set-up and the
    // drawable's copy of the text.
    xmlInitParser();
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(text.c_str());
    zorecord::NullHost host;
    if (argv[2][0] == 'p') {
        // A host draws a drawable again and again: the counted draw is the
        // second, which finds what the first one made (its parser context).
        host.draw(drawable);
        zobenchCountedPass(host, drawable);
    } else {
        zobenchCountedFloor(text);
    }
    return 0;
}

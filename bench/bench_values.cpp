// Time per value of the attribute parsers against the plain way: sscanf on a
// zero-terminated heap copy of the span. Values are drawn as documents write
// them and lie in one buffer, each followed by a quote as in the document, so
// that no span is zero-terminated.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "values/value_parsers.h"
#include "host/zo_cm.h"
#include "host/zo_ge.h"

namespace {

// Does not own its text; it points into the buffer of the Values that holds it.
struct Span {
    const char* text;
    std::int32_t length;
};

// The spans point into buffer, so it must stay unchanged as long as they are used. A copy's spans
// would still point into the source's buffer.
struct Values {
    std::string buffer;
    std::vector<Span> spans;
};

// How many values one iteration reads.
constexpr int kValuesPerSet = 4096;

std::string coordinate(std::mt19937& random) {
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    char text[64];
    // Of 20 equally likely kinds, 14 give three decimals (70%), 5 a whole number (25%) and 1 an
    // exponent (5%).
    const unsigned kind = random() % 20;
    if (kind < 14)
        std::snprintf(text, sizeof text, "%.3f", value(random));
    else if (kind < 19)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value(random)));
    else
        std::snprintf(text, sizeof text, "%.4e", value(random));
    return text;
}

// The fixed seed repeats the same set from run to run. All texts are joined before any pointer is
// taken, since appending could move the buffer.
template <class Make>
Values makeValues(unsigned seed, Make make) {
    std::mt19937 random(seed);
    std::vector<std::string> texts;
    for (int i = 0; i < kValuesPerSet; ++i) texts.push_back(make(random));
    Values values;
    for (const std::string& text : texts) values.buffer += text + "\" ";
    std::size_t at = 0;
    for (const std::string& text : texts) {
        values.spans.push_back(Span{nullptr, static_cast<std::int32_t>(text.size())});
        values.spans.back().text = values.buffer.data() + at;  // the buffer no longer grows
        // Skips the text and the quote and space after it: "12" followed by "3.500" gives spans at
        // 0 and 4.
        at += text.size() + 2;
    }
    return values;
}

// Filled by registerAll before any benchmark runs. Both sides of a comparison read the same set.
Values gPoints, gColors, gNumbers, gIntegers;

// What the parsers replaced: a heap copy with its terminator, then sscanf.
template <class Scan>
bool onCopy(const Span& span, Scan scan) {
    // The allocation, the copy and the delete all lie within the timed loop, as they belong to the
    // cost of the plain way.
    char* copy = new char[static_cast<std::size_t>(span.length) + 1];
    std::memcpy(copy, span.text, static_cast<std::size_t>(span.length));
    copy[span.length] = '\0';
    const bool ok = scan(copy);
    delete[] copy;
    return ok;
}

// One iteration reads the whole set, and each result goes through keep so that the reads are not
// optimized away.
template <class Read>
void eachValue(benchmark::State& state, const Values& values, Read read) {
    for (auto _ : state) {
        for (const Span& span : values.spans) zobench::keep(read(span));
    }
    // Counts values, not passes: 1000 iterations over 4096 spans are 4,096,000 items. The
    // items_per_second counter that comes of it feeds the Nanos figures.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.spans.size()));
}

void registerAll() {
    using zobench::Figure;
    // Points as drawings write them, in the plane: two coordinates and a zero.
    gPoints = makeValues(1, [](std::mt19937& r) { return coordinate(r) + "," + coordinate(r) + ",0"; });
    gColors = makeValues(2, [](std::mt19937& r) {
        char text[16];
        // The mask leaves 24 bits, so the text is always seven characters, padded with zeros: 0xAB
        // becomes #0000AB.
        std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(r() & 0xFFFFFF));
        return std::string(text);
    });
    gNumbers = makeValues(3, coordinate);
    gIntegers = makeValues(4, [](std::mt19937& r) { return std::to_string(static_cast<int>(r() % 200)); });

    zobench::add("value/point/ours", [](benchmark::State& s) {
        ZoGePoint3d p;
        eachValue(s, gPoints, [&p](const Span& v) { return parsePoint(p, v.text, v.length); });
    });
    zobench::add("value/point/sscanf", [](benchmark::State& s) {
        eachValue(s, gPoints, [](const Span& v) {
            return onCopy(v, [](const char* t) {
                double x, y, z;
                return std::sscanf(t, "%lf,%lf,%lf", &x, &y, &z) == 3;
            });
        });
    });
    zobench::add("value/color/ours", [](benchmark::State& s) {
        ZoCmEntityColor c;
        eachValue(s, gColors, [&c](const Span& v) { return parseColor(c, v.text, v.length); });
    });
    zobench::add("value/color/sscanf", [](benchmark::State& s) {
        eachValue(s, gColors, [](const Span& v) {
            return onCopy(v, [](const char* t) {
                unsigned n;
                // The second format is tried only if the first fails. The generated colors all
                // start with #, so here the first one matches.
                return std::sscanf(t, "#%x", &n) == 1 || std::sscanf(t, "0x%x", &n) == 1;
            });
        });
    });
    zobench::add("value/number/ours", [](benchmark::State& s) {
        double d = 0;
        eachValue(s, gNumbers, [&d](const Span& v) { return parseDouble(d, v.text, v.length); });
    });
    zobench::add("value/number/sscanf", [](benchmark::State& s) {
        eachValue(s, gNumbers, [](const Span& v) {
            return onCopy(v, [](const char* t) {
                double d;
                return std::sscanf(t, "%lf", &d) == 1;
            });
        });
    });
    zobench::add("value/integer/ours", [](benchmark::State& s) {
        std::int32_t n = 0;
        eachValue(s, gIntegers, [&n](const Span& v) { return parseInt(n, v.text, v.length); });
    });
    zobench::add("value/integer/sscanf", [](benchmark::State& s) {
        eachValue(s, gIntegers, [](const Span& v) {
            return onCopy(v, [](const char* t) {
                int n;
                return std::sscanf(t, "%d", &n) == 1;
            });
        });
    });
    // These names must equal the registered ones exactly, since a figure whose name finds no
    // result drops out without a message. The first row of each kind needs only our own run; the
    // second is above 1 where our parser is faster.
    for (const char* kind : {"point", "color", "number", "integer"}) {
        const std::string ours = std::string("value/") + kind + "/ours";
        const std::string peer = std::string("value/") + kind + "/sscanf";
        zobench::addRatio(std::string("ns per ") + kind, Figure::Nanos, ours, {});
        zobench::addRatio(std::string(kind) + " parser / sscanf on a copy", Figure::Speed, ours, {peer});
    }
}

}  // namespace

// registerAll is passed on, not called here, so the values are made only once the command line has
// been accepted.
int main(int argc, char** argv) { return zobench::run(argc, argv, registerAll); }

// Small drawables, as a CAD host draws them: thousands of documents of 100
// bytes to 4 KB (a wall, a door symbol, a marker, a column detail) drawn on
// every regen, on several threads. Per-draw time against libxml2 alone on the
// same bytes (a fresh context per parse, as libxml2's own memory parse makes,
// and one context kept and reset, the least a parser of these documents can
// cost), a regen over distinct drawables, heap calls per draw, the heap a
// drawable keeps between draws, and throughput on 1 to 8 threads.
//
// The documents are made here, the same bytes on every run.
#include <libxml/parser.h>

#include <zlib.h>

#if defined(__GLIBC__)
#  include <malloc.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/heap_calls.h"
#include "drawable/ZoGiXmlDrawStream.h"
#include "testkit/recording_host.h"

namespace {

// Six significant digits without trailing zeros, so 3.15 stays "3.15" and the text sizes stay near
// those named below. From a million on, and for very small values, %g switches to an exponent, as
// in "1e+06".
std::string n(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The drawings are flat: z is 0 throughout, so point(4.2, 0.24) gives "4.2,0.24,0".
std::string point(double x, double y) { return n(x) + "," + n(y) + ",0"; }

// About 130 bytes: a survey marker.
std::string marker(int i) {
    // The index goes into both the id and the centre, so each marker has its own bytes: marker(1)
    // is centred at "11,19,0".
    return "<drawable cursor='pick'><graphics id='mk" + std::to_string(i) + "' color='#ff8000'><circle center='" +
           point(10 + i, 20 - i) + "' radius='0.5'/></graphics></drawable>";
}

// About 600 bytes: a wall, its outline and two hatch lines.
std::string wall(int i) {
    // Moves each wall by 3 in x and 0.5 in y, so that walls of different index differ in nearly
    // all their numbers and not just in the id.
    const double x = i * 3.0, y = i * 0.5;
    std::string d = "<drawable cursor='wall'>\n<graphics id='wall-" + std::to_string(i) +
                    "' color='#404040' linetype='LineTypeSolid' lineweight='35'>\n"
                    "<polyline isClosed='true'><vertices>";
    // Offsets from the wall's own corner. The polyline is marked closed, so the first corner is
    // not repeated at the end.
    const double corners[][2] = {{0, 0}, {4.2, 0}, {4.2, 0.24}, {3.15, 0.24}, {3.15, 0.27}, {2.1, 0.27}, {2.1, 0.3},
                                 {0, 0.3}};
    for (const auto& c : corners) d += "<vertex>" + point(x + c[0], y + c[1]) + "</vertex>";
    d += "</vertices></polyline>\n<graphics linetype='Dashed' lineweight='13'>\n";
    d += "<line start='" + point(x, y + 0.12) + "' end='" + point(x + 4.2, y + 0.12) + "'/>\n";
    d += "<line start='" + point(x + 2.1, y) + "' end='" + point(x + 2.1, y + 0.24) + "'/>\n";
    d += "<line start='" + point(x + 3.15, y) + "' end='" + point(x + 3.15, y + 0.24) + "'/>\n";
    d += "</graphics>\n</graphics>\n</drawable>\n";
    return d;
}

// About 2 KB: a door symbol, its leaf, its swing and a label frame under a
// transform.
std::string door(int i) {
    // Only the transform's origin depends on x; the geometry below it is in local coordinates and
    // the same for every door.
    const double x = i * 1.5;
    std::string d = "<drawable cursor='door'>\n<graphics id='door-" + std::to_string(i) + "' color='#000080'>\n";
    d += "<transform><matrix><origin>" + point(x, 2) + "</origin><xAxis>1,0,0</xAxis><yAxis>0,1,0</yAxis>"
         "<zAxis>0,0,1</zAxis></matrix>\n<graphics lineweight='25'>\n";
    d += "<polyline isClosed='true'><vertices><vertex>0,0,0</vertex><vertex>0.9,0,0</vertex>"
         "<vertex>0.9,0.05,0</vertex><vertex>0,0.05,0</vertex></vertices></polyline>\n";
    d += "<polyline><vertices>";
    // 33 vertices along a quarter circle of radius 0.9: the angle goes from 0 to 32 * pi / 64, a
    // right angle. The cosine there is not exactly zero, so the last x is written as a tiny number
    // with an exponent, which the number reader has to handle too.
    for (int k = 0; k <= 32; ++k) {
        const double a = k * 3.14159265358979 / 64;
        d += "<vertex>" + point(0.9 * std::cos(a), 0.9 * std::sin(a)) + "</vertex>";
    }
    d += "</vertices></polyline>\n</graphics>\n";
    d += "<graphics id='door-" + std::to_string(i) + "-label' linetype='Dotted'>\n";
    for (int k = 0; k < 8; ++k)
        d += "<line start='" + point(0.2 + k * 0.1, 0.4) + "' end='" + point(0.2 + k * 0.1, 0.6) + "'/>\n";
    d += "<circle center='0.45,0.5,0' radius='0.18'/>\n</graphics>\n</transform>\n</graphics>\n</drawable>\n";
    return d;
}

// About 4 KB: a column detail, rebar circles and a grid of ties.
std::string column(int i) {
    std::string d = "<drawable cursor='column'>\n<graphics id='col-" + std::to_string(i) +
                    "' color='#808080' filled='false'>\n";
    d += "<polyline isClosed='true'><vertices><vertex>0,0,0</vertex><vertex>0.4,0,0</vertex>"
         "<vertex>0.4,0.4,0</vertex><vertex>0,0.4,0</vertex></vertices></polyline>\n";
    // Sixteen bars in a four by four grid: k % 4 picks the column and k / 4, an integer division,
    // the row. Bar 6 is in column 2 of row 1, at 0.25,0.15. Each bar has an id of its own, so one
    // column carries 17 ids.
    for (int k = 0; k < 16; ++k)
        d += "<graphics id='bar-" + std::to_string(i) + "-" + std::to_string(k) + "' color='#c00000'>"
             "<circle center='" + point(0.05 + (k % 4) * 0.1, 0.05 + (k / 4) * 0.1) + "' radius='0.0125'/></graphics>\n";
    d += "<graphics linetype='Short_Dash' lineweight='9'>\n";
    // Forty horizontal ties from y = 0 to y = 0.39, which supply most of the numbers in this
    // document.
    for (int k = 0; k < 40; ++k)
        d += "<line start='" + point(0.02, 0.01 * k) + "' end='" + point(0.38, 0.01 * k) + "'/>\n";
    d += "</graphics>\n</graphics>\n</drawable>\n";
    return d;
}

// A PNG file of width by height pixels (8-bit RGB, no filter), written by hand
// with zlib: the benchmarks need no image library of their own.
std::string pngFile(unsigned width, unsigned height, int seed) {
    // PNG stores its integers with the most significant byte first, whatever the machine's own
    // order: 16 becomes 00 00 00 10.
    auto be32 = [](std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<std::uint32_t>(data.size()));
        // The length field counts the data alone, but the checksum covers type and data together,
        // hence the joined body. An empty chunk such as IEND has length 0 and a checksum over its
        // four type letters.
        std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                   static_cast<uInt>(body.size()))));
    };
    std::string ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    // The explicit length is needed because the literal contains zero bytes, at the first of which
    // a plain conversion to std::string would stop.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    std::string raw;
    for (unsigned y = 0; y < height; ++y) {
        // Each row starts with its filter byte, 0 for none. A 16 by 16 image is therefore 16 * (1
        // + 48) = 784 bytes before compression.
        raw.push_back('\0');
        for (unsigned x = 0; x < width * 3; ++x) raw.push_back(static_cast<char>((x * 7 + y * 13 + seed) & 0xFF));
    }
    // compressBound gives the worst case, and compress replaces packedSize with the size it really
    // used. The string must be cut to that before it becomes a chunk, or IDAT would carry trailing
    // zero bytes.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

// A marker with a 16 by 16 pixel image.
std::string imageMarker(int i) {
    // The index seeds the pixel pattern, so images of neighbouring indices differ as well as their
    // ids.
    const std::string png = pngFile(16, 16, i);
    char* base64 = ZoEncodeBinaryToBase64(reinterpret_cast<const unsigned char*>(png.data()), png.size());
    std::string d = "<drawable><graphics id='img-" + std::to_string(i) + "'><image position='" + point(i, 0) +
                    "' srcWidth='16' srcHeight='16' uDir='1,0,0' vDir='0,1,0'>" + base64 +
                    "</image></graphics></drawable>";
    // The Base64 text has been copied into d by now; the buffer came from the library and goes
    // back through its own function.
    ZoFreeBuffer(base64);
    return d;
}

// One kind of small document. make must return the same text for the same index, since separate
// benchmarks build their input on their own and are then compared.
struct Kind {
    const char* name;
    std::string (*make)(int);
    double target;  // draw / fresh-context parse, at least
};

// The order matters: regenTexts takes the first four entries by index, so the kind with an image
// has to stay behind them.
const Kind kKinds[] = {
    {"marker-130b", marker, 1.0}, {"wall-600b", wall, 1.0},         {"door-2kb", door, 1.0},
    {"column-4kb", column, 0.8},  {"image-marker", imageMarker, 0.3},
};

// Every floor parse uses this one record, those on several threads included, so nothing may change
// it once the benchmarks run.
xmlSAXHandler gFloor = zobench::floorHandler();

int freshParse(const std::string& text) {
    return xmlSAXUserParseMemory(&gFloor, nullptr, text.data(), static_cast<int>(text.size()));
}

// One context kept and reset for every parse, the whole text pushed at once.
class ReusedContext {
public:
    // Created without any text; parse supplies it through the reset.
    ReusedContext() : context_(xmlCreatePushParserCtxt(&gFloor, nullptr, nullptr, 0, nullptr)) {}
    ~ReusedContext() { xmlFreeParserCtxt(context_); }
    // The destructor frees the context, so a copy would free it a second time.
    ReusedContext(const ReusedContext&) = delete;
    ReusedContext& operator=(const ReusedContext&) = delete;
    // The reset takes the first four bytes, from which libxml2 detects the encoding, and the chunk
    // call takes the rest: for 130 bytes, 4 and then 126. A text shorter than four bytes goes
    // wholly into the reset, and the chunk call gets length 0 and only ends the document.
    int parse(const std::string& text) {
        const int head = text.size() < 4 ? static_cast<int>(text.size()) : 4;
        xmlCtxtResetPush(context_, text.data(), head, nullptr, nullptr);
        // The final 1 says that no more text follows; without it the parser would keep waiting and
        // not finish the document.
        return xmlParseChunk(context_, text.data() + head, static_cast<int>(text.size()) - head, 1);
    }

private:
    xmlParserCtxtPtr context_;
};

std::vector<std::string> documents(const Kind& kind, int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(kind.make(i));
    return texts;
}

// The text is stored once, outside the loop, so the time per iteration is that of drawing alone.
// All per-kind timings use make(1), which puts draw and parse on the same bytes.
void perDraw(benchmark::State& state, const Kind& kind) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(kind.make(1).c_str());
    zorecord::NullHost host;
    for (auto _ : state) host.draw(drawable);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["bytes"] = static_cast<double>(drawable.xmlStringLength());
}

void perFreshParse(benchmark::State& state, const Kind& kind) {
    const std::string text = kind.make(1);
    for (auto _ : state) zobench::keep(freshParse(text));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void perReusedParse(benchmark::State& state, const Kind& kind) {
    const std::string text = kind.make(1);
    // The context lives outside the loop, so its creation is not timed; what remains is reset and
    // parse.
    ReusedContext context;
    for (auto _ : state) zobench::keep(context.parse(text));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// Heap calls and bytes of one draw, averaged over many draws of one drawable.
void heapPerDraw(benchmark::State& state, const Kind& kind) {
    if (!zobench::heap::available()) {
        state.SkipWithError("heap calls are counted only with the GNU C library, without sanitizers");
        return;
    }
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(kind.make(1).c_str());
    zorecord::NullHost host;
    host.draw(drawable);  // the first draw makes what later ones reuse
    std::uint64_t draws = 0;
    zobench::heap::Count total;
    for (auto _ : state) {
        // Counting is switched on around the draw alone, so allocations by the benchmark loop do
        // not enter the averages.
        zobench::heap::start();
        host.draw(drawable);
        const zobench::heap::Count count = zobench::heap::stop();
        total.calls += count.calls;
        total.bytes += count.bytes;
        ++draws;
    }
    state.counters["heap_calls_per_draw"] = static_cast<double>(total.calls) / static_cast<double>(draws);
    state.counters["heap_bytes_per_draw"] = static_cast<double>(total.bytes) / static_cast<double>(draws);
}

// A regen: every one of many distinct drawables drawn once.
constexpr int kRegenDrawables = 2000;

// Index i picks the kind and is also its argument, so no two texts are equal: 2,000 documents are
// 500 of each kind, and the 20 of a smoke run are five of each.
std::vector<std::string> regenTexts() {
    std::vector<std::string> texts;
    const int count = zobench::options().smoke ? 20 : kRegenDrawables;
    for (int i = 0; i < count; ++i) {
        const Kind& kind = kKinds[i % 4];  // the four kinds without images, mixed
        texts.push_back(kind.make(i));
    }
    return texts;
}

void regenDraw(benchmark::State& state) {
    // regenFresh builds its texts with the same call, so both sides of the regen row work on the
    // same documents.
    const std::vector<std::string> texts = regenTexts();
    std::vector<std::unique_ptr<ZoGiXmlDrawStream>> drawables;
    for (const std::string& text : texts) {
        drawables.emplace_back(new ZoGiXmlDrawStream);
        drawables.back()->setXmlString(text.c_str());
    }
    zorecord::NullHost host;
    for (auto _ : state)
        for (auto& drawable : drawables) host.draw(*drawable);
    // One iteration is a whole regen. Multiplying by the number of drawables turns the rate into
    // drawables per second, the unit regenFresh reports too.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * drawables.size()));
}

void regenFresh(benchmark::State& state) {
    const std::vector<std::string> texts = regenTexts();
    for (auto _ : state)
        for (const std::string& text : texts) zobench::keep(freshParse(text));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

// The heap a drawable keeps besides its text, once drawn: its share of the
// heap in use after many drawables of one kind were stored and drawn, less
// the bytes of their texts.
void keptPerDrawable(benchmark::State& state, const Kind& kind) {
#if defined(__GLIBC__)
    const int count = zobench::options().smoke ? 100 : 10000;
    double kept = 0;
    for (auto _ : state) {
        // Made before the first heap reading, so these strings are in both readings and cancel
        // out. The drawables' own copies are not, and are subtracted as textBytes.
        std::vector<std::string> texts = documents(kind, count);
        std::vector<ZoGiXmlDrawStream*> drawables;
        // Reserved before the first reading; otherwise the vector's growth would be counted as
        // heap the drawables keep.
        drawables.reserve(static_cast<std::size_t>(count));
        zorecord::NullHost host;
        // Draws a temporary drawable so that storage made by a first draw and kept for later ones
        // exists before the first reading and is not charged to the drawables measured.
        host.draw(*std::unique_ptr<ZoGiXmlDrawStream>(new ZoGiXmlDrawStream));  // the pass storage, once
        std::size_t textBytes = 0;
        // One byte more per text for the terminating NUL of the stored copy.
        for (const std::string& text : texts) textBytes += text.size() + 1;
        const auto before = static_cast<double>(mallinfo2().uordblks);
        for (const std::string& text : texts) {
            drawables.push_back(new ZoGiXmlDrawStream);
            drawables.back()->setXmlString(text.c_str());
            host.draw(*drawables.back());
        }
        const auto after = static_cast<double>(mallinfo2().uordblks);
        // The growth between the readings, less the texts, shared out evenly: if 100 drawables
        // with 60,100 bytes of text raise the heap by 160,100 bytes, each keeps 1,000.
        kept = (after - before - static_cast<double>(textBytes)) / count;
        // Deleted only after the second reading, since what they still hold is what is being
        // measured.
        for (ZoGiXmlDrawStream* drawable : drawables) delete drawable;
    }
    state.counters["kept_bytes_per_drawable"] = kept;
#else
    (void)kind;
    state.SkipWithError("measured with the GNU C library's mallinfo2");
#endif
}

// Each thread draws drawables of its own, over and over.
constexpr int kDrawablesPerThread = 250;

// Runs once in each thread. The thread index selects a range of walls, 0 to 249 for thread 0 and
// 250 to 499 for thread 1, so threads share neither a drawable nor a text.
void threadsDraw(benchmark::State& state) {
    std::vector<std::unique_ptr<ZoGiXmlDrawStream>> drawables;
    for (int i = 0; i < kDrawablesPerThread; ++i) {
        drawables.emplace_back(new ZoGiXmlDrawStream);
        drawables.back()->setXmlString(wall(state.thread_index() * kDrawablesPerThread + i).c_str());
    }
    zorecord::NullHost host;
    std::size_t next = 0;
    for (auto _ : state) {
        host.draw(*drawables[next]);
        // Wraps from the last drawable to the first with a comparison, which keeps a division out
        // of the timed loop.
        next = next + 1 == drawables.size() ? 0 : next + 1;
    }
    // Each thread reports its own iterations and the library adds them up, so the rate is that of
    // all threads together.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void threadsFresh(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < kDrawablesPerThread; ++i) texts.push_back(wall(state.thread_index() * kDrawablesPerThread + i));
    std::size_t next = 0;
    for (auto _ : state) {
        zobench::keep(freshParse(texts[next]));
        next = next + 1 == texts.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void threadsReused(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < kDrawablesPerThread; ++i) texts.push_back(wall(state.thread_index() * kDrawablesPerThread + i));
    // One context per thread, because a libxml2 parser context must not be used by two threads at
    // once.
    ReusedContext context;
    std::size_t next = 0;
    for (auto _ : state) {
        zobench::keep(context.parse(texts[next]));
        next = next + 1 == texts.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void registerAll() {
    using zobench::Figure;
    // Done here, on one thread, before the threaded benchmarks start: the parser's one-time set-up
    // should neither run in several threads nor fall into a timing.
    xmlInitParser();
    for (const Kind& kind : kKinds) {
        const std::string name = kind.name;
        // Points into the constant table, so the lambdas can hold it by value for the whole run.
        const Kind* k = &kind;
        zobench::add("small_draw/" + name, [k](benchmark::State& s) { perDraw(s, *k); });
        zobench::add("small_fresh/" + name, [k](benchmark::State& s) { perFreshParse(s, *k); });
        zobench::add("small_reused/" + name, [k](benchmark::State& s) { perReusedParse(s, *k); });
        zobench::add("small_heap/" + name, [k](benchmark::State& s) { heapPerDraw(s, *k); });
        // One iteration is enough, since it already averages over up to 10,000 drawables, and
        // repeating it would mostly cost time.
        zobench::add("small_kept/" + name, [k](benchmark::State& s) { keptPerDrawable(s, *k); })
            ->Iterations(1)
            ->Repetitions(1);
        zobench::addRatio("draw / fresh-context parse, " + name, Figure::Speed, "small_draw/" + name,
                          {"small_fresh/" + name}, kind.target);
        zobench::addRatio("draw / reused-context parse, " + name, Figure::Speed, "small_draw/" + name,
                          {"small_reused/" + name});
        zobench::addRatio("one draw, " + name, Figure::Nanos, "small_draw/" + name, {});
        // Only the wall gets a limit on heap calls, 10 per draw; the other kinds pass 0.
        zobench::addRatio("heap calls per draw, " + name, Figure::Counter, "small_heap/" + name, {},
                          name == "wall-600b" ? 10 : 0, false, "heap_calls_per_draw");
        zobench::addRatio("heap bytes per draw, " + name, Figure::Counter, "small_heap/" + name, {}, 0, false,
                          "heap_bytes_per_draw");
        // An upper limit: a drawn drawable should keep at most 1,024 bytes besides its text.
        zobench::addRatio("heap kept per drawable besides its text (bytes), " + name, Figure::Counter,
                          "small_kept/" + name, {}, 1024, false, "kept_bytes_per_drawable");
    }

    zobench::add("regen_draw", regenDraw);
    zobench::add("regen_fresh", regenFresh);
    zobench::addRatio("regen over 2,000 distinct drawables / fresh-context parses", Figure::Speed, "regen_draw",
                      {"regen_fresh"}, 0.7);

    for (const int threads : {1, 2, 4, 8}) {
        const std::string suffix = "/" + std::to_string(threads);
        // Real time makes the rate one of draws per second of wall clock, which is what should
        // rise with the number of threads. Processor time would not show that.
        zobench::add("threads_draw" + suffix, threadsDraw)->Threads(threads)->UseRealTime();
        zobench::add("threads_fresh" + suffix, threadsFresh)->Threads(threads)->UseRealTime();
        zobench::add("threads_reused" + suffix, threadsReused)->Threads(threads)->UseRealTime();
        // The single thread is the baseline that the rows below divide by, so it gets no rows of
        // its own.
        if (threads == 1) continue;
        // Eight threads should draw at least 5.6 times as much per second as one, 70 percent of
        // perfect scaling. The rows for 2 and 4 threads pass 0.
        const double target = threads == 8 ? 0.7 * 8 : 0;
        zobench::addRatio("draws per second, " + std::to_string(threads) + " threads / 1 thread", Figure::Counter,
                          "threads_draw" + suffix, {"threads_draw/1"}, target, true, "items_per_second");
        zobench::addRatio("fresh-context parses per second, " + std::to_string(threads) + " threads / 1 thread",
                          Figure::Counter, "threads_fresh" + suffix, {"threads_fresh/1"}, 0, true,
                          "items_per_second");
        zobench::addRatio("reused-context parses per second, " + std::to_string(threads) + " threads / 1 thread",
                          Figure::Counter, "threads_reused" + suffix, {"threads_reused/1"}, 0, true,
                          "items_per_second");
        // Sets the scaling of drawing against that of the bare parser, so that limits of the
        // machine affect both sides. If draws grow 5.6 times and parses 7 times, the figure is
        // 0.8, the target at eight threads. The order of the three names matters: the draw
        // baseline, then the parser at this thread count, then its baseline.
        zobench::addRatio("draw scaling / reused-context scaling, " + std::to_string(threads) + " threads",
                          Figure::Scaling, "threads_draw" + suffix,
                          {"threads_draw/1", "threads_reused" + suffix, "threads_reused/1"},
                          threads == 8 ? 0.8 : 0, true, "items_per_second");
    }
}

// bench_small --write-documents=DIR writes the documents drawn per draw to
// DIR/NAME.xml, for counting their instructions (bench_count) by hand.
bool writeDocuments(int argc, char** argv) {
    static const char kFlag[] = "--write-documents=";
    // sizeof counts the terminating NUL, so 1 is taken off to compare just the prefix. The flag
    // counts only as the sole argument; in all other cases the function returns false and the
    // benchmarks run as usual.
    if (argc != 2 || std::strncmp(argv[1], kFlag, sizeof kFlag - 1) != 0) return false;
    const std::string directory = argv[1] + sizeof kFlag - 1;
    for (const Kind& kind : kKinds) {
        const std::string path = directory + "/" + kind.name + ".xml";
        // Binary mode keeps line feeds as they are, so the file holds exactly the bytes that
        // perDraw stores. The directory must already exist, because fopen does not create it.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const std::string text = kind.make(1);
        // A file that cannot be opened or is written short ends the program with status 1, so a
        // partial set of documents does not look like success.
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::exit(1);
        std::fclose(file);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Tried first, because writing the documents replaces the benchmark run.
    if (writeDocuments(argc, argv)) return 0;
    return zobench::run(argc, argv, registerAll);
}

// Base64 decoding of text in 72-column lines and encoding into such lines,
// against memcpy of the same bytes, GLib's codec (which also reads and writes
// broken lines), and, on text without line feeds (which they cannot read),
// OpenSSL's block functions and modp_b64. Rates count the bytes read: text
// for decoding, data for encoding.
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "drawable/ZoGiXmlDrawStream.h"
#include "encoding/base64.h"

#if defined(ZODRAW_BENCH_HAVE_GLIB)
#include <glib.h>
#endif
#if defined(ZODRAW_BENCH_HAVE_OPENSSL)
#include <openssl/evp.h>
#endif
#if defined(ZODRAW_BENCH_HAVE_MODP)
#include <modp_b64.h>
#endif

namespace {

// One input size for all benchmarks: data, text and flatText hold the same bytes in three forms.
// The registered lambdas keep references to a Case, so it must stay at one address, unchanged,
// until the run ends.
struct Case {
    std::string label;                // "1MiB"
    std::vector<unsigned char> data;  // random bytes
    std::string text;                 // their Base64 in 72-column lines
    std::string flatText;             // the same without line feeds
};

std::unique_ptr<Case> makeCase(std::size_t size, const std::string& label) {
    auto c = std::make_unique<Case>();
    c->label = label;
    c->data.resize(size);
    // Seeded with the size, so a given size yields the same bytes, and so the same text, on every
    // run.
    std::mt19937_64 random(size);
    for (auto& byte : c->data) byte = static_cast<unsigned char>(random());
    // The result is read as a NUL-terminated string and belongs to the caller, who copies it and
    // releases it with delete[].
    char* text = ZoEncodeBinaryToBase64(c->data.data(), c->data.size());
    c->text = text;
    delete[] text;
    c->flatText = c->text;
    // remove moves the kept characters forward in one sweep and erase cuts the tail, which stays
    // linear even for the 64 MiB case.
    c->flatText.erase(std::remove(c->flatText.begin(), c->flatText.end(), '\n'), c->flatText.end());
    return c;
}

// Call this after the timing loop, when iterations() holds the full count. The product is the
// total over all iterations, from which the library derives bytes per second.
void setBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Room for any encoder's output: four characters per three bytes, a line
// break every 54 bytes or fewer, padding.
std::size_t encodedRoom(std::size_t size) { return size / 3 * 4 + size / 48 + 64; }

// Registers each decoder under a name ending in the size label, then adds rows that refer to those
// names, so a name and its use in a row must match exactly. The lambdas run after this function
// has returned: they may capture c by reference, but not the local strings.
void registerDecode(const Case& c) {
    using zobench::Figure;
    const std::string at = "/" + c.label;
    const std::string ours = "base64_decode/ours" + at;
    zobench::add(ours, [&c](benchmark::State& state) {
        // Four characters decode to at most three bytes, so a buffer as long as the text has room
        // to spare. It is allocated outside the loop and not timed.
        std::vector<unsigned char> out(c.text.size());
        for (auto _ : state) {
            // A new state for each iteration, so that no decode starts with what the previous one
            // left over.
            Base64DecodeState s;
            zobench::keep(decodeBlock(c.text.data(), c.text.size(), out.data(), s));
        }
        setBytes(state, c.text.size());
    });
    // This one times the allocation and release of the result as well, so its counterpart is
    // GLib's allocating call and not the step function.
    zobench::add("base64_decode/exported" + at, [&c](benchmark::State& state) {
        for (auto _ : state) {
            std::uint64_t length = 0;
            unsigned char* out = ZoDecodeBase64ToBinary(c.text.data(), c.text.size(), length);
            zobench::keep(out);
            delete[] out;
        }
        setBytes(state, c.text.size());
    });
    zobench::add("base64_decode/memcpy" + at, [&c](benchmark::State& state) {
        std::vector<char> out(c.text.size());
        for (auto _ : state) {
            std::memcpy(out.data(), c.text.data(), c.text.size());
            // Makes the compiler assume that the copied bytes are read, so it cannot drop the
            // memcpy, whose result nothing else uses.
            benchmark::ClobberMemory();
        }
        setBytes(state, c.text.size());
    });
    // The same decoder on text without line feeds, to set against the codecs that cannot read
    // them.
    const std::string oursFlat = "base64_decode/ours_no_line_feeds" + at;
    zobench::add(oursFlat, [&c](benchmark::State& state) {
        std::vector<unsigned char> out(c.flatText.size());
        for (auto _ : state) {
            Base64DecodeState s;
            zobench::keep(decodeBlock(c.flatText.data(), c.flatText.size(), out.data(), s));
        }
        setBytes(state, c.flatText.size());
    });
    // An empty peer list: this row reports the decoder's own rate, with 3.0 as its target, and not
    // a quotient.
    zobench::addRatio("Base64 decode with line feeds, " + c.label, Figure::Rate, ours, {}, 3.0);
    zobench::addRatio("Base64 decode / memcpy, " + c.label, Figure::Speed, ours, {"base64_decode/memcpy" + at});
#if defined(ZODRAW_BENCH_HAVE_GLIB)
    zobench::add("base64_decode/glib" + at, [&c](benchmark::State& state) {
        std::vector<unsigned char> out(c.text.size());
        for (auto _ : state) {
            // GLib carries a partial group between calls in step and save; both must be zero at
            // the start of a new text.
            gint step = 0;
            guint save = 0;
            zobench::keep(g_base64_decode_step(c.text.data(), c.text.size(), out.data(), &step, &save));
        }
        setBytes(state, c.text.size());
    });
    zobench::add("base64_decode/glib_allocating" + at, [&c](benchmark::State& state) {
        for (auto _ : state) {
            gsize length = 0;
            // g_base64_decode takes no length and finds the end by the terminating NUL, hence
            // c_str(). Its buffer comes from GLib's allocator and must go back through g_free.
            guchar* out = g_base64_decode(c.text.c_str(), &length);
            zobench::keep(out);
            g_free(out);
        }
        setBytes(state, c.text.size());
    });
    zobench::addRatio("Base64 decode / GLib g_base64_decode_step, " + c.label, Figure::Speed, ours,
                       {"base64_decode/glib" + at}, 3.0);
    zobench::addRatio("ZoDecodeBase64ToBinary / GLib g_base64_decode, " + c.label, Figure::Speed,
                       "base64_decode/exported" + at, {"base64_decode/glib_allocating" + at});
#endif
#if defined(ZODRAW_BENCH_HAVE_OPENSSL)
    zobench::add("base64_decode/openssl_no_line_feeds" + at, [&c](benchmark::State& state) {
        std::vector<unsigned char> out(c.flatText.size());
        for (auto _ : state) {
            // EVP_DecodeBlock writes three bytes for every four characters, padding included: 1
            // MiB of data is 1,398,104 characters and gives 1,048,578 bytes, two more than the
            // data. The buffer, as long as the text, holds them.
            zobench::keep(EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(c.flatText.data()),
                                          static_cast<int>(c.flatText.size())));
        }
        setBytes(state, c.flatText.size());
    });
    zobench::addRatio("Base64 decode, no line feeds / OpenSSL EVP_DecodeBlock, " + c.label, Figure::Speed,
                       oursFlat, {"base64_decode/openssl_no_line_feeds" + at});
#endif
#if defined(ZODRAW_BENCH_HAVE_MODP)
    zobench::add("base64_decode/modp_no_line_feeds" + at, [&c](benchmark::State& state) {
        std::vector<char> out(c.flatText.size());
        for (auto _ : state) zobench::keep(modp_b64_decode(out.data(), c.flatText.data(), c.flatText.size()));
        setBytes(state, c.flatText.size());
    });
    zobench::addRatio("Base64 decode, no line feeds / modp_b64_decode, " + c.label, Figure::Speed, oursFlat,
                       {"base64_decode/modp_no_line_feeds" + at});
#endif
}

// The counterpart of registerDecode, with the same naming scheme and the same need for c to
// outlive the run.
void registerEncode(const Case& c) {
    using zobench::Figure;
    const std::string at = "/" + c.label;
    const std::string ours = "base64_encode/ours" + at;
    // For 1 MiB this gives 1,398,100 + 21,845 + 64 = 1,420,009 characters, while the padded text
    // needs 1,398,104 and its line feeds fewer than 20,000. The lambdas capture the number by
    // value because this local is gone when they run.
    const std::size_t room = encodedRoom(c.data.size());
    zobench::add(ours, [&c, room](benchmark::State& state) {
        std::vector<char> out(room);
        for (auto _ : state) {
            Base64EncodeState s;
            const std::size_t written = encodeBlock(c.data.data(), c.data.size(), out.data(), s);
            // encodeEnd must get the same state and write right behind the block's output, since
            // it finishes what encodeBlock left pending. Without it the timing would cover an
            // incomplete text.
            zobench::keep(written + encodeEnd(out.data() + written, s));
        }
        setBytes(state, c.data.size());
    });
    zobench::add("base64_encode/exported" + at, [&c](benchmark::State& state) {
        for (auto _ : state) {
            char* out = ZoEncodeBinaryToBase64(c.data.data(), c.data.size());
            zobench::keep(out);
            delete[] out;
        }
        setBytes(state, c.data.size());
    });
    zobench::add("base64_encode/memcpy" + at, [&c](benchmark::State& state) {
        std::vector<unsigned char> out(c.data.size());
        for (auto _ : state) {
            std::memcpy(out.data(), c.data.data(), c.data.size());
            benchmark::ClobberMemory();
        }
        setBytes(state, c.data.size());
    });
    zobench::addRatio("Base64 encode, " + c.label, Figure::Rate, ours, {}, 2.5);
    zobench::addRatio("Base64 encode / memcpy, " + c.label, Figure::Speed, ours, {"base64_encode/memcpy" + at});
#if defined(ZODRAW_BENCH_HAVE_GLIB)
    zobench::add("base64_encode/glib" + at, [&c, room](benchmark::State& state) {
        std::vector<char> out(room);
        for (auto _ : state) {
            gint step = 0, save = 0;
            // GLib breaks its lines at 76 columns.
            const gsize written = g_base64_encode_step(c.data.data(), c.data.size(), TRUE, out.data(), &step, &save);
            // The close call writes the bytes still held in save, with padding and the last line
            // feed, so it belongs to the timed work as encodeEnd does above.
            zobench::keep(written + g_base64_encode_close(TRUE, out.data() + written, &step, &save));
        }
        setBytes(state, c.data.size());
    });
    zobench::addRatio("Base64 encode / GLib g_base64_encode_step, " + c.label, Figure::Speed, ours,
                       {"base64_encode/glib" + at});
#endif
#if defined(ZODRAW_BENCH_HAVE_OPENSSL)
    zobench::add("base64_encode/openssl_no_line_feeds" + at, [&c, room](benchmark::State& state) {
        std::vector<unsigned char> out(room);
        for (auto _ : state)
            zobench::keep(EVP_EncodeBlock(out.data(), c.data.data(), static_cast<int>(c.data.size())));
        setBytes(state, c.data.size());
    });
    zobench::addRatio("Base64 encode (with line feeds) / OpenSSL EVP_EncodeBlock (without), " + c.label,
                       Figure::Speed, ours, {"base64_encode/openssl_no_line_feeds" + at});
#endif
#if defined(ZODRAW_BENCH_HAVE_MODP)
    zobench::add("base64_encode/modp_no_line_feeds" + at, [&c, room](benchmark::State& state) {
        std::vector<char> out(room);
        for (auto _ : state)
            zobench::keep(modp_b64_encode(out.data(), reinterpret_cast<const char*>(c.data.data()), c.data.size()));
        setBytes(state, c.data.size());
    });
    zobench::addRatio("Base64 encode (with line feeds) / modp_b64_encode (without), " + c.label, Figure::Speed,
                       ours, {"base64_encode/modp_no_line_feeds" + at});
#endif
}

// Each Case sits behind a pointer, so its address stays the same when the vector grows, and the
// global keeps it alive while the benchmarks run.
std::vector<std::unique_ptr<Case>> gCases;

void registerAll() {
    if (zobench::options().smoke) {
        gCases.push_back(makeCase(64 * 1024, "64KiB"));
    } else {
        gCases.push_back(makeCase(1 << 20, "1MiB"));
        // 64 MiB of data is about 89.5 million characters without line feeds, which still fits the
        // int lengths that OpenSSL takes.
        gCases.push_back(makeCase(64 << 20, "64MiB"));
    }
    for (const auto& c : gCases) registerDecode(*c);
    for (const auto& c : gCases) registerEncode(*c);
}

}  // namespace

// registerAll reads zobench::options(), so it is handed to run as a callback and not called here.
int main(int argc, char** argv) { return zobench::run(argc, argv, registerAll); }

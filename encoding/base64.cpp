// Base64 codec. Both directions keep a byte-at-a-time state machine for the
// edges of a block and for anything irregular in the text, and a table-driven
// path for the long regular runs in between (whole groups of four alphabet
// characters, whole groups of three bytes). On x86 CPUs with SSSE3, decoding
// takes those runs 16 characters at a time. The fast paths produce exactly
// what the state machines would.
#include "encoding/base64.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

// The 16-character decoding path needs SSSE3, asked for at the first decode;
// the wide loads and stores need the byte order.
#include "platform/cpu_features.h"
#define ZODRAW_BASE64_SSSE3 ZODRAW_HAVE_SSSE3_PATHS

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr char kLineFeed = '\n';
constexpr int kLineCharacters = 4 * kBase64GroupsPerLine;
constexpr int kLineBytes = 3 * kBase64GroupsPerLine;

// Marks a byte outside the alphabet in the decoding tables; it lies above the
// 24 data bits that four characters assemble.
constexpr std::uint32_t kNotBase64 = 0x01000000u;

// Value of every alphabet character, kNotBase64 for all other bytes.
constexpr std::array<std::uint32_t, 256> makeDecodeValues() {
    std::array<std::uint32_t, 256> values{};
    for (auto& v : values) v = kNotBase64;
    for (std::uint32_t i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}
constexpr std::array<std::uint32_t, 256> kDecodeValues = makeDecodeValues();

// One table per position in a group of four: each holds the character's bits
// already placed where they land in the group's three bytes, taken as a
// little-endian 24-bit number, so that a group is four lookups ORed together.
enum class GroupPosition { first, second, third, fourth };
constexpr std::uint32_t placeBits(std::uint32_t v, GroupPosition position) {
    switch (position) {
        case GroupPosition::first: return v << 2;
        case GroupPosition::second: return (v >> 4) | ((v & 0x0F) << 12);
        case GroupPosition::third: return ((v >> 2) << 8) | ((v & 0x03) << 22);
        default: return v << 16;
    }
}
constexpr std::array<std::uint32_t, 256> makePlacedValues(GroupPosition position) {
    std::array<std::uint32_t, 256> values{};
    for (int c = 0; c < 256; ++c) {
        values[c] = kDecodeValues[c] == kNotBase64 ? kNotBase64 : placeBits(kDecodeValues[c], position);
    }
    return values;
}
constexpr std::array<std::uint32_t, 256> kDecode0 = makePlacedValues(GroupPosition::first);
constexpr std::array<std::uint32_t, 256> kDecode1 = makePlacedValues(GroupPosition::second);
constexpr std::array<std::uint32_t, 256> kDecode2 = makePlacedValues(GroupPosition::third);
constexpr std::array<std::uint32_t, 256> kDecode3 = makePlacedValues(GroupPosition::fourth);

// The two characters of every 12-bit value, the first in the low byte: a
// group of three bytes is two lookups.
constexpr std::array<std::uint16_t, 4096> makePairs() {
    std::array<std::uint16_t, 4096> pairs{};
    for (int i = 0; i < 4096; ++i) {
        pairs[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(kAlphabet[i >> 6]) |
                                              (static_cast<unsigned char>(kAlphabet[i & 63]) << 8));
    }
    return pairs;
}
constexpr std::array<std::uint16_t, 4096> kPairs = makePairs();

// Wide loads and stores of bytes in a fixed order (ZODRAW_LITTLE_ENDIAN
// from cpu_features.h).
#if defined(_MSC_VER)
#  define ZODRAW_BYTE_SWAP_64(x) _byteswap_uint64(x)
#else
#  define ZODRAW_BYTE_SWAP_64(x) __builtin_bswap64(x)
#endif

inline std::uint64_t loadBigEndian64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
#if ZODRAW_LITTLE_ENDIAN
    v = ZODRAW_BYTE_SWAP_64(v);
#endif
    return v;
}
template <typename Byte>
inline void storeLittleEndian64(Byte* p, std::uint64_t v) {
#if ZODRAW_LITTLE_ENDIAN
    std::memcpy(p, &v, 8);
#else
    for (int i = 0; i < 8; ++i) p[i] = static_cast<Byte>(static_cast<unsigned char>(v >> (8 * i)));
#endif
}
template <typename Byte>
inline void storeLittleEndian32(Byte* p, std::uint32_t v) {
#if ZODRAW_LITTLE_ENDIAN
    std::memcpy(p, &v, 4);
#else
    for (int i = 0; i < 4; ++i) p[i] = static_cast<Byte>(static_cast<unsigned char>(v >> (8 * i)));
#endif
}

inline std::uint32_t decodeGroup(const unsigned char* p) {
    return kDecode0[p[0]] | kDecode1[p[1]] | kDecode2[p[2]] | kDecode3[p[3]];
}

#if ZODRAW_BASE64_SSSE3

// Sixteen characters into their six-bit values, and a mask that is nonzero
// in every lane whose byte is outside the alphabet. The byte's low nibble
// picks the set of high nibbles that byte may not have (lo), its high nibble
// the bit that stands for that nibble (hi): they meet only outside the
// alphabet. The value is the byte plus an offset chosen by the high nibble,
// "/" apart (it shares its high nibble with "+").
struct Sixteen {
    __m128i values;
    __m128i bad;
};
ZODRAW_TARGET_SSSE3 inline Sixteen translate16(const unsigned char* p) {
    const __m128i lutLo = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                                        0x1B, 0x1B, 0x1B, 0x1A);
    const __m128i lutHi = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                        0x10, 0x10, 0x10, 0x10);
    const __m128i lutRoll = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hiNibbles = _mm_and_si128(_mm_srli_epi32(c, 4), nibble);
    const __m128i loNibbles = _mm_and_si128(c, nibble);
    const __m128i lo = _mm_shuffle_epi8(lutLo, loNibbles);
    const __m128i hi = _mm_shuffle_epi8(lutHi, hiNibbles);
    const __m128i isSlash = _mm_cmpeq_epi8(c, _mm_set1_epi8('/'));
    const __m128i roll = _mm_shuffle_epi8(lutRoll, _mm_add_epi8(isSlash, hiNibbles));
    return Sixteen{_mm_add_epi8(c, roll), _mm_and_si128(lo, hi)};
}

// The twelve bytes of sixteen six-bit values, stored as sixteen (the last
// four are zero scratch).
ZODRAW_TARGET_SSSE3 inline void store12(unsigned char* o, __m128i values) {
    // Pairs of characters into 12 bits, pairs of those into 24 bits.
    const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi32(0x01400140));
    const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
    const __m128i bytes =
        _mm_shuffle_epi8(groups, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), bytes);
}

ZODRAW_TARGET_SSSE3 inline bool allAlphabet(__m128i bad) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) == 0xFFFF;
}

// decodeGroups sixteen characters at a time. A line is five loads: four
// blocks, then the last sixteen characters (the first eight of which the
// fourth block also covered), whose bytes overwrite that block's scratch.
// The stores of a line reach 58 bytes past the output position with 72
// characters left to read, those of a block 16 with 16 left: as in
// decodeGroups, no more bytes have been written than characters read, so no
// store reaches past output + length.
ZODRAW_TARGET_SSSE3 void decodeGroupsSsse3(const unsigned char*& in, const unsigned char* end,
                                           unsigned char*& out) {
    static_assert(kLineCharacters == 72, "a line is four blocks of 16 and one overlapping block");
    constexpr int kLastBlock = kLineCharacters - 16;  // 56: a group boundary
    const unsigned char* p = in;
    unsigned char* o = out;
    while (end - p >= kLineCharacters) {
        const Sixteen a = translate16(p);
        const Sixteen b = translate16(p + 16);
        const Sixteen c = translate16(p + 32);
        const Sixteen d = translate16(p + 48);
        const Sixteen e = translate16(p + kLastBlock);
        const __m128i bad =
            _mm_or_si128(_mm_or_si128(_mm_or_si128(a.bad, b.bad), _mm_or_si128(c.bad, d.bad)), e.bad);
        if (!allAlphabet(bad)) break;
        store12(o, a.values);
        store12(o + 12, b.values);
        store12(o + 24, c.values);
        store12(o + 36, d.values);
        store12(o + kLastBlock / 4 * 3, e.values);
        p += kLineCharacters;
        o += kLineBytes;
        // The line feed that usually follows.
        if (p != end && kDecodeValues[*p] == kNotBase64) ++p;
    }
    // The rest of a short line, up to the block holding a stranger.
    while (end - p >= 16) {
        const Sixteen a = translate16(p);
        if (!allAlphabet(a.bad)) break;
        store12(o, a.values);
        p += 16;
        o += 12;
    }
    in = p;
    out = o;
}
#endif

// Decodes whole groups while every character of the group is in the alphabet;
// stops before the first group that is not. Only valid at step 0.
//
// The stores are wider than the bytes they complete (8 for 6, 4 for 3). That
// stays inside the output: no more bytes have been written than characters
// read, and at least as many characters as the store's width remain.
// With wide set (an SSSE3 CPU), whole lines and 16-character blocks go first
// through the SIMD path, and the rest as below.
inline void decodeGroups(const unsigned char*& in, const unsigned char* end, unsigned char*& out, bool wide) {
    const unsigned char* p = in;
    unsigned char* o = out;
#if ZODRAW_BASE64_SSSE3
    if (wide) decodeGroupsSsse3(p, end, o);
#endif
    // A line's worth of characters with one test at its end; the bytes stored
    // for a run that turns out to hold a stranger are stored again below.
    while (!wide && end - p >= kLineCharacters) {
        std::uint32_t bad = 0;
        const unsigned char* q = p;
        unsigned char* r = o;
        for (int i = 0; i < kLineCharacters / 8; ++i) {
            const std::uint32_t a = decodeGroup(q);
            const std::uint32_t b = decodeGroup(q + 4);
            bad |= a | b;
            storeLittleEndian64(r, std::uint64_t{a} | std::uint64_t{b} << 24);
            q += 8;
            r += 6;
        }
        if (bad & kNotBase64) break;
        p = q;
        o = r;
        // The line feed that usually follows.
        if (p != end && kDecodeValues[*p] == kNotBase64) ++p;
    }
    // Two groups per round: one test covers eight characters.
    while (end - p >= 8) {
        const std::uint32_t a = decodeGroup(p);
        const std::uint32_t b = decodeGroup(p + 4);
        if ((a | b) & kNotBase64) break;
        storeLittleEndian64(o, std::uint64_t{a} | std::uint64_t{b} << 24);
        p += 8;
        o += 6;
    }
    if (end - p >= 4) {
        const std::uint32_t a = decodeGroup(p);
        if (!(a & kNotBase64)) {
            storeLittleEndian32(o, a);
            p += 4;
            o += 3;
        }
    }
    in = p;
    out = o;
}

// Whether decodeGroups may take the SIMD path on this CPU.
bool cpuDecodesWide() {
#if ZODRAW_BASE64_SSSE3
    return cpuHasSsse3();
#else
    return false;
#endif
}

// Set by setBase64DecodePath (the tests) only.
std::atomic<bool> g_scalarDecoding{false};

// Four characters of the three bytes in the top 24 bits of v.
inline std::uint64_t encodeBits24(std::uint32_t v) {
    return std::uint64_t{kPairs[v >> 20]} | std::uint64_t{kPairs[(v >> 8) & 0xFFF]} << 16;
}

inline void encodeGroup(const unsigned char* in, char* out) {
    const std::uint32_t v = std::uint32_t{in[0]} << 24 | std::uint32_t{in[1]} << 16 | std::uint32_t{in[2]} << 8;
    storeLittleEndian32(out, static_cast<std::uint32_t>(encodeBits24(v)));
}

// Eight characters of six bytes; reads eight.
inline void encodeTwoGroups(const unsigned char* in, char* out) {
    const std::uint64_t v = loadBigEndian64(in);
    const std::uint64_t chars = std::uint64_t{kPairs[v >> 52]} | std::uint64_t{kPairs[(v >> 40) & 0xFFF]} << 16 |
                                std::uint64_t{kPairs[(v >> 28) & 0xFFF]} << 32 |
                                std::uint64_t{kPairs[(v >> 16) & 0xFFF]} << 48;
    storeLittleEndian64(out, chars);
}

// Counts a completed group; ends the line when it is full.
inline void endGroup(char*& out, Base64EncodeState& state) {
    if (++state.groupsOnLine == kBase64GroupsPerLine) {
        *out++ = kLineFeed;
        state.groupsOnLine = 0;
    }
}

}  // namespace

void setBase64DecodePath(Base64DecodePath path) {
    g_scalarDecoding.store(path == Base64DecodePath::scalar, std::memory_order_relaxed);
}

bool base64DecodesWide() {
    static const bool wide = cpuDecodesWide();
    return wide;
}

std::size_t decodeBlock(const char* text, std::size_t length, unsigned char* output,
                        Base64DecodeState& state) {
    if (text == nullptr) return 0;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = in + length;
    unsigned char* out = output;
    int step = state.step;
    unsigned char partial = state.partial;
    const bool wide = base64DecodesWide() && !g_scalarDecoding.load(std::memory_order_relaxed);

    while (in != end) {
        if (step == 0) {
            decodeGroups(in, end, out, wide);
            if (in == end) break;
        }
        const std::uint32_t v = kDecodeValues[*in++];
        if (v == kNotBase64) continue;
        switch (step) {
            case 0:
                partial = static_cast<unsigned char>(v << 2);
                step = 1;
                break;
            case 1:
                *out++ = static_cast<unsigned char>(partial | ((v >> 4) & 0x03));
                partial = static_cast<unsigned char>(v << 4);
                step = 2;
                break;
            case 2:
                *out++ = static_cast<unsigned char>(partial | ((v >> 2) & 0x0F));
                partial = static_cast<unsigned char>(v << 6);
                step = 3;
                break;
            default:
                *out++ = static_cast<unsigned char>(partial | (v & 0x3F));
                partial = 0;
                step = 0;
                break;
        }
    }
    state.step = step;
    state.partial = partial;
    return static_cast<std::size_t>(out - output);
}

std::size_t encodeBlock(const unsigned char* data, std::size_t length, char* output,
                        Base64EncodeState& state) {
    if (data == nullptr) return 0;
    const unsigned char* in = data;
    const unsigned char* const end = data + length;
    char* out = output;

    // Finish a group that an earlier block began.
    while (state.step != 0 && in != end) {
        const unsigned char b = *in++;
        if (state.step == 1) {
            *out++ = kAlphabet[state.carry | (b >> 4)];
            state.carry = static_cast<unsigned char>((b & 0x0F) << 2);
            state.step = 2;
        } else {
            *out++ = kAlphabet[state.carry | (b >> 6)];
            *out++ = kAlphabet[b & 0x3F];
            state.carry = 0;
            state.step = 0;
            endGroup(out, state);
        }
    }

    // Whole groups, a line at a time.
    std::size_t groupsLeft = static_cast<std::size_t>(end - in) / 3;
    while (groupsLeft != 0) {
        std::size_t groups = static_cast<std::size_t>(kBase64GroupsPerLine - state.groupsOnLine);
        if (groups > groupsLeft) groups = groupsLeft;
        groupsLeft -= groups;
        if (groups == static_cast<std::size_t>(kBase64GroupsPerLine) && end - in >= kLineBytes + 2) {
            // A whole line, two groups at a time (each reading eight bytes).
            for (int i = 0; i < kBase64GroupsPerLine / 2; ++i) encodeTwoGroups(in + 6 * i, out + 8 * i);
            in += kLineBytes;
            out += kLineCharacters;
        } else {
            for (std::size_t g = 0; g < groups; ++g) {
                encodeGroup(in, out);
                in += 3;
                out += 4;
            }
        }
        state.groupsOnLine += static_cast<int>(groups);
        if (state.groupsOnLine == kBase64GroupsPerLine) {
            *out++ = kLineFeed;
            state.groupsOnLine = 0;
        }
    }

    // One or two bytes left: the first character of the group now, the rest
    // when the group is completed or ended.
    if (in != end) {
        const unsigned char b = *in++;
        *out++ = kAlphabet[b >> 2];
        if (in != end) {
            const unsigned char b1 = *in++;
            *out++ = kAlphabet[((b & 0x03) << 4) | (b1 >> 4)];
            state.carry = static_cast<unsigned char>((b1 & 0x0F) << 2);
            state.step = 2;
        } else {
            state.carry = static_cast<unsigned char>((b & 0x03) << 4);
            state.step = 1;
        }
    }
    return static_cast<std::size_t>(out - output);
}

std::size_t encodeEnd(char* output, Base64EncodeState& state) {
    char* out = output;
    if (state.step != 0) {
        *out++ = kAlphabet[state.carry];
        if (state.step == 1) *out++ = kPad;
        *out++ = kPad;
    }
    *out++ = kLineFeed;
    state = Base64EncodeState{};
    return static_cast<std::size_t>(out - output);
}

std::uint64_t encodedLength(std::uint64_t dataLength) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t groups = dataLength / 3;
    const std::uint64_t lineFeeds = groups / kBase64GroupsPerLine;
    // The padded last group, if any, and the final line feed.
    const std::uint64_t tail = (dataLength % 3 != 0 ? 4 : 0) + 1;
    if (groups > (kMax - lineFeeds - tail) / 4) return kMax;
    return groups * 4 + lineFeeds + tail;
}

char* newEmptyText() {
    return new char[1]();
}

unsigned char* decodeBase64Text(const char* text, std::uint64_t textLength, std::uint64_t& decodedLength) {
    decodedLength = 0;
    if (text == nullptr) textLength = 0;
    if constexpr (sizeof(std::size_t) < sizeof(std::uint64_t)) {
        // A text longer than the address space cannot be in memory.
        if (textLength > std::numeric_limits<std::size_t>::max()) return new unsigned char[1]();
    }
    const auto length = static_cast<std::size_t>(textLength);
    unsigned char* result = new unsigned char[length];
    Base64DecodeState state;
    const std::size_t decoded = decodeBlock(text, length, result, state);
    // Only the part after the data needs clearing.
    std::memset(result + decoded, 0, length - decoded);
    decodedLength = decoded;
    return result;
}

char* encodeBase64Text(const unsigned char* data, std::uint64_t dataLength) {
    if (data == nullptr) dataLength = 0;
    const std::uint64_t textLength = encodedLength(dataLength);
    // Room for the terminating zero; a size beyond that cannot be allocated.
    if (textLength >= std::numeric_limits<std::size_t>::max()) return newEmptyText();
    char* result = new char[static_cast<std::size_t>(textLength) + 1];
    Base64EncodeState state;
    std::size_t written = encodeBlock(data, static_cast<std::size_t>(dataLength), result, state);
    written += encodeEnd(result + written, state);
    result[written] = '\0';
    return result;
}

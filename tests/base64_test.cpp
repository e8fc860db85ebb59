// Base64 codec: known vectors, line layout, skipping of non-alphabet bytes,
// result sizes, and a differential check of the table-driven paths against a
// plain byte-at-a-time state machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "encoding/base64.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string encode(const Bytes& data) {
    std::unique_ptr<char[]> text(ZoEncodeBinaryToBase64(data.data(), data.size()));
    return std::string(text.get());
}

Bytes decode(const std::string& text) {
    std::uint64_t decodedLength = 12345;
    std::unique_ptr<unsigned char[]> data(ZoDecodeBase64ToBinary(text.data(), text.size(), decodedLength));
    EXPECT_NE(data, nullptr);
    EXPECT_LE(decodedLength, text.size());
    // The rest of the buffer, up to the text length, is zero.
    for (std::size_t i = decodedLength; i < text.size(); ++i) EXPECT_EQ(data[i], 0) << "at " << i;
    return Bytes(data.get(), data.get() + decodedLength);
}

// The codec one byte at a time, written straight from its definition; the
// fast paths must match it in output and in the state they leave.
namespace reference {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(unsigned char c) {
    if (c < '+' || c > 'z') return -1;
    const char* p = std::strchr(kAlphabet, c);
    return p ? static_cast<int>(p - kAlphabet) : -1;
}

void decode(const char* text, std::size_t length, Bytes& out, Base64DecodeState& s) {
    for (std::size_t i = 0; i < length; ++i) {
        const int v = valueOf(static_cast<unsigned char>(text[i]));
        if (v < 0) continue;
        switch (s.step) {
            case 0: s.partial = static_cast<unsigned char>(v << 2); s.step = 1; break;
            case 1:
                out.push_back(static_cast<unsigned char>(s.partial | ((v >> 4) & 3)));
                s.partial = static_cast<unsigned char>(v << 4); s.step = 2; break;
            case 2:
                out.push_back(static_cast<unsigned char>(s.partial | ((v >> 2) & 15)));
                s.partial = static_cast<unsigned char>(v << 6); s.step = 3; break;
            default:
                out.push_back(static_cast<unsigned char>(s.partial | (v & 63)));
                s.partial = 0; s.step = 0; break;
        }
    }
}

void encode(const unsigned char* data, std::size_t length, std::string& out, Base64EncodeState& s) {
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char b = data[i];
        switch (s.step) {
            case 0:
                out += kAlphabet[b >> 2];
                s.carry = static_cast<unsigned char>((b & 3) << 4); s.step = 1; break;
            case 1:
                out += kAlphabet[s.carry | (b >> 4)];
                s.carry = static_cast<unsigned char>((b & 15) << 2); s.step = 2; break;
            default:
                out += kAlphabet[s.carry | (b >> 6)];
                out += kAlphabet[b & 63];
                s.carry = 0; s.step = 0;
                if (++s.groupsOnLine == 18) { out += '\n'; s.groupsOnLine = 0; }
                break;
        }
    }
}

void encodeEnd(std::string& out, Base64EncodeState& s) {
    if (s.step == 1) out += std::string(1, kAlphabet[s.carry]) + "==";
    if (s.step == 2) out += std::string(1, kAlphabet[s.carry]) + "=";
    out += '\n';
    s = Base64EncodeState{};
}

}  // namespace reference

// The decoder's line loop for the length of a scope: the scalar one a
// processor without SSSE3 runs, or the widest this one runs.
class DecodePath {
public:
    explicit DecodePath(Base64DecodePath path) { setBase64DecodePath(path); }
    ~DecodePath() { setBase64DecodePath(Base64DecodePath::widest); }
    DecodePath(const DecodePath&) = delete;
    DecodePath& operator=(const DecodePath&) = delete;
};

constexpr Base64DecodePath kPaths[] = {Base64DecodePath::widest, Base64DecodePath::scalar};
const char* nameOf(Base64DecodePath path) { return path == Base64DecodePath::scalar ? "scalar" : "widest"; }

// Decodes text in two pieces, cut at cut, each into a buffer of exactly its
// own length, and compares each piece's bytes and the state after it with
// the reference.
testing::AssertionResult decodesLikeTheReference(const std::string& text, std::size_t cut) {
    Base64DecodeState state, refState;
    const std::size_t pieces[][2] = {{0, cut}, {cut, text.size()}};
    for (const auto& piece : pieces) {
        const std::size_t length = piece[1] - piece[0];
        Bytes expected;
        reference::decode(text.data() + piece[0], length, expected, refState);
        std::unique_ptr<unsigned char[]> out(new unsigned char[length]);
        const std::size_t written = decodeBlock(text.data() + piece[0], length, out.get(), state);
        if (Bytes(out.get(), out.get() + written) != expected) {
            return testing::AssertionFailure() << "bytes differ in the piece from " << piece[0];
        }
        if (state.step != refState.step || state.partial != refState.partial) {
            return testing::AssertionFailure() << "state differs after the piece from " << piece[0];
        }
    }
    return testing::AssertionSuccess();
}

TEST(Base64, KnownVectorsBothWays) {
    struct Case { const char* data; const char* text; };
    const Case cases[] = {
        {"", "\n"},           {"M", "TQ==\n"},        {"Ma", "TWE=\n"},      {"Man", "TWFu\n"},
        {"f", "Zg==\n"},      {"fo", "Zm8=\n"},       {"foo", "Zm9v\n"},     {"foob", "Zm9vYg==\n"},
        {"fooba", "Zm9vYmE=\n"}, {"foobar", "Zm9vYmFy\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const Bytes data = bytesOf(c.data);
        EXPECT_EQ(encode(data), c.text);
        EXPECT_EQ(encodedLength(data.size()), std::strlen(c.text));
        EXPECT_EQ(decode(c.text), data);
    }
}

TEST(Base64, LinesHold72CharactersAndTheTextEndsWithALineFeed) {
    const std::string line54 = encode(Bytes(54, 0xA5));
    ASSERT_EQ(line54.size(), 74u);
    EXPECT_EQ(line54.find('\n'), 72u);
    EXPECT_EQ(line54.substr(72), "\n\n");

    const std::string line57 = encode(Bytes(57, 0xA5));
    ASSERT_EQ(line57.size(), 78u);
    EXPECT_EQ(line57.find('\n'), 72u);
    EXPECT_EQ(line57.substr(72), "\n" + line57.substr(73, 4) + "\n");
    EXPECT_EQ(line57.substr(0, 72), line54.substr(0, 72));
    EXPECT_EQ(line57.find('='), std::string::npos);

    const std::string line56 = encode(Bytes(56, 0xA5));
    EXPECT_EQ(line56.substr(72), "\n" + line56.substr(73, 3) + "=\n");
}

TEST(Base64, DecoderSkipsEveryByteOutsideTheAlphabetWhereverItStands) {
    // Neighbours of the alphabet's ranges, the pad, white space, zero and high bytes.
    const char garbage[] = {'\n', '\r', ' ', '\t', '=', '{', '*', ',', '-', '.', ':', '@',
                            '[', '`', '\0', '\x7f', '\x80', '\xff'};
    const struct { const char* text; const char* data; } cases[] = {
        {"TWFu", "Man"}, {"TWE=", "Ma"}, {"TQ==", "M"}};
    for (const auto& c : cases) {
        const std::string text = c.text;
        for (char g : garbage) {
            for (std::size_t at = 0; at <= text.size(); ++at) {
                std::string noisy = text;
                noisy.insert(at, 3, g);
                SCOPED_TRACE(testing::Message() << c.text << " with byte " << int(static_cast<unsigned char>(g))
                                                << " at " << at);
                EXPECT_EQ(decode(noisy), bytesOf(c.data));
            }
        }
    }
}

TEST(Base64, DecodedBufferHasTheTextLengthAndIsZeroAfterTheData) {
    std::uint64_t decodedLength = 99;
    std::unique_ptr<unsigned char[]> empty(ZoDecodeBase64ToBinary("", 0, decodedLength));
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(decodedLength, 0u);

    // A trailing partial group yields only the bytes it completes; the stray
    // low bits of "R" must not show up after the data.
    EXPECT_EQ(decode("TR=="), bytesOf("M"));
    EXPECT_EQ(decode("TWFuTW"), bytesOf("ManM"));
    EXPECT_EQ(decode("TWFuTWF"), bytesOf("ManMa"));
    EXPECT_EQ(decode("\n\n{{TWFu}}\n\n"), bytesOf("Man"));
    // A line-long run broken by a stranger: nothing decoded ahead of it may
    // linger after the data.
    EXPECT_EQ(decode(std::string(70, '/') + "{" + std::string(9, '\n')), Bytes(52, 0xFF));
}

TEST(Base64, EncodedLengthIsExactAndSafeForHugeInputs) {
    for (std::uint64_t n = 0; n <= 200; ++n) {
        EXPECT_EQ(encodedLength(n), encode(Bytes(n, 7)).size()) << n;
    }
    // Counted another way: full lines of 54 bytes give 73 characters each.
    auto byLines = [](std::uint64_t n) {
        const std::uint64_t rest = n % 54;
        return n / 54 * 73 + (rest + 2) / 3 * 4 + 1;
    };
    const std::uint64_t huge[] = {std::uint64_t{1} << 31, (std::uint64_t{1} << 31) + 1, std::uint64_t{1} << 32,
                                  (std::uint64_t{1} << 32) + 2, (std::uint64_t{1} << 40) + 1,
                                  std::uint64_t{1} << 63};
    for (std::uint64_t n : huge) EXPECT_EQ(encodedLength(n), byLines(n)) << n;
    // A text that could not be counted in 64 bits is reported as the maximum.
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(encodedLength(max), max);
    EXPECT_EQ(encodedLength(max / 4 * 3), max);
}

TEST(Base64, RoundTripGivesTheDataBack) {
    std::mt19937 rng(20240611);
    for (std::size_t n : {0u, 1u, 2u, 3u, 53u, 54u, 55u, 1000u, 65537u}) {
        Bytes data(n);
        for (auto& b : data) b = static_cast<unsigned char>(rng());
        EXPECT_EQ(decode(encode(data)), data) << n;
    }
}

TEST(Base64, FastEncoderMatchesTheStateMachineAcrossRandomSplits) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        Bytes data(rng() % 700);
        for (auto& b : data) b = static_cast<unsigned char>(rng());

        std::string expected;
        Base64EncodeState refState;
        reference::encode(data.data(), data.size(), expected, refState);
        reference::encodeEnd(expected, refState);

        // Each piece goes into a buffer of exactly the size it needs.
        std::string actual;
        Base64EncodeState state, pieceRef;
        std::size_t at = 0;
        while (at < data.size()) {
            const std::size_t piece = std::min<std::size_t>(data.size() - at, rng() % 120);
            std::string refPiece;
            reference::encode(data.data() + at, piece, refPiece, pieceRef);
            std::unique_ptr<char[]> out(new char[refPiece.size() + 1]);
            const std::size_t written = encodeBlock(data.data() + at, piece, out.get(), state);
            ASSERT_EQ(std::string(out.get(), written), refPiece);
            ASSERT_EQ(state.step, pieceRef.step);
            ASSERT_EQ(state.carry, pieceRef.carry);
            ASSERT_EQ(state.groupsOnLine, pieceRef.groupsOnLine);
            actual += refPiece;
            at += piece;
        }
        char tail[4];
        actual.append(tail, encodeEnd(tail, state));
        ASSERT_EQ(actual, expected) << "round " << round;
    }
}

TEST(Base64, FastDecoderMatchesTheStateMachineAcrossRandomSplits) {
    for (const Base64DecodePath path : kPaths) {
        const DecodePath use(path);
        SCOPED_TRACE(nameOf(path));
        std::mt19937 rng(11);
        const char noise[] = {'\n', '\r', ' ', '=', '{', '*', '\0', '\x80', '\xff', '@'};
        for (int round = 0; round < 300; ++round) {
            Bytes data(rng() % 900);
            for (auto& b : data) b = static_cast<unsigned char>(rng());
            std::string text = encode(data);
            // Sprinkle garbage: sometimes none (the regular layout), sometimes a lot.
            const unsigned density = rng() % 4;
            for (unsigned k = 0; density != 0 && k < text.size() / (density * 8); ++k) {
                text.insert(rng() % (text.size() + 1), 1, noise[rng() % sizeof noise]);
            }
            if (rng() % 2) text.erase(rng() % text.size(), 1);  // groups off their alignment

            Base64DecodeState state, refState;
            std::size_t at = 0;
            while (at < text.size()) {
                const std::size_t piece = std::min<std::size_t>(text.size() - at, rng() % 150);
                Bytes expected;
                reference::decode(text.data() + at, piece, expected, refState);
                // Each piece decodes into a buffer of its own length, the documented bound.
                std::unique_ptr<unsigned char[]> out(new unsigned char[piece]);
                const std::size_t written = decodeBlock(text.data() + at, piece, out.get(), state);
                ASSERT_EQ(Bytes(out.get(), out.get() + written), expected) << "round " << round << " at " << at;
                ASSERT_EQ(state.step, refState.step);
                ASSERT_EQ(state.partial, refState.partial);
                at += piece;
            }
        }
    }
}

TEST(Base64, EveryByteAtEveryPositionOfRegularLinesDecodesLikeTheStateMachine) {
    // Two full lines and a short one: every position of a line's 16-character
    // blocks (the last overlapping the one before), its line feed, and of the
    // blocks of a short line.
    std::mt19937 rng(3);
    Bytes data(2 * 54 + 30);
    for (auto& b : data) b = static_cast<unsigned char>(rng());
    const std::string text = encode(data);
    ASSERT_EQ(text.size(), 2u * 73 + 41);
    for (const Base64DecodePath path : kPaths) {
        const DecodePath use(path);
        SCOPED_TRACE(nameOf(path));
        for (std::size_t at = 0; at < text.size(); ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                const char c = static_cast<char>(byte);
                // In place of a character (the groups after it shift when it is
                // a stranger), and in front of it.
                std::string replaced = text;
                replaced[at] = c;
                std::string inserted = text;
                inserted.insert(at, 1, c);
                const std::size_t cut = (at * 7 + static_cast<std::size_t>(byte)) % text.size();
                ASSERT_TRUE(decodesLikeTheReference(replaced, cut)) << "byte " << byte << " at " << at;
                ASSERT_TRUE(decodesLikeTheReference(inserted, inserted.size())) << "byte " << byte << " at " << at;
            }
        }
    }
}

// The two line loops on the same texts: regular lines of every length, the
// lines with strangers, line breaks of both kinds and groups off their
// alignment, whole and in pieces, give the same bytes and leave the same
// state. (On a processor without SSSE3 both are the scalar loop.)
TEST(Base64, TheScalarAndTheWideLineLoopsDecodeAlike) {
    std::mt19937 rng(29);
    const std::string strangers[] = {"\r", " ", "=", "\x80", std::string(1, '\0'), "\r\n", "  \t"};
    for (int round = 0; round < 400; ++round) {
        Bytes data(static_cast<std::size_t>(round < 200 ? round : rng() % 2000));
        for (auto& b : data) b = static_cast<unsigned char>(rng());
        std::string text = encode(data);
        if (round % 3 == 1) {
            for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
                text.insert(at, "\r");
        } else if (round % 3 == 2) {
            for (int k = rng() % 6; k >= 0 && !text.empty(); --k)
                text.insert(rng() % text.size(), strangers[rng() % (sizeof strangers / sizeof strangers[0])]);
            if (rng() % 2) text.erase(rng() % text.size(), 1);
        }
        const std::size_t cut = text.empty() ? 0 : rng() % text.size();
        Bytes decoded[2];
        Base64DecodeState states[2];
        for (int p = 0; p < 2; ++p) {
            const DecodePath use(kPaths[p]);
            for (const auto& piece : {std::make_pair(std::size_t(0), cut), std::make_pair(cut, text.size())}) {
                const std::size_t length = piece.second - piece.first;
                std::unique_ptr<unsigned char[]> out(new unsigned char[length + 1]);
                const std::size_t written = decodeBlock(text.data() + piece.first, length, out.get(), states[p]);
                decoded[p].insert(decoded[p].end(), out.get(), out.get() + written);
            }
        }
        ASSERT_EQ(decoded[0], decoded[1]) << "round " << round;
        ASSERT_EQ(states[0].step, states[1].step) << "round " << round;
        ASSERT_EQ(states[0].partial, states[1].partial) << "round " << round;
        if (round % 3 == 0) {
            ASSERT_EQ(decoded[0], data) << "round " << round;
        }
    }
}

}  // namespace

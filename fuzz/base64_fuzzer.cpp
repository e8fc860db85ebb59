// Base64: arbitrary bytes decoded as text, and encoded then decoded again.
//  - Decoding equals a plain reading of the rules (every byte outside the
//    alphabet skipped, a partial group giving the bytes it completes), both
//    through ZoDecodeBase64ToBinary and through decodeBlock fed in pieces
//    that end anywhere, each piece into a buffer of exactly its length;
//    with the widest line loop this processor runs and with the scalar one
//    (so the corpus replays hold the two to each other too).
//  - Encoding gives lines of 72 characters, each ended by a line feed, then
//    the final line feed; fed in pieces it gives the same text; decoding
//    the text gives the data back.
// Every buffer is exactly as long as the contract says, so the codec's wide
// loads and stores are checked against its claims by AddressSanitizer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "encoding/base64.h"
#include "fuzz/fuzz_check.h"

namespace {

using Bytes = std::vector<unsigned char>;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(unsigned char c) {
    const char* at = c != 0 ? std::strchr(kAlphabet, c) : nullptr;
    return at ? int(at - kAlphabet) : -1;
}

// The decoding rules, one character at a time.
Bytes referenceDecode(const std::uint8_t* text, std::size_t length) {
    Bytes out;
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const int v = valueOf(text[i]);
        if (v < 0) continue;
        bits = bits << 6 | std::uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<unsigned char>(bits >> count));
        }
    }
    return out;
}

// Piece lengths taken from the data itself, so the fuzzer steers them too.
std::vector<std::size_t> pieces(const std::uint8_t* data, std::size_t size) {
    std::vector<std::size_t> lengths;
    std::size_t at = 0, i = 0;
    while (at < size) {
        std::size_t length = data[i++ % size] % 97;  // 0 included: empty pieces
        if (lengths.size() >= 4 * size) length = size - at;  // enough empty pieces
        if (length > size - at) length = size - at;
        lengths.push_back(length);
        at += length;
    }
    return lengths;
}

void checkDecoding(const std::uint8_t* data, std::size_t size) {
    const Bytes expected = referenceDecode(data, size);

    std::uint64_t decodedLength = 1234;
    unsigned char* decoded = ZoDecodeBase64ToBinary(reinterpret_cast<const char*>(data), size, decodedLength);
    FUZZ_CHECK(decoded != nullptr);
    FUZZ_CHECK(decodedLength == expected.size());
    FUZZ_CHECK(std::equal(expected.begin(), expected.end(), decoded));
    // The buffer holds the text's length in bytes, zero after the data.
    for (std::size_t i = expected.size(); i < size; ++i) FUZZ_CHECK(decoded[i] == 0);
    delete[] decoded;

    Bytes joined;
    Base64DecodeState state;
    std::size_t at = 0;
    for (const std::size_t length : pieces(data, size)) {
        // Copies of exactly the piece's length, input and output.
        std::unique_ptr<char[]> piece(new char[length ? length : 1]);
        std::memcpy(piece.get(), data + at, length);
        std::unique_ptr<unsigned char[]> out(new unsigned char[length ? length : 1]);
        const std::size_t written = decodeBlock(piece.get(), length, out.get(), state);
        FUZZ_CHECK(written <= length);
        joined.insert(joined.end(), out.get(), out.get() + written);
        at += length;
    }
    FUZZ_CHECK(joined == expected);
}

void checkTextLayout(const char* text, std::size_t dataLength) {
    const std::size_t length = std::strlen(text);
    FUZZ_CHECK(length == encodedLength(dataLength));
    FUZZ_CHECK(length >= 1 && text[length - 1] == '\n');
    std::size_t column = 0;
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if (text[i] == '\n') {
            FUZZ_CHECK(column == 72);  // every line but the final one is full
            column = 0;
            continue;
        }
        FUZZ_CHECK(valueOf(static_cast<unsigned char>(text[i])) >= 0 || text[i] == '=');
        ++column;
    }
    FUZZ_CHECK(column % 4 == 0 && column <= 72);
}

void checkRoundTrip(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so a read past the data is seen.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[size ? size : 1]);
    if (size) std::memcpy(copy.get(), data, size);
    char* text = ZoEncodeBinaryToBase64(copy.get(), size);
    FUZZ_CHECK(text != nullptr);
    checkTextLayout(text, size);

    // The same text from encodeBlock in pieces; each piece's output is
    // measured first, then written again into a buffer of exactly that size.
    std::string joined;
    Base64EncodeState state;
    std::size_t at = 0;
    std::vector<char> scratch;
    for (const std::size_t length : pieces(data, size)) {
        std::unique_ptr<unsigned char[]> piece(new unsigned char[length ? length : 1]);
        std::memcpy(piece.get(), data + at, length);
        scratch.resize(2 * length + 8);
        Base64EncodeState measured = state;
        const std::size_t count = encodeBlock(piece.get(), length, scratch.data(), measured);
        std::unique_ptr<char[]> out(new char[count ? count : 1]);
        FUZZ_CHECK(encodeBlock(piece.get(), length, out.get(), state) == count);
        joined.append(out.get(), count);
        at += length;
    }
    char tail[4];
    joined.append(tail, encodeEnd(tail, state));
    FUZZ_CHECK(joined == text);

    std::uint64_t decodedLength = 0;
    const std::size_t textLength = std::strlen(text);
    unsigned char* decoded = ZoDecodeBase64ToBinary(text, textLength, decodedLength);
    FUZZ_CHECK(decodedLength == size);
    FUZZ_CHECK(size == 0 || std::memcmp(decoded, data, size) == 0);
    delete[] decoded;
    delete[] text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const Base64DecodePath path : {Base64DecodePath::scalar, Base64DecodePath::widest}) {
        setBase64DecodePath(path);
        checkDecoding(data, size);
        checkRoundTrip(data, size);
    }
    return 0;
}

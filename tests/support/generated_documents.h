// Documents written to reach the corners where libxml2's push and pull
// parsers could part: CDATA sections (empty, split by references,
// unterminated, holding "]]" and "]]]>"), comments and processing
// instructions between and inside elements, XML declarations of every
// length in many encodings (long, padded ones and EBCDIC among them),
// white-space-only text, content after the root and a second root, a
// DOCTYPE with an internal subset, long and non-ASCII names, zero bytes,
// around elements of the language drawn by every handler (ready images
// above all).
//
// The generator takes every decision from a Choices: a seeded pseudo-random
// sequence in the tests, the input's bytes in a fuzz target, so that the
// fuzzer steers the same generator and its corpus holds choices, not text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace zotest {

class Choices {
public:
    // A pseudo-random sequence, the same for the same seed everywhere.
    explicit Choices(std::uint32_t seed);
    // The bytes of data, one or two per decision; after the last, every
    // decision takes its first alternative, so that any input ends in a
    // small document.
    Choices(const std::uint8_t* data, std::size_t size);

    // A number from 0 to n - 1 (n from 1 to 65,536).
    unsigned below(unsigned n);
    // True percent times in a hundred; false once the bytes have run out.
    bool chance(unsigned percent) { return below(100) >= 100 - percent; }

private:
    unsigned next(unsigned bytes);

    bool fromBytes_;
    std::mt19937 random_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// One document, as bytes (zero bytes possible: a drawable would store only
// what comes before the first).
std::string generatedDocument(Choices& choices);

// A document that holds one of every construct the generator knows, each in
// its well-formed kind, encoded in UTF-8: the one whose every prefix the
// tests cut.
std::string generatedShowcase();

// The bytes of ASCII text in one of the EBCDIC code pages the generator
// writes ("IBM037", "IBM500" or "IBM1047"; its printable characters, tab,
// line feed and carriage return).
std::string ebcdic(const std::string& ascii, const std::string& codePage);

}  // namespace zotest

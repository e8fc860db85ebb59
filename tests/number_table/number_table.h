// One row of the committed table of the C library's readings: a text and
// what sscanf made of it with each format the value parsers follow. The
// table is written on Linux by make_number_table from the GNU C library and
// read by the tests on every platform, so the parsers meet the same
// expectations everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zotest {

struct NumberTableRow {
    const char* text;  // zero-terminated
    // "%lf,%lf,%lf"
    bool pointRead;
    std::uint64_t point[3];  // the doubles' bits
    // "#%x", or else "0x%x"
    bool colorRead;
    std::uint32_t color;
    // "%lf%n", "%d%n", "%x%n": value and bytes consumed
    bool doubleRead;
    std::uint64_t doubleBits;
    int doubleUsed;
    bool intRead;
    std::int32_t intValue;
    int intUsed;
    bool hexRead;
    std::uint32_t hexValue;
    int hexUsed;
};

extern const NumberTableRow kNumberTable[];
extern const std::size_t kNumberTableSize;

}  // namespace zotest

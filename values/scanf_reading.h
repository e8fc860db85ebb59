// The "%lf", "%d" and "%x" conversions of sscanf, as the GNU C library
// performs them in a locale whose decimal point is "." and in
// round-to-nearest mode, written out so that every platform reads the
// numbers of a document alike. Platform C libraries differ here: some do not
// round correctly, some saturate where this one wraps, some read no
// hexadecimal floats. Every conversion rounds correctly, also where the GNU
// C library itself does not: it rounds some hexadecimal subnormals of 51 or
// more significant bits downwards.
//
// Each reader starts at `at`, reads up to `end` or the first zero byte,
// whichever comes first (as sscanf reads a zero-terminated copy of a span),
// and on success stores the value, moves `at` past what the conversion
// consumed and returns true. On failure it returns false and changes
// neither.
#pragma once

#include <cstdint>

namespace scanf_reading {

// The white space that the conversions skip in every locale whose decimal
// point is ".": the six of the "C" locale (no locale of the C library counts
// a no-break space). One mask test per byte.
inline bool isSpace(unsigned char c) {
    constexpr std::uint64_t kSpaces = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                      (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\v') |
                                      (std::uint64_t{1} << '\f') | (std::uint64_t{1} << '\r');
    return c <= ' ' && ((kSpaces >> c) & 1) != 0;
}

// "%lf": white space, then a number as strtod reads it (decimal or
// hexadecimal, infinity, not-a-number), consumed by the conversion's own
// rules, which may take a few bytes more than strtod converts ("1e+").
bool readDouble(const char*& at, const char* end, double& value);

// "%d": white space, an optional sign and decimal digits; the value is
// strtol's (saturated to 64 bits) cut to its low 32 bits.
bool readInt(const char*& at, const char* end, std::int32_t& value);

// "%x": white space, an optional sign, an optional "0x" or "0X" and
// hexadecimal digits; the value is strtoul's (saturated to 64 bits, a minus
// sign negating it) cut to its low 32 bits.
bool readHex(const char*& at, const char* end, std::uint32_t& value);

}  // namespace scanf_reading

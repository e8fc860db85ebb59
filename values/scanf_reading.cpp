#include "values/scanf_reading.h"

#include <cstring>
#include <limits>
#include <system_error>

#include "fast_float/fast_float.h"

namespace scanf_reading {
namespace {

// Exponents beyond this size put any non-zero number far outside the range
// of a double; counting further only risks overflow of the count.
constexpr std::int64_t kExponentClamp = 1000000000;

// The input as sscanf sees it: the span up to its end or its first zero
// byte. peek() gives 0 at the end, and no rule below accepts a 0, so the end
// and a zero byte stop every loop alike.
struct Input {
    const char* at;
    const char* end;

    unsigned char peek() const { return at < end ? static_cast<unsigned char>(*at) : 0; }
};

bool isDigit(unsigned char c) { return static_cast<unsigned>(c - '0') < 10u; }

int hexValue(unsigned char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

unsigned char lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Consumes `word` (lower case) in any letter case; false at the first byte
// that differs, which the conversion treats as a failure.
bool consumeWord(Input& in, const char* word) {
    for (; *word != '\0'; ++word) {
        if (lower(in.peek()) != static_cast<unsigned char>(*word)) return false;
        ++in.at;
    }
    return true;
}

double withSign(bool negative, double magnitude) { return negative ? -magnitude : magnitude; }

// A quiet not-a-number with only the sign bit chosen, as strtod gives for
// "nan" and "-nan".
double notANumber(bool negative) {
    static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8,
                  "doubles are IEEE binary64");
    const std::uint64_t bits = (std::uint64_t{negative} << 63) | 0x7FF8000000000000u;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool isDigitOf(unsigned char c, bool hex) { return hex ? hexValue(c) >= 0 : isDigit(c); }

// The end of the longest prefix of [p, end) that strtod converts as a
// number without sign or "0x" prefix: digits with an optional point (at
// least one digit), then an exponent only when a digit follows its letter
// and optional sign. Null when there is no digit.
const char* numberPrefixEnd(const char* p, const char* end, bool hex) {
    std::ptrdiff_t digits = 0;
    while (p < end && isDigitOf(static_cast<unsigned char>(*p), hex)) ++p, ++digits;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && isDigitOf(static_cast<unsigned char>(*p), hex)) ++p, ++digits;
    }
    if (digits == 0) return nullptr;
    if (p < end && lower(static_cast<unsigned char>(*p)) == (hex ? 'p' : 'e')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q < end && isDigit(static_cast<unsigned char>(*q))) {
            while (q < end && isDigit(static_cast<unsigned char>(*q))) ++q;
            p = q;
        }
    }
    return p;
}

// Bits of the binary64 format that the hexadecimal conversion assembles.
constexpr int kSignificandBits = 53;           // with the implicit leading one
constexpr int kLowestBitExponent = -1074;      // of the smallest subnormal
constexpr int kHighestExponent = 1023;         // of the largest finite numbers
constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000u;

double fromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A hexadecimal number's digits [p, end) (a prefix that numberPrefixEnd
// found: digits, an optional point, an optional "p" exponent with digits),
// correctly rounded to nearest, ties to even, as strtod converts it.
double hexMagnitude(const char* p, const char* end) {
    // The first 16 significant digits fill 64 bits; any later non-zero
    // digit only decides a tie (sticky).
    std::uint64_t mantissa = 0;
    std::int64_t exponent = 0;  // power of two that scales mantissa
    bool sticky = false;
    bool fraction = false;
    for (; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '.') {
            fraction = true;
            continue;
        }
        const int digit = hexValue(c);
        if (digit < 0) break;  // the exponent letter
        if (mantissa >> 60 == 0) {
            mantissa = (mantissa << 4) | static_cast<unsigned>(digit);
            if (fraction) exponent -= 4;
        } else {
            sticky = sticky || digit != 0;
            if (!fraction) exponent += 4;
        }
    }
    if (p < end) {  // "p", an optional sign and digits
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        std::int64_t written = 0;
        for (; p < end; ++p) {
            if (written < kExponentClamp) written = written * 10 + (*p - '0');
        }
        exponent += negative ? -written : written;
    }
    if (mantissa == 0) return 0.0;

    int width = 64;  // bits of mantissa up to its leading one
    while ((mantissa >> (width - 1)) == 0) --width;
    const std::int64_t leading = exponent + width - 1;  // the leading one's power of two
    if (leading > kHighestExponent) return fromBits(kInfinityBits);
    // The power of two of the result's lowest bit: 53 bits below the leading
    // one, or the subnormals' fixed one.
    const std::int64_t lowest =
        leading - (kSignificandBits - 1) > kLowestBitExponent ? leading - (kSignificandBits - 1)
                                                              : kLowestBitExponent;
    const std::int64_t drop = lowest - exponent;  // low bits of mantissa rounded off
    std::uint64_t kept;
    if (drop <= 0) {
        kept = mantissa << -drop;  // at most 53 bits: exact
    } else if (drop > 64) {
        kept = 0;  // below half of the smallest subnormal
    } else {
        kept = drop == 64 ? 0 : mantissa >> drop;
        const std::uint64_t rest = drop == 64 ? mantissa : mantissa & ((std::uint64_t{1} << drop) - 1);
        const std::uint64_t half = std::uint64_t{1} << (drop - 1);
        if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) ++kept;
    }
    // kept holds the significand with its leading one at bit 52 (or lower
    // for a subnormal); adding it to the exponent field carries a rounding
    // up to the next power of two, and past the largest finite number into
    // the infinity's bits.
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(lowest - kLowestBitExponent) << (kSignificandBits - 1)) + kept;
    return fromBits(bits < kInfinityBits ? bits : kInfinityBits);
}

// strtod on the bytes the conversion consumed, sign already taken off:
// converts their longest numeric prefix, correctly rounded to nearest.
// Decimal numbers go to the header-only fast_float (exact, and the same
// with every standard library); hexadecimal ones, which it does not read,
// are assembled bit by bit above.
bool convert(const char* p, const char* end, bool negative, double& value) {
    const bool hex = end - p >= 2 && p[0] == '0' && lower(static_cast<unsigned char>(p[1])) == 'x';
    const char* const digits = hex ? p + 2 : p;
    const char* const stop = numberPrefixEnd(digits, end, hex);
    if (stop == nullptr) {
        if (!hex) return false;
        value = withSign(negative, 0.0);  // "0x" without digits: strtod reads the "0"
        return true;
    }
    double magnitude = 0.0;
    if (hex) {
        magnitude = hexMagnitude(digits, stop);
    } else {
        // Out of range, it gives infinity or zero as strtod does.
        const fast_float::from_chars_result result = fast_float::from_chars(digits, stop, magnitude);
        if (result.ec != std::errc() || result.ptr != stop) {
            return false;  // not reached: the prefix is a number by construction
        }
    }
    value = withSign(negative, magnitude);
    return true;
}

// Optional white space, then an optional sign; false at the end of the
// input, where the conversion fails before it starts.
bool startConversion(Input& in, bool& negative, bool& signed_) {
    while (isSpace(in.peek())) ++in.at;
    if (in.peek() == 0) return false;
    negative = in.peek() == '-';
    signed_ = negative || in.peek() == '+';
    if (signed_) ++in.at;
    return true;
}

}  // namespace

bool readDouble(const char*& at, const char* end, double& value) {
    Input in{at, end};
    bool negative = false, signed_ = false;
    if (!startConversion(in, negative, signed_)) return false;
    if (signed_ && in.peek() == 0) return false;
    const char* const start = in.at;

    // "nan" (never a parenthesised tail) and "inf" or "infinity": a word cut
    // short fails the whole conversion.
    const unsigned char first = lower(in.peek());
    if (first == 'n') {
        if (!consumeWord(in, "nan")) return false;
        value = notANumber(negative);
        at = in.at;
        return true;
    }
    if (first == 'i') {
        if (!consumeWord(in, "inf")) return false;
        if (lower(in.peek()) == 'i' && !consumeWord(in, "inity")) return false;
        value = withSign(negative, std::numeric_limits<double>::infinity());
        at = in.at;
        return true;
    }

    // The bytes the conversion takes: a "0x" prefix, then digits (hexadecimal
    // ones before the exponent of a hexadecimal number), one point before the
    // exponent, the exponent letter once a digit came, and a sign right after
    // that letter.
    bool hex = false, gotDigit = false;
    if (in.peek() == '0') {
        ++in.at;
        if (lower(in.peek()) == 'x') {
            hex = true;
            ++in.at;
        } else {
            gotDigit = true;
        }
    }
    const unsigned char exponentLetter = hex ? 'p' : 'e';
    bool gotExponent = false, gotPoint = false;
    for (;; ++in.at) {
        const unsigned char c = in.peek();
        if (isDigit(c) || (hex && !gotExponent && hexValue(c) >= 0)) {
            gotDigit = true;
        } else if (gotExponent && lower(static_cast<unsigned char>(in.at[-1])) == exponentLetter &&
                   (c == '-' || c == '+')) {
            // the exponent's sign, right after its letter
        } else if (gotDigit && !gotExponent && lower(c) == exponentLetter) {
            gotExponent = gotPoint = true;
        } else if (!gotPoint && c == '.') {
            gotPoint = true;
        } else {
            break;
        }
    }
    // Nothing after the sign, or a bare "0x", fails.
    const std::ptrdiff_t taken = in.at - start;
    if (taken == 0 || (hex && taken == 2)) return false;
    if (!convert(start, in.at, negative, value)) return false;
    at = in.at;
    return true;
}

bool readInt(const char*& at, const char* end, std::int32_t& value) {
    Input in{at, end};
    bool negative = false, signed_ = false;
    if (!startConversion(in, negative, signed_)) return false;
    if (!isDigit(in.peek())) return false;
    // strtol's range is that of a 64-bit long.
    constexpr std::uint64_t kLongMaxMagnitude = std::uint64_t{1} << 63;  // of LONG_MIN
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (; isDigit(in.peek()); ++in.at) {
        const unsigned digit = in.peek() - unsigned{'0'};
        if (magnitude > (kLongMaxMagnitude - digit) / 10) overflow = true;
        if (!overflow) magnitude = magnitude * 10 + digit;
    }
    std::uint64_t bits;  // the long's two's-complement bits
    if (negative) {
        bits = overflow ? kLongMaxMagnitude : std::uint64_t{0} - magnitude;
    } else {
        bits = (overflow || magnitude == kLongMaxMagnitude) ? kLongMaxMagnitude - 1 : magnitude;
    }
    // Stored into an int: the low 32 bits, as two's complement.
    const std::uint32_t low = static_cast<std::uint32_t>(bits);
    value = low <= 0x7FFFFFFFu ? static_cast<std::int32_t>(low)
                               : -static_cast<std::int32_t>(~low) - 1;
    at = in.at;
    return true;
}

bool readHex(const char*& at, const char* end, std::uint32_t& value) {
    Input in{at, end};
    bool negative = false, signed_ = false;
    if (!startConversion(in, negative, signed_)) return false;
    // A leading "0" counts as a digit; the "x" after it is passed over.
    bool gotDigit = false;
    if (in.peek() == '0') {
        gotDigit = true;
        ++in.at;
        if (lower(in.peek()) == 'x') ++in.at;
    }
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (int digit; (digit = hexValue(in.peek())) >= 0; ++in.at) {
        gotDigit = true;
        if (magnitude >> 60 != 0) overflow = true;
        magnitude = (magnitude << 4) | static_cast<unsigned>(digit);
    }
    if (!gotDigit) return false;
    // strtoul: all ones when the magnitude exceeds 64 bits, whatever the
    // sign; otherwise a minus sign negates modulo 2^64.
    const std::uint64_t bits = overflow ? ~std::uint64_t{0} : negative ? std::uint64_t{0} - magnitude : magnitude;
    value = static_cast<std::uint32_t>(bits);
    at = in.at;
    return true;
}

}  // namespace scanf_reading

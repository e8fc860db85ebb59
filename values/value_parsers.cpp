#include "values/value_parsers.h"

#include <cfenv>
#include <cfloat>
#include <clocale>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

// nl_langinfo reads the decimal point without building localeconv's record.
#if defined(__unix__) || defined(__APPLE__)
#include <langinfo.h>
#define ZODRAW_HAVE_NL_LANGINFO 1
#else
#define ZODRAW_HAVE_NL_LANGINFO 0
#endif

#include "values/scanf_reading.h"
#include "host/zo_cm.h"
#include "host/zo_ge.h"
#include "platform/compiler.h"

// Fast readers for the forms that documents use. Each one reads what the
// C library's sscanf would read and gives the same value bit for bit, or
// returns false to leave the text to the complete reading of the conversions
// (scanf_reading) or, in another locale or rounding mode, to the platform's
// sscanf: they never decide a failure, only a success they are sure of.
namespace {

// A 64-bit unsigned integer holds any 19 decimal digits.
constexpr int kMaxExactDecimalDigits = 19;
// Integers up to 2^53 are exact doubles: the bound of the one-operation
// conversion below.
constexpr std::uint64_t kMaxExactMantissa = std::uint64_t(1) << 53;
// Powers of ten up to 1e22 are exact doubles.
constexpr int kMaxExactPowerOfTen = 22;
// An exponent this large takes any non-zero mantissa out of the exact range,
// so larger exponents need not be told apart.
constexpr std::int64_t kExponentClamp = 100000;

const double kPowersOfTen[kMaxExactPowerOfTen + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The one-multiplication conversion is exact only when double expressions
// are evaluated in double precision (not so on x87 extended precision).
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
constexpr bool kExactDoubleArithmetic = true;
#else
constexpr bool kExactDoubleArithmetic = false;
#endif

// The bytes of a span up to its end or its first zero byte, whichever comes
// first, just as sscanf sees the copy.
struct Cursor {
    const char* at;
    const char* end;

    unsigned char peek() const { return at < end ? static_cast<unsigned char>(*at) : 0; }
    unsigned char peek(std::ptrdiff_t ahead) const {
        return end - at > ahead ? static_cast<unsigned char>(at[ahead]) : 0;
    }
};

Cursor makeCursor(const char* text, std::int32_t length) {
    const std::size_t size =
        length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    return Cursor{text, text + size};
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The white space of every C locale; any other byte that a locale might
// count as space is followed by nothing the fast readers accept.
void skipSpace(Cursor& cursor) {
    while (scanf_reading::isSpace(cursor.peek())) ++cursor.at;
}

// An optional "+" or "-"; true for "-".
bool readSign(Cursor& cursor) {
    const unsigned char c = cursor.peek();
    if (c != '+' && c != '-') return false;
    ++cursor.at;
    return c == '-';
}

// The fast readers of numbers assume "." as the decimal point.
bool localeUsesDecimalPoint() {
#if ZODRAW_HAVE_NL_LANGINFO
    const char* point = nl_langinfo(RADIXCHAR);
#else
    const char* point = std::localeconv()->decimal_point;
#endif
    return point != nullptr && point[0] == '.' && point[1] == '\0';
}

// The digits of a decimal number as an integer mantissa and a power of ten.
struct DecimalDigits {
    std::uint64_t mantissa = 0;
    int significant = 0;        // digits in mantissa from the first non-zero one
    std::int64_t exponent = 0;  // power of ten that scales mantissa
    bool dropped = false;       // a non-zero digit did not fit into mantissa
};

// Appends a run of digits (of the integer part or of the fraction) to number
// and returns how many there were.
std::ptrdiff_t readDigitRun(Cursor& c, DecimalDigits& number, bool fraction) {
    const char* const start = c.at;
    while (c.at < c.end && number.significant < kMaxExactDecimalDigits) {
        const unsigned d = static_cast<unsigned char>(*c.at) - unsigned{'0'};
        if (d > 9) break;
        number.mantissa = number.mantissa * 10 + d;
        number.significant += number.mantissa != 0 ? 1 : 0;
        ++c.at;
    }
    if (fraction) number.exponent -= c.at - start;
    // Digits past the mantissa's capacity only scale it, unless non-zero.
    while (c.at < c.end) {
        const unsigned d = static_cast<unsigned char>(*c.at) - unsigned{'0'};
        if (d > 9) break;
        number.dropped = number.dropped || d != 0;
        if (!fraction) ++number.exponent;
        ++c.at;
    }
    return c.at - start;
}

// The signed value of mantissa × 10^exponent when one IEEE operation gives it
// correctly rounded: both operands exact, so the one rounding of that
// operation is the correctly rounded result. The sign goes in first, so that
// a directed rounding mode rounds the same way as strtod; a zero mantissa
// gives the zero of the number's sign. False when the operands are not exact.
bool convertExactly(bool negative, std::uint64_t mantissa, std::int64_t exponent, double& value) {
    if (mantissa == 0) {
        value = negative ? -0.0 : 0.0;
        return true;
    }
    if (!kExactDoubleArithmetic || mantissa > kMaxExactMantissa || exponent > kMaxExactPowerOfTen ||
        exponent < -kMaxExactPowerOfTen) {
        return false;
    }
    const double signedMantissa =
        negative ? -static_cast<double>(mantissa) : static_cast<double>(mantissa);
    value = exponent >= 0 ? signedMantissa * kPowersOfTen[exponent]
                          : signedMantissa / kPowersOfTen[-exponent];
    return true;
}

// Reads one "%lf" number: optional white space and sign, decimal digits with
// an optional point, an optional exponent with digits. Hexadecimal floats,
// infinities, not-a-number and anything sscanf might read further than
// strtod (a second point, an exponent letter without digits, a sign or an
// "x" right after the number) are left to the complete reading.
bool readDecimal(Cursor& cursor, double& value) {
    Cursor c = cursor;
    skipSpace(c);
    const bool negative = readSign(c);
    DecimalDigits number;
    const std::ptrdiff_t integerDigits = readDigitRun(c, number, false);
    std::ptrdiff_t fractionDigits = 0;
    if (c.peek() == '.') {
        ++c.at;
        fractionDigits = readDigitRun(c, number, true);
    }
    if (integerDigits + fractionDigits == 0 || number.dropped) return false;
    std::uint64_t mantissa = number.mantissa;
    std::int64_t exponent = number.exponent;

    if (c.peek() == 'e' || c.peek() == 'E') {
        std::ptrdiff_t ahead = 1;
        bool negativeExponent = false;
        if (c.peek(ahead) == '+' || c.peek(ahead) == '-') {
            negativeExponent = c.peek(ahead) == '-';
            ++ahead;
        }
        if (!isDigit(c.peek(ahead))) return false;
        c.at += ahead;
        std::int64_t written = 0;
        while (isDigit(c.peek())) {
            if (written < kExponentClamp) written = written * 10 + (c.peek() - '0');
            ++c.at;
        }
        exponent += negativeExponent ? -written : written;
    }
    const unsigned char next = c.peek();
    if (next == '.' || next == 'e' || next == 'E' || next == '+' || next == '-' || next == 'x' ||
        next == 'X') {
        return false;
    }

    if (mantissa != 0) {
        // Trailing zeros of a long mantissa move into the exponent.
        while (mantissa > kMaxExactMantissa && mantissa % 10 == 0) {
            mantissa /= 10;
            ++exponent;
        }
        // A large exponent may leave a mantissa that is still an exact integer.
        while (exponent > kMaxExactPowerOfTen && mantissa <= kMaxExactMantissa / 10) {
            mantissa *= 10;
            --exponent;
        }
    }
    if (!convertExactly(negative, mantissa, exponent, value)) return false;
    cursor = c;
    return true;
}

// The rest of readDecimalTerminated from an exponent letter on, out of the
// common path.
ZODRAW_NOINLINE const char* finishWithExponent(const char* p, bool negative, std::uint64_t mantissa,
                                               std::int64_t exponent, double& value) {
    const char* q = p + 1;
    bool negativeExponent = false;
    if (*q == '+' || *q == '-') {
        negativeExponent = *q == '-';
        ++q;
    }
    if (static_cast<unsigned char>(*q) - unsigned{'0'} > 9) return nullptr;
    std::int64_t written = 0;
    unsigned d;
    while ((d = static_cast<unsigned char>(*q) - unsigned{'0'}) <= 9) {
        if (written < kExponentClamp) written = written * 10 + d;
        ++q;
    }
    exponent += negativeExponent ? -written : written;
    const unsigned char next = static_cast<unsigned char>(*q);
    if (next == '.' || (next | 0x20) == 'e' || next == '+' || next == '-' || (next | 0x20) == 'x') {
        return nullptr;
    }
    return convertExactly(negative, mantissa, exponent, value) ? q : nullptr;
}

// The common case of readDecimal on zero-terminated text, without bounds
// checks: optional white space and sign, at most kMaxExactDecimalDigits
// digits in all with an optional point, an optional exponent, a mantissa and
// power of ten that convert exactly. Returns the end of the number, or null whenever anything
// else follows, leaving the text to readDecimal; it accepts only what
// readDecimal reads the same way, to the same value.
const char* readDecimalTerminated(const char* p, double& value) {
    // The white space "%lf" skips: vertex texts split over lines, or with a
    // space after each comma, stay on this path.
    while (scanf_reading::isSpace(static_cast<unsigned char>(*p))) ++p;
    const bool negative = *p == '-';
    p += (negative || *p == '+') ? 1 : 0;
    // The mantissa wraps past 19 digits, but such a number is not accepted.
    std::uint64_t mantissa = 0;
    const char* const first = p;
    unsigned d;
    while ((d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
        mantissa = mantissa * 10 + d;
        ++p;
    }
    std::ptrdiff_t digits = p - first;
    std::ptrdiff_t fractionDigits = 0;
    if (*p == '.') {
        const char* const fraction = ++p;
        while ((d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
            mantissa = mantissa * 10 + d;
            ++p;
        }
        fractionDigits = p - fraction;
        digits += fractionDigits;
    }
    // No digit at all, or more than the mantissa holds.
    if (static_cast<std::size_t>(digits - 1) >= std::size_t{kMaxExactDecimalDigits}) return nullptr;
    const unsigned char next = static_cast<unsigned char>(*p);
    if (next != ',' && next != '\0') {
        if ((next | 0x20) == 'e') return finishWithExponent(p, negative, mantissa, -fractionDigits, value);
        // The same followers as readDecimal refuses ('X' folds onto 'x').
        if (next == '.' || next == '+' || next == '-' || (next | 0x20) == 'x') return nullptr;
    }
    if ((!kExactDoubleArithmetic && mantissa != 0) || mantissa > kMaxExactMantissa) return nullptr;
    // The sign goes in as its bit, which is what negation does, without a
    // branch that signs of no pattern would mispredict.
    static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8,
                  "the sign is the top bit of a double");
    // Through a signed integer, which converts in one exact step: some
    // compilers convert an unsigned one with a subtraction, which gives
    // zero the minus sign when rounding downwards.
    const double magnitude = static_cast<double>(static_cast<std::int64_t>(mantissa));
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    bits |= std::uint64_t{negative} << 63;
    double signedMantissa;
    std::memcpy(&signedMantissa, &bits, sizeof bits);
    // At most 19 fraction digits, so the power of ten is exact; a zero
    // mantissa gives the zero of the number's sign in any rounding mode, as
    // readDecimal does.
    value = signedMantissa / kPowersOfTen[fractionDigits];
    return p;
}

// The C library's reading, on a zero-terminated copy of the span.

// Attribute values and character data are short (a point with full
// precision is under 80 bytes); only longer spans need a heap copy.
constexpr std::size_t kStackCopyBytes = 256;

// A zero-terminated view of a span, as the C library's readers need it.
// Spans of known length are copied (onto the stack when they fit); a
// zero-terminated text is used in place. When memory for a long copy runs
// out, std::bad_alloc propagates: the drawing pass then ends at its callback
// boundary, as for malformed XML, rather than misread the value as absent
// (a polygon silently losing a vertex).
class TerminatedText {
public:
    TerminatedText(const char* text, std::int32_t length) {
        if (text == nullptr) {
            return;
        }
        if (length < 0) {
            text_ = text;
            return;
        }
        const std::size_t size = static_cast<std::size_t>(length);
        char* copy = stack_;
        if (size >= kStackCopyBytes) {
            heap_.reset(new char[size + 1]);
            copy = heap_.get();
        }
        std::memcpy(copy, text, size);
        copy[size] = '\0';
        text_ = copy;
    }

    TerminatedText(const TerminatedText&) = delete;
    TerminatedText& operator=(const TerminatedText&) = delete;

    const char* get() const { return text_; }

private:
    char stack_[kStackCopyBytes];
    std::unique_ptr<char[]> heap_;
    const char* text_ = nullptr;
};

ZODRAW_NOINLINE bool scanPoint(const char* text, std::int32_t length, double (&xyz)[3]) {
    const TerminatedText copy(text, length);
    return copy.get() != nullptr &&
           std::sscanf(copy.get(), "%lf,%lf,%lf", &xyz[0], &xyz[1], &xyz[2]) == 3;
}

bool scanDouble(const char* text, std::int32_t length, double& value) {
    const TerminatedText copy(text, length);
    return copy.get() != nullptr && std::sscanf(copy.get(), "%lf", &value) == 1;
}

// Spans shorter than this (every point a document writes by hand or by
// printf) are read from a zero-terminated copy on the stack, where the
// terminator ends every loop and no byte needs a bounds check.
constexpr std::size_t kTerminatedCopyBytes = 128;

// "%lf,%lf,%lf" on zero-terminated text; each comma must follow its number
// directly.
bool readTerminatedPoint(const char* p, double (&xyz)[3]) {
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (*p != ',') return false;
            ++p;
        }
        if (const char* after = readDecimalTerminated(p, xyz[i])) {
            p = after;
            continue;
        }
        // The terminator ends the text as the end of a span would.
        Cursor c{p, p + std::strlen(p)};
        if (!readDecimal(c, xyz[i])) return false;
        p = c.at;
    }
    return true;
}

// "%lf,%lf,%lf" on a span too long for a copy on the stack; each comma must
// follow its number directly.
ZODRAW_NOINLINE bool readLongPoint(const char* text, std::int32_t length, double (&xyz)[3]) {
    Cursor c = makeCursor(text, length);
    bool read = readDecimal(c, xyz[0]);
    for (int i = 1; read && i < 3; ++i) {
        read = c.peek() == ',';
        if (read) {
            ++c.at;
            read = readDecimal(c, xyz[i]);
        }
    }
    return read;
}

// "%lf,%lf,%lf" as the C library reads it, for the texts the fast readers
// leave: hexadecimal floats, infinities, long mantissas, huge exponents and
// the forms that "%lf" reads further than strtod.
ZODRAW_NOINLINE bool readPointAsScanf(const char* text, std::int32_t length, double (&xyz)[3]) {
    Cursor c = makeCursor(text, length);
    double read[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (c.peek() != ',') return false;
            ++c.at;
        }
        if (!scanf_reading::readDouble(c.at, c.end, read[i])) return false;
    }
    std::memcpy(xyz, read, sizeof read);
    return true;
}

bool readPoint(const char* text, std::int32_t length, double (&xyz)[3], NumberReading reading) {
    if (text == nullptr) return false;
    if (!reading.decimalPoint) return scanPoint(text, length, xyz);
    if (length < 0) {
        if (readTerminatedPoint(text, xyz)) return true;
    } else if (static_cast<std::size_t>(length) < kTerminatedCopyBytes) {
        char copy[kTerminatedCopyBytes];
        const std::size_t size = static_cast<std::size_t>(length);
        std::memcpy(copy, text, size);
        copy[size] = '\0';
        if (readTerminatedPoint(copy, xyz)) return true;
    } else if (readLongPoint(text, length, xyz)) {
        return true;
    }
    return reading.roundToNearest ? readPointAsScanf(text, length, xyz) : scanPoint(text, length, xyz);
}

template <class Target>
bool parseThreeNumbers(Target& target, const char* text, std::int32_t length, NumberReading reading) {
    double xyz[3];
    if (!readPoint(text, length, xyz, reading)) return false;
    target.x = xyz[0];
    target.y = xyz[1];
    target.z = xyz[2];
    return true;
}

}  // namespace

// The written-out conversions round to nearest; in another rounding mode
// the texts the fast readers leave go to the C library, whose rounding
// follows the mode.
NumberReading NumberReading::now() {
    NumberReading reading;
    reading.decimalPoint = localeUsesDecimalPoint();
    reading.roundToNearest = std::fegetround() == FE_TONEAREST;
    return reading;
}

bool parsePoint(ZoGePoint3d& target, const char* text, std::int32_t length, NumberReading reading) {
    return parseThreeNumbers(target, text, length, reading);
}

bool parsePoint(ZoGeVector3d& target, const char* text, std::int32_t length, NumberReading reading) {
    return parseThreeNumbers(target, text, length, reading);
}

bool parsePoint(ZoGePoint3d& target, const char* text, std::int32_t length) {
    return parseThreeNumbers(target, text, length, NumberReading::now());
}

bool parsePoint(ZoGeVector3d& target, const char* text, std::int32_t length) {
    return parseThreeNumbers(target, text, length, NumberReading::now());
}

bool parseColor(ZoCmEntityColor& target, const char* text, std::int32_t length) {
    if (text == nullptr) return false;
    // "#%x", or else "0x%x"; the two prefixes exclude each other.
    Cursor c = makeCursor(text, length);
    if (c.peek() == '#') {
        c.at += 1;
    } else if (c.peek() == '0' && c.peek(1) == 'x') {
        c.at += 2;
    } else {
        return false;
    }
    std::uint32_t number = 0;
    if (!scanf_reading::readHex(c.at, c.end, number)) return false;
    target.setRGB(static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 8),
                  static_cast<std::uint8_t>(number));
    return true;
}

bool parseDouble(double& target, const char* text, std::int32_t length, NumberReading reading) {
    if (text == nullptr) return false;
    double value = 0.0;
    bool read;
    if (!reading.decimalPoint) {
        read = scanDouble(text, length, value);
    } else {
        Cursor c = makeCursor(text, length);
        read = readDecimal(c, value);
        if (!read) {
            c = makeCursor(text, length);
            read = reading.roundToNearest ? scanf_reading::readDouble(c.at, c.end, value)
                                          : scanDouble(text, length, value);
        }
    }
    if (!read) return false;
    target = value;
    return true;
}

bool parseDouble(double& target, const char* text, std::int32_t length) {
    return parseDouble(target, text, length, NumberReading::now());
}

bool parseInt(std::int32_t& target, const char* text, std::int32_t length) {
    if (text == nullptr) return false;
    Cursor c = makeCursor(text, length);
    return scanf_reading::readInt(c.at, c.end, target);
}

bool isTrue(const char* text, std::int32_t length) {
    return matchesKeyword(text, length, "true");
}

bool matchesKeyword(const char* text, std::int32_t length, const char* keyword) {
    if (text == nullptr || keyword == nullptr) {
        return false;
    }
    if (length < 0) {
        return std::strcmp(text, keyword) == 0;
    }
    const std::size_t size = static_cast<std::size_t>(length);
    return std::strlen(keyword) == size && std::memcmp(text, keyword, size) == 0;
}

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

// Every number of a point or of a single value is read by one of two paths.
// The fast path (readDecimalTerminated) takes the forms that documents use,
// a few decimal digits with an optional exponent, and converts them with
// one exact IEEE operation; it never decides a failure, only a success it is
// sure of, giving what the C library's sscanf gives bit for bit. Whatever it
// leaves goes to the exact path (readExactly): the written-out conversion
// of scanf_reading or, in another locale or rounding mode, the platform's
// sscanf.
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

// The fast readers of numbers assume "." as the decimal point.
bool localeUsesDecimalPoint() {
#if ZODRAW_HAVE_NL_LANGINFO
    const char* point = nl_langinfo(RADIXCHAR);
#else
    const char* point = std::localeconv()->decimal_point;
#endif
    return point != nullptr && point[0] == '.' && point[1] == '\0';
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

// The fast path, on zero-terminated text and without bounds checks: optional
// white space and sign, at most kMaxExactDecimalDigits digits in all with an
// optional point, an optional exponent, a mantissa and power of ten that
// convert exactly. Returns the end of the number, or null for anything else
// (hexadecimal floats, infinities, long mantissas, large exponents, and the
// forms that "%lf" consumes further than strtod converts), leaving it to the
// exact path; it accepts only what that path reads the same way, to the
// same value.
inline const char* readDecimalTerminated(const char* p, double& value) {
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
        // Where "%lf" might read on differently (a hexadecimal "x", a second
        // point, a sign), the exact path decides; 'X' folds onto 'x'.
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
    // strtod does.
    value = signedMantissa / kPowersOfTen[fractionDigits];
    return p;
}

// Spans shorter than this (every value a document writes by hand or by
// printf) are read from a zero-terminated copy on the stack, where the
// terminator ends every loop of the fast path and no byte needs a bounds
// check.
constexpr std::size_t kTerminatedCopyBytes = 128;

// For the platform's sscanf, a span too long for the stack copy is copied
// to the heap. When memory for it runs out, std::bad_alloc propagates: the
// drawing pass then ends at its callback boundary, as for malformed XML,
// rather than misread the value as absent (a polygon silently losing a
// vertex).
class TerminatedText {
public:
    TerminatedText(const char* text, std::size_t size) : copy_(new char[size + 1]) {
        std::memcpy(copy_.get(), text, size);
        copy_[size] = '\0';
    }

    const char* get() const { return copy_.get(); }

private:
    std::unique_ptr<char[]> copy_;
};

// The one number at p that the fast path leaves, by the exact path: the
// written-out "%lf" (scanf_reading) in a locale whose decimal point is "."
// and in round-to-nearest mode, else the platform's own sscanf in the
// current locale and rounding mode. Returns the end of what "%lf" consumed,
// or null when it converted nothing. The sscanf path needs zero-terminated
// text (Terminated); the written-out one reads up to end, or to the
// terminator where end is not known (null).
template <bool Terminated>
ZODRAW_NOINLINE const char* readExactly(const char* p, const char* end, double& value,
                                        NumberReading reading) {
    if (reading.decimalPoint && reading.roundToNearest) {
        return scanf_reading::readDouble(p, end != nullptr ? end : p + std::strlen(p), value) ? p
                                                                                             : nullptr;
    }
    int used = 0;
    if (!Terminated || std::sscanf(p, "%lf%n", &value, &used) != 1) return nullptr;
    return p + used;
}

// count numbers separated by commas, "%lf" after "%lf" as "%lf,%lf,%lf" reads
// them (each comma directly after its number), every one by the fast path
// where it can and by the exact path otherwise. Terminated text has a zero
// byte at its end (end may then be null); other text is only read by the
// written-out exact path, which stops at end.
template <bool Terminated>
ZODRAW_NOINLINE bool readNumbersIn(const char* p, const char* end, double* numbers, int count, NumberReading reading) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if ((!Terminated && p == end) || *p != ',') return false;
            ++p;
        }
        if (Terminated && reading.decimalPoint) {
            if (const char* after = readDecimalTerminated(p, numbers[i])) {
                p = after;
                continue;
            }
        }
        p = readExactly<Terminated>(p, end, numbers[i], reading);
        if (p == nullptr) return false;
    }
    return true;
}

// A span too long for the stack copy, for the platform's sscanf: a copy on
// the heap, out of the common path.
ZODRAW_NOINLINE bool readLongSpanCopy(const char* text, std::size_t size, double* numbers, int count,
                                      NumberReading reading) {
    const TerminatedText copy(text, size);
    return readNumbersIn<true>(copy.get(), copy.get() + size, numbers, count, reading);
}

// The one reader of numbers behind parsePoint and parseDouble: count
// numbers from a span into a temporary that the caller copies to its target
// only on success. Not a template, so that the fast path has one caller and
// is inlined there.
bool readNumbers(const char* text, std::int32_t length, double* numbers, int count, NumberReading reading) {
    if (text == nullptr) return false;
    char copy[kTerminatedCopyBytes];
    const char* end = nullptr;
    if (length >= 0) {
        const std::size_t size = static_cast<std::size_t>(length);
        if (size >= kTerminatedCopyBytes) {
            // A long span (padded with white space, or a number of hundreds
            // of digits) is read in place by the exact path when it is the
            // written-out one; only the platform's sscanf needs a copy.
            if (reading.decimalPoint && reading.roundToNearest) {
                return readNumbersIn<false>(text, text + size, numbers, count, reading);
            }
            return readLongSpanCopy(text, size, numbers, count, reading);
        }
        std::memcpy(copy, text, size);
        copy[size] = '\0';
        text = copy;
        end = copy + size;
    }
    return readNumbersIn<true>(text, end, numbers, count, reading);
}

template <class Target>
bool parseThreeNumbers(Target& target, const char* text, std::int32_t length, NumberReading reading) {
    double xyz[3];
    if (!readNumbers(text, length, xyz, 3, reading)) return false;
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
    double value;
    if (!readNumbers(text, length, &value, 1, reading)) return false;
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

// The value parsers against the C library's sscanf on a zero-terminated copy,
// over generated and hand-picked spans: same success, bit-identical targets.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "values/scanf_reading.h"
#include "values/value_parsers.h"
#include "host/zo_cm.h"
#include "host/zo_ge.h"
#include "support/number_texts.h"

namespace {

using zotest::kEdgeCaseCount;
using zotest::kEdgeCases;
using zotest::TextGenerator;

// Enough spans to reach the rare corners of the generator while the whole
// run stays within a few seconds in a Debug build.
constexpr int kGeneratedSpans = 1000000;
// The locale and rounding-mode runs repeat a smaller share of that.
constexpr int kVariantSpans = 50000;
// Stop reporting after this many differences; the first ones tell the story.
constexpr int kMaxReportedDifferences = 10;

// A negative length means that the text ends at its zero byte. Otherwise exactly length bytes are
// copied, because sscanf takes no length and would read on into whatever follows the span.
std::string zeroTerminatedCopy(const char* text, std::int32_t length) {
    return length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
}

// Makes a span readable in a failure message: quotes, backslashes and bytes outside printable
// ASCII become hex escapes, so a tab shows as \x09.
std::string printable(const char* text, std::int32_t length) {
    const std::string bytes = length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
    std::string out = "\"";
    // Unsigned, so that bytes from 0x80 up stay positive; a negative char would be widened and
    // print as eight hex digits.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    // The length tells the zero-terminated form (-1) from a counted span with the same bytes.
    out += "\" length " + std::to_string(length);
    return out;
}

// Runs every parser and its sscanf reference on one span and counts the
// spans where they differ.
class Comparer {
public:
    // The parsers get the original memory and length, and sscanf gets the bounded copy. A parser
    // that reads past its span therefore shows up as a difference.
    void check(const char* text, std::int32_t length) {
        const std::string copy = zeroTerminatedCopy(text, length);
        // Points into copy, which has to outlive the four checks.
        const char* z = copy.c_str();
        checkPoint(text, length, z);
        checkColor(text, length, z);
        checkDouble(text, length, z);
        checkInt(text, length, z);
        ++spans_;
    }

    void check(const std::string& text) { check(text.c_str(), -1); }

    int differences() const { return differences_; }
    int spans() const { return spans_; }
    // Counts reference conversions that succeeded, so one span can add up to four: point, colour,
    // double and integer. The vector check adds none.
    int successes() const { return successes_; }

private:
    // Every difference is counted, but only the first kMaxReportedDifferences are printed.
    // ADD_FAILURE does not end the test, so the run goes on to its final count.
    void report(const char* parser, const char* text, std::int32_t length, bool ok, bool refOk,
                const std::string& detail) {
        if (++differences_ <= kMaxReportedDifferences) {
            ADD_FAILURE() << parser << " differs on " << printable(text, length) << ": parser "
                          << ok << ", sscanf " << refOk << " " << detail;
        }
    }

    void checkPoint(const char* text, std::int32_t length, const char* z) {
        // Both sides start from the same values, so a parser that fails but has already written a
        // coordinate is caught.
        const double sentinel[3] = {1.25, -2.5, 3.75};
        double expected[3] = {sentinel[0], sentinel[1], sentinel[2]};
        // Scanned apart from expected because sscanf stores each number as it goes: on "1,2" it
        // has written two of them before it fails.
        double xyz[3];
        const bool refOk = std::sscanf(z, "%lf,%lf,%lf", &xyz[0], &xyz[1], &xyz[2]) == 3;
        if (refOk) std::memcpy(expected, xyz, sizeof expected);

        ZoGePoint3d point(sentinel[0], sentinel[1], sentinel[2]);
        const bool ok = parsePoint(point, text, length);
        const double got[3] = {point.x, point.y, point.z};
        // Compares bits, not values: this tells -0.0 from 0.0, and lets equal NaNs match, which ==
        // would not.
        if (ok != refOk || std::memcmp(got, expected, sizeof got) != 0) {
            char detail[160];
            // %a prints the doubles exactly, so a difference in the last bit is visible.
            std::snprintf(detail, sizeof detail, "got %a %a %a, expected %a %a %a", got[0], got[1],
                          got[2], expected[0], expected[1], expected[2]);
            report("parsePoint", text, length, ok, refOk, detail);
        }
        // The overload for vectors must give the same result and leave its target alone on failure
        // in the same way.
        ZoGeVector3d vector(sentinel[0], sentinel[1], sentinel[2]);
        const bool vectorOk = parsePoint(vector, text, length);
        const double gotVector[3] = {vector.x, vector.y, vector.z};
        if (vectorOk != refOk || std::memcmp(gotVector, expected, sizeof gotVector) != 0) {
            report("parsePoint(vector)", text, length, vectorOk, refOk, "");
        }
        successes_ += refOk;
    }

    void checkColor(const char* text, std::int32_t length, const char* z) {
        unsigned int number = 0;
        // The prefix has to be the very first byte, since literal characters in a format skip no
        // white space, whereas %x itself skips it before the digits. The second form is tried only
        // if the first fails.
        const bool refOk = std::sscanf(z, "#%x", &number) == 1 || std::sscanf(z, "0x%x", &number) == 1;
        ZoCmEntityColor expected;
        expected.setRGB(9, 8, 7);
        if (refOk) {
            // The casts keep the low eight bits of each shift, so digits above the lowest six are
            // dropped: 0x1FF8000 gives red 0xFF, green 0x80 and blue 0.
            expected.setRGB(static_cast<std::uint8_t>(number >> 16),
                            static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number));
        }
        ZoCmEntityColor color;
        color.setRGB(9, 8, 7);
        const bool ok = parseColor(color, text, length);
        if (ok != refOk || color.value() != expected.value()) {
            char detail[80];
            std::snprintf(detail, sizeof detail, "got %08" PRIX32 ", expected %08" PRIX32,
                          color.value(), expected.value());
            report("parseColor", text, length, ok, refOk, detail);
        }
        successes_ += refOk;
    }

    void checkDouble(const char* text, std::int32_t length, const char* z) {
        double expected = -1.5;
        double scanned = 0;
        // Text after the number does not make this fail: "1.5abc" reads as 1.5, and the parser has
        // to accept it too.
        const bool refOk = std::sscanf(z, "%lf", &scanned) == 1;
        if (refOk) expected = scanned;
        double got = -1.5;
        const bool ok = parseDouble(got, text, length);
        if (ok != refOk || std::memcmp(&got, &expected, sizeof got) != 0) {
            char detail[80];
            std::snprintf(detail, sizeof detail, "got %a, expected %a", got, expected);
            report("parseDouble", text, length, ok, refOk, detail);
        }
        successes_ += refOk;
    }

    void checkInt(const char* text, std::int32_t length, const char* z) {
        // An unlikely result for a generated text, so an untouched target can be told from a
        // written one.
        std::int32_t expected = -77;
        int scanned = 0;
        const bool refOk = std::sscanf(z, "%d", &scanned) == 1;
        if (refOk) expected = scanned;
        std::int32_t got = -77;
        const bool ok = parseInt(got, text, length);
        if (ok != refOk || got != expected) {
            report("parseInt", text, length, ok, refOk,
                   "got " + std::to_string(got) + ", expected " + std::to_string(expected));
        }
        successes_ += refOk;
    }

    // Counts failed comparisons, so a single span can add up to five: four parsers, with
    // parsePoint checked for both of its target types.
    int differences_ = 0;
    int spans_ = 0;
    int successes_ = 0;
};

// The written-out conversions alone, without the fast readers in front of
// them: same success, same value bits and the same number of bytes consumed
// (sscanf's "%n") as the C library's "%lf", "%d" and "%x".
class ConversionComparer {
public:
    // The text must hold no zero byte: sscanf would stop there, while the readers run up to end.
    void check(const std::string& text) {
        const char* z = text.c_str();
        const char* end = z + text.size();
        checkDouble(z, end);
        checkInt(z, end);
        checkHex(z, end);
    }

    int differences() const { return differences_; }

private:
    template <class Value>
    void compare(const char* name, const char* z, bool refOk, Value expected, int refUsed, bool ok,
                 Value got, const char* at) {
        // The readers move at past what they consumed, so the distance from the start is
        // comparable with %n.
        const int used = static_cast<int>(at - z);
        // When both sides fail, the value and the position are left out of the comparison. When
        // both succeed, the value bits and the bytes used must agree.
        if (ok == refOk && (!ok || (std::memcmp(&got, &expected, sizeof got) == 0 && used == refUsed))) return;
        if (++differences_ <= kMaxReportedDifferences) {
            ADD_FAILURE() << name << " differs on " << printable(z, -1) << ": read " << ok << " used "
                          << used << ", sscanf " << refOk << " used " << refUsed;
        }
    }

    void checkDouble(const char* z, const char* end) {
        double expected = 0, got = 0;
        int used = -1;
        // %n is not counted in the return value, so success is still 1. It is reached only after a
        // successful conversion; otherwise used stays -1.
        const bool refOk = std::sscanf(z, "%lf%n", &expected, &used) == 1;
        const char* at = z;
        const bool ok = scanf_reading::readDouble(at, end, got);
        compare("%lf", z, refOk, expected, used, ok, got, at);
    }

    void checkInt(const char* z, const char* end) {
        int expected = 0;
        std::int32_t got = 0;
        int used = -1;
        // White space in front counts as consumed: "  -7," gives -7 with 4 bytes used.
        const bool refOk = std::sscanf(z, "%d%n", &expected, &used) == 1;
        const char* at = z;
        const bool ok = scanf_reading::readInt(at, end, got);
        compare("%d", z, refOk, static_cast<std::int32_t>(expected), used, ok, got, at);
    }

    void checkHex(const char* z, const char* end) {
        unsigned int expected = 0;
        std::uint32_t got = 0;
        int used = -1;
        // %x takes an optional 0x of its own, so "0x1F" gives 31 with 4 bytes used.
        const bool refOk = std::sscanf(z, "%x%n", &expected, &used) == 1;
        const char* at = z;
        const bool ok = scanf_reading::readHex(at, end, got);
        compare("%x", z, refOk, static_cast<std::uint32_t>(expected), used, ok, got, at);
    }

    int differences_ = 0;
};

// Checks each text as a zero-terminated string, as the exact span in front
// of other bytes, and cut at a random place in front of the rest of itself.
void checkGenerated(Comparer& comparer, TextGenerator& generator, int count) {
    std::vector<char> memory;
    for (int i = 0; i < count; ++i) {
        const std::string text = generator.text();
        const std::string after = generator.tail();
        memory.assign(text.begin(), text.end());
        memory.insert(memory.end(), after.begin(), after.end());
        memory.push_back('\0');  // for the zero-terminated form only
        const std::int32_t size = static_cast<std::int32_t>(text.size());
        switch (generator.below(3)) {
            case 0:
                // The length ends the text exactly where the tail begins, so reading too far picks
                // up the tail's bytes.
                comparer.check(memory.data(), size);
                break;
            case 1:
                // The cut can fall inside a number, whose remaining digits then lie just beyond
                // the span. The + 1 keeps the bound above zero for an empty text.
                comparer.check(memory.data(), static_cast<std::int32_t>(generator.below(
                                                  static_cast<std::uint32_t>(size) + 1)));
                break;
            default:
                comparer.check(text.c_str(), -1);
                break;
        }
    }
}


TEST(ParsersAgainstSscanf, EdgeCases) {
    Comparer comparer;
    for (std::size_t i = 0; i < kEdgeCaseCount; ++i) {
        const char* text = kEdgeCases[i];
        // Digits directly behind the text lengthen a number that is read too far: "1.5" would
        // become 1.598765.
        const std::string span = std::string(text) + "98765";
        comparer.check(span.data(), static_cast<std::int32_t>(std::strlen(text)));
        comparer.check(text, -1);
        // An empty span with digits behind it: every parser must fail and leave its target
        // unchanged.
        comparer.check(span.data(), 0);
    }
    EXPECT_EQ(comparer.differences(), 0);
}

TEST(ParsersAgainstSscanf, GeneratedSpans) {
    Comparer comparer;
    TextGenerator generator(20240611);
    checkGenerated(comparer, generator, kGeneratedSpans);
    EXPECT_EQ(comparer.differences(), 0) << "of " << comparer.spans() << " spans";
    // The generator must reach the successful paths, not only failures.
    EXPECT_GT(comparer.successes(), comparer.spans());
}

TEST(ConversionsAgainstSscanf, EdgeCasesAndGeneratedTexts) {
    ConversionComparer comparer;
    for (std::size_t i = 0; i < kEdgeCaseCount; ++i) {
        const char* text = kEdgeCases[i];
        comparer.check(text);
        // Every suffix too: the colour's "%x" starts after its prefix, and a
        // point's later numbers after a comma.
        for (const char* p = text; *p != '\0'; ++p) comparer.check(p + 1);
    }
    TextGenerator generator(20261225);
    for (int i = 0; i < kGeneratedSpans; ++i) {
        const std::string text = generator.text();
        // Cuts at the first zero byte, as check requires; without one, find returns npos and the
        // whole text is kept.
        comparer.check(text.substr(0, text.find('\0')));
    }
    EXPECT_EQ(comparer.differences(), 0);
}

// The same hexadecimal float with every significant digit after the 16th
// made zero, and the lowest bit of the 16th set when any of them was not:
// a text that a long double holds exactly and that rounds to the same
// double, since the 16th digit lies below the 54 bits that decide rounding.
std::string withStickyDigit(std::string text) {
    int significant = 0;
    std::size_t sixteenth = std::string::npos;
    bool dropped = false;
    for (std::size_t i = text.find_first_of("xX") + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'p' || c == 'P') break;
        if (c == '.' || (significant == 0 && c == '0')) continue;
        if (++significant == 16) sixteenth = i;
        if (significant > 16) {
            dropped = dropped || c != '0';
            text[i] = '0';
        }
    }
    if (dropped) {
        const char c = text[sixteenth];
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        text[sixteenth] = "0123456789abcdef"[digit | 1];
    }
    return text;
}

// Hexadecimal floats are converted bit by bit (no decimal conversion reads
// them). Picked texts go against sscanf: ties that dropped digits decide,
// the subnormals' edges, the largest double and past it. Generated ones go
// against strtold, which holds up to 16 hexadecimal digits exactly, so that
// casting it to double rounds once (longer ones with their tail folded into
// the 16th digit): this C library's own "%lf" rounds some
// subnormals of 51 or more bits downwards (0x578b6095ded76ap-1078 gives
// ...76p-1022, where the exact value lies 5/8 of the way to ...77).
TEST(ConversionsAgainstSscanf, HexadecimalFloatsAreCorrectlyRounded) {
    ConversionComparer comparer;
    for (const char* text : {"0x1p-1074", "0x1p-1075", "0x1.0000000000001p-1075", "0x3p-1076",
                             "0x1.fffffffffffff8p1023", "0x1.fffffffffffff7ffp1023", "0x1p1024",
                             "0x1.00000000000008p0", "0x1.00000000000018p0", "0x1.000000000000080001p0",
                             "0x1.fffffffffffffp-1023", "0x0.0000000000000000000000001p0", "0x.8p1",
                             "0x8000000000000000000001p-200", "0x0p99999999999", "0x1p-99999999999"}) {
        comparer.check(text);
    }
    EXPECT_EQ(comparer.differences(), 0);

    static_assert(LDBL_MANT_DIG >= 64, "a long double holds 16 hexadecimal digits");
    std::mt19937_64 random(20270103);
    const auto below = [&random](std::uint64_t bound) { return random() % bound; };
    const int kAroundExponents[] = {0, 1023, 1024, -1022, -1074, -1075, -1100};
    int differences = 0;
    for (int i = 0; i < 200000; ++i) {
        // Leading zeros, then up to 16 digits (or, one time in four, up to
        // 40) with a point among them.
        std::string digits(below(4) == 0 ? below(20) : 0, '0');
        const std::uint64_t count = 1 + below(below(4) == 0 ? 40 : 16);
        const std::uint64_t point = below(count + 2);
        for (std::uint64_t d = 0; d < count; ++d) {
            if (d == point) digits += '.';
            // Runs of zeros or fs after the first digits make ties and carries.
            const std::uint64_t kind = d < 12 ? 0 : below(3);
            digits += kind == 0 ? "0123456789abcdefABCDEF"[below(22)] : kind == 1 ? '0' : 'f';
        }
        const long long exponent = kAroundExponents[below(7)] + static_cast<long long>(below(200)) - 100;
        const std::string text =
            (below(2) == 0 ? "0x" : "-0X") + digits + (below(2) == 0 ? "p" : "P") + std::to_string(exponent);
        char* stop = nullptr;
        const std::string exact = withStickyDigit(text);
        const double expected = static_cast<double>(std::strtold(exact.c_str(), &stop));
        stop = const_cast<char*>(text.c_str()) + (stop - exact.c_str());
        const char* at = text.c_str();
        double got = 0;
        const bool ok = scanf_reading::readDouble(at, text.c_str() + text.size(), got);
        if (!ok || at != stop || std::memcmp(&got, &expected, sizeof got) != 0) {
            if (++differences <= kMaxReportedDifferences) {
                ADD_FAILURE() << text << ": read " << ok << " got " << got << ", expected " << expected;
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

// The C library rounds decimal input in the current rounding mode; so must
// the parsers.
TEST(ParsersAgainstSscanf, DirectedRoundingModes) {
    // 0.1 has no exact double, so rounding up and rounding down give two neighbouring values. A
    // parser that ignored the mode would differ from sscanf in the last bit.
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        Comparer comparer;
        TextGenerator generator(static_cast<std::uint64_t>(mode) + 7);
        checkGenerated(comparer, generator, kVariantSpans);
        // Restored before the expectation, so the mode does not leak into later code on this
        // thread.
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(comparer.differences(), 0) << "in rounding mode " << mode;
    }
}

// A locale whose decimal point is a comma changes what "%lf" reads.
TEST(ParsersAgainstSscanf, CommaDecimalPointLocale) {
    // Platforms spell locale names differently; the first one that setlocale accepts is used.
    const char* const kLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "German_Germany.1252"};
    const char* chosen = nullptr;
    for (const char* name : kLocales) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        // Skipping leaves the test at once. No locale has to be put back, because a setlocale call
        // that fails changes nothing.
        GTEST_SKIP() << "no locale with a comma decimal point is installed";
    }
    // Kept as a bool because a later setlocale may overwrite the string that localeconv returned.
    const bool comma = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    Comparer comparer;
    if (comma) {
        for (std::size_t i = 0; i < kEdgeCaseCount; ++i) comparer.check(kEdgeCases[i]);
        // %lf reads this as 1.5 here, but as 1 in the C locale, where it stops at the comma.
        comparer.check("1,5");
        TextGenerator generator(99);
        checkGenerated(comparer, generator, kVariantSpans);
    }
    // Must come before the assertion, which leaves the test when it fails and would otherwise keep
    // the comma locale for the rest of the process.
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(comma) << chosen << " does not use a comma";
    EXPECT_EQ(comparer.differences(), 0) << "in " << chosen;
}

}  // namespace

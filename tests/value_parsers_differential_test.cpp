// The value parsers against the C library's sscanf on a zero-terminated copy,
// over generated and hand-picked spans: same success, bit-identical targets.
#include <gtest/gtest.h>

#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/value_parsers.h"
#include "host/zo_cm.h"
#include "host/zo_ge.h"

namespace {

// Enough spans to reach the rare corners of the generator while the whole
// run stays within a few seconds in a Debug build.
constexpr int kGeneratedSpans = 1000000;
// The locale and rounding-mode runs repeat a smaller share of that.
constexpr int kVariantSpans = 50000;
// Stop reporting after this many differences; the first ones tell the story.
constexpr int kMaxReportedDifferences = 10;

std::string zeroTerminatedCopy(const char* text, std::int32_t length) {
    return length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
}

std::string printable(const char* text, std::int32_t length) {
    const std::string bytes = length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    out += "\" length " + std::to_string(length);
    return out;
}

// Runs every parser and its sscanf reference on one span and counts the
// spans where they differ.
class Comparer {
public:
    void check(const char* text, std::int32_t length) {
        const std::string copy = zeroTerminatedCopy(text, length);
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
    int successes() const { return successes_; }

private:
    void report(const char* parser, const char* text, std::int32_t length, bool ok, bool refOk,
                const std::string& detail) {
        if (++differences_ <= kMaxReportedDifferences) {
            ADD_FAILURE() << parser << " differs on " << printable(text, length) << ": parser "
                          << ok << ", sscanf " << refOk << " " << detail;
        }
    }

    void checkPoint(const char* text, std::int32_t length, const char* z) {
        const double sentinel[3] = {1.25, -2.5, 3.75};
        double expected[3] = {sentinel[0], sentinel[1], sentinel[2]};
        double xyz[3];
        const bool refOk = std::sscanf(z, "%lf,%lf,%lf", &xyz[0], &xyz[1], &xyz[2]) == 3;
        if (refOk) std::memcpy(expected, xyz, sizeof expected);

        ZoGePoint3d point(sentinel[0], sentinel[1], sentinel[2]);
        const bool ok = parsePoint(point, text, length);
        const double got[3] = {point.x, point.y, point.z};
        if (ok != refOk || std::memcmp(got, expected, sizeof got) != 0) {
            char detail[160];
            std::snprintf(detail, sizeof detail, "got %a %a %a, expected %a %a %a", got[0], got[1],
                          got[2], expected[0], expected[1], expected[2]);
            report("parsePoint", text, length, ok, refOk, detail);
        }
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
        const bool refOk = std::sscanf(z, "#%x", &number) == 1 || std::sscanf(z, "0x%x", &number) == 1;
        ZoCmEntityColor expected;
        expected.setRGB(9, 8, 7);
        if (refOk) {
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

    int differences_ = 0;
    int spans_ = 0;
    int successes_ = 0;
};

// Texts that documents hold and the corners around them.
class TextGenerator {
public:
    explicit TextGenerator(std::uint64_t seed) : random_(seed) {}

    std::string text() {
        switch (below(10)) {
            case 0:
            case 1:
                return tokens();
            case 2:
            case 3:
                return point();
            case 4:
                return color();
            case 5:
                return integer();
            default:
                return number();
        }
    }

    // Bytes that may follow a span in memory: anything but a zero.
    std::string tail() {
        static const char* const kTails[] = {"", "7", "123", "e5", ".5", ",4", "x1", "F", "\"", " 1", "0"};
        return kTails[below(sizeof kTails / sizeof kTails[0])];
    }

    std::uint32_t below(std::uint32_t bound) {
        return static_cast<std::uint32_t>(random_() % bound);
    }

private:
    bool chance(int percent) { return below(100) < static_cast<std::uint32_t>(percent); }

    std::string digits(int count, const char* alphabet = "0123456789") {
        const std::size_t size = std::strlen(alphabet);
        std::string out;
        for (int i = 0; i < count; ++i) out += alphabet[below(static_cast<std::uint32_t>(size))];
        return out;
    }

    std::string space() {
        static const char* const kSpaces[] = {"", "", "", " ", "  ", "\t", "\n", "\r\n", "\v", "\f"};
        return kSpaces[below(sizeof kSpaces / sizeof kSpaces[0])];
    }

    std::string sign() {
        switch (below(6)) {
            case 0: return "-";
            case 1: return "+";
            default: return "";
        }
    }

    // A decimal number: mostly the short forms of drawings, then long
    // mantissas, big and small exponents, boundaries of the exact range,
    // printed binary doubles, special values and broken forms.
    std::string number() {
        char buffer[128];
        switch (below(14)) {
            case 0:
            case 1:
            case 2: {
                std::string out = sign() + digits(1 + static_cast<int>(below(6)));
                if (chance(70)) out += "." + digits(static_cast<int>(below(7)));
                return out;
            }
            case 3: {
                std::string out = sign() + digits(static_cast<int>(below(4))) + "." +
                                  digits(1 + static_cast<int>(below(25)));
                return out;
            }
            case 4: {
                std::string out = sign() + digits(1 + static_cast<int>(below(22)));
                if (chance(50)) out += "." + digits(static_cast<int>(below(22)));
                return out + exponent();
            }
            case 5: {
                // Printed binary doubles round-trip through every digit count.
                double value;
                const std::uint64_t bits = random_();
                std::memcpy(&value, &bits, sizeof value);
                std::snprintf(buffer, sizeof buffer, "%.*g", 1 + static_cast<int>(below(20)), value);
                return buffer;
            }
            case 6: {
                const double value = (static_cast<double>(random_() >> 11) / 9007199254740992.0 - 0.5) *
                                     std::pow(10.0, static_cast<int>(below(60)) - 30);
                std::snprintf(buffer, sizeof buffer, chance(50) ? "%.*g" : "%.*e",
                              static_cast<int>(below(20)), value);
                return buffer;
            }
            case 7: {
                // Around 2^53, with trailing zeros and scaled by powers of ten.
                const std::uint64_t base = (std::uint64_t(1) << 53) - 3 + below(7);
                std::snprintf(buffer, sizeof buffer, "%" PRIu64, base);
                std::string out = sign() + buffer + std::string(below(4), '0');
                if (chance(50)) out += "e" + std::to_string(static_cast<int>(below(50)) - 25);
                return out;
            }
            case 8: {
                // Small mantissas at the edges of the exact powers of ten.
                std::string out = sign() + digits(1 + static_cast<int>(below(4)));
                return out + (chance(50) ? "e" : "e-") + std::to_string(15 + below(30));
            }
            case 9: {
                static const char* const kSpecial[] = {
                    "inf", "-INF", "infinity", "Infinit", "nan", "NAN", "nan(123)", "nan(",
                    "0x1p3", "0X1.8P-2", "-0x", "0x.8", "1e", "1e+", "1E-", "1.2.3", "1e5e3", "1e5.5",
                    "..5", ".", "-.", "+-1", "--1", "0e99999999999", "1e-99999999999", "1e99999999999",
                    "4.9e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
                    "1.7976931348623157e308", "1.7976931348623159e308", "2.2250738585072011e-308",
                    "9007199254740993", "9007199254740992", "900719925474099.3",
                    "123456789012345678901234567890", "0.000000000000000000000000000001",
                    "1e22", "1e23", "9e22", "123e25", "1e-22", "1e-23", "-0", "-0.0e5", "0x10",
                    "1x", "1-2", "1+2", "\302\2401", "\2401", "1\240", "\0341", "1,5"};
                return kSpecial[below(sizeof kSpecial / sizeof kSpecial[0])];
            }
            case 10:
                return std::string(below(30), '0') + digits(1 + static_cast<int>(below(20))) + "." +
                       digits(static_cast<int>(below(20))) + std::string(below(30), '0');
            case 11:
                return "0." + std::string(below(30), '0') + digits(1 + static_cast<int>(below(17))) +
                       exponent();
            default:
                return space() + sign() + digits(1 + static_cast<int>(below(4))) + "." +
                       digits(static_cast<int>(below(4)));
        }
    }

    std::string exponent() {
        if (chance(30)) return "";
        std::string out = chance(50) ? "e" : "E";
        out += sign();
        const int size = chance(90) ? 1 + static_cast<int>(below(3)) : 1 + static_cast<int>(below(12));
        return out + digits(size);
    }

    std::string point() {
        std::string out = space() + number();
        const int parts = chance(85) ? 3 : static_cast<int>(below(5));
        for (int i = 1; i < parts; ++i) {
            if (chance(3)) out += space();
            out += chance(97) ? "," : ";";
            out += space() + number();
        }
        if (chance(10)) out += space() + tokens();
        return out;
    }

    std::string color() {
        if (chance(10)) return longHexColor();
        std::string out;
        switch (below(8)) {
            case 0: out = "0x"; break;
            case 1: out = "0X"; break;
            case 2: out = tokens(); break;
            case 3: out = chance(50) ? "#0x" : "0x0X"; break;
            default: out = "#"; break;
        }
        if (chance(10)) out += space();
        if (chance(5)) out += sign();
        const int size = chance(90) ? 1 + static_cast<int>(below(9)) : static_cast<int>(below(20));
        out += digits(size, chance(50) ? "0123456789ABCDEF" : "0123456789abcdefABCDEF");
        if (chance(10)) out += tokens();
        return out;
    }

    // Wider than 32 bits: a non-zero digit, then mostly zeros, so that the low
    // bits of the number (and of its low 64 bits) are often all zero.
    std::string longHexColor() {
        static const char* const kPrefixes[] = {"#", "0x", "#0x", "#0X"};
        std::string out = kPrefixes[below(4)];
        out += std::string(below(3), '0');
        out += "123456789ABCDEFabcdef"[below(21)];
        const int size = 8 + static_cast<int>(below(32));
        out += chance(70) ? std::string(static_cast<std::size_t>(size), '0') : digits(size, "0000000F");
        return out;
    }

    std::string integer() {
        char buffer[64];
        switch (below(4)) {
            case 0:
                return space() + sign() + digits(1 + static_cast<int>(below(4)));
            case 1: {
                // The 32-bit boundaries and just past them.
                const std::int64_t edges[] = {INT32_MAX, INT32_MIN, std::int64_t{UINT32_MAX}, 0};
                const std::int64_t value = edges[below(4)] + static_cast<std::int64_t>(below(5)) - 2;
                std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
                return buffer;
            }
            case 2:
                std::snprintf(buffer, sizeof buffer, "%" PRId64, static_cast<std::int64_t>(random_()));
                return buffer;
            default:
                return sign() + std::string(below(12), '0') + digits(1 + static_cast<int>(below(25)));
        }
    }

    // Short runs of the bytes that the formats care about, in any order.
    std::string tokens() {
        static const char* const kPieces[] = {
            " ", "\t", "\n", "-", "+", ".", ",", ",", ";", "e", "E", "x", "X", "0x", "0X", "#", "0",
            "1", "7", "9", "12", "a", "f", "F", "g", "i", "n", "inf", "nan", "red", "\xA0", "\xFF"};
        std::string out;
        const int count = 1 + static_cast<int>(below(8));
        for (int i = 0; i < count; ++i) {
            const std::uint32_t pick = below(sizeof kPieces / sizeof kPieces[0] + 1);
            if (pick == sizeof kPieces / sizeof kPieces[0]) {
                out += '\0';  // a zero byte inside a span ends the copy's text
            } else {
                out += kPieces[pick];
            }
        }
        return out;
    }

    std::mt19937_64 random_;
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
                comparer.check(memory.data(), size);
                break;
            case 1:
                comparer.check(memory.data(), static_cast<std::int32_t>(generator.below(
                                                  static_cast<std::uint32_t>(size) + 1)));
                break;
            default:
                comparer.check(text.c_str(), -1);
                break;
        }
    }
}

const char* const kEdgeCases[] = {
    "1,2,3", "1, 2, 3", "1 ,2,3", "1,2", "1,2,3,4", "1;2;3", "1e3,-2.5,0", "1,,3", ",1,2,3",
    "1e,2,3", "1e+,2,3", "1.,2.,3.", ".1,.2,.3", "-0,-0,-0", "inf,nan,1", "0x1p1,2,3",
    "#FF0000", "0x00FF00", "#f00", "#12345678", "#123456789", "#FFFFFFFF", "#100000000",
    "#10000000000000000", "0x10000000000000000", "#F0000000000000000", "#0x00010000000000000000",
    "#FFFFFFFFFFFFFFFF", "#1FFFFFFFFFFFFFFFF", "0X00FF00",
    "red", "#", "0x", "#0x", "#0X", "#0xg", "0x0x", "#-1", "#+FF", "# FF", "#\tFF", "#0x0x1",
    "2.5", "  2.5", "abc", "7", "-3", "12.7", "0x10", "2147483647", "2147483648", "-2147483648",
    "-2147483649", "4294967295", "4294967296", "99999999999999999999", "-99999999999999999999",
    "+", "-", "", " ", "true", "\2405",
};

TEST(ParsersAgainstSscanf, EdgeCases) {
    Comparer comparer;
    for (const char* text : kEdgeCases) {
        const std::string span = std::string(text) + "98765";
        comparer.check(span.data(), static_cast<std::int32_t>(std::strlen(text)));
        comparer.check(text, -1);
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

// The C library rounds decimal input in the current rounding mode; so must
// the parsers.
TEST(ParsersAgainstSscanf, DirectedRoundingModes) {
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        Comparer comparer;
        TextGenerator generator(static_cast<std::uint64_t>(mode) + 7);
        checkGenerated(comparer, generator, kVariantSpans);
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(comparer.differences(), 0) << "in rounding mode " << mode;
    }
}

// A locale whose decimal point is a comma changes what "%lf" reads.
TEST(ParsersAgainstSscanf, CommaDecimalPointLocale) {
    const char* const kLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "German_Germany.1252"};
    const char* chosen = nullptr;
    for (const char* name : kLocales) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        GTEST_SKIP() << "no locale with a comma decimal point is installed";
    }
    const bool comma = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    Comparer comparer;
    if (comma) {
        for (const char* text : kEdgeCases) comparer.check(text);
        comparer.check("1,5");
        TextGenerator generator(99);
        checkGenerated(comparer, generator, kVariantSpans);
    }
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(comma) << chosen << " does not use a comma";
    EXPECT_EQ(comparer.differences(), 0) << "in " << chosen;
}

}  // namespace

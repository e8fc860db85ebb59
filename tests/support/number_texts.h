// Texts for checking the value parsers against the C library: hand-picked
// edge cases and a seeded generator of the texts documents hold and the
// corners around them. Shared by the live comparison with the C library and
// by the tool that writes the committed table of its results.
#pragma once

#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace zotest {

extern const char* const kEdgeCases[];
extern const std::size_t kEdgeCaseCount;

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
        static const char* const kSpaces[] = {"", "", "", " ", "  ", "\t", "\n", "\r\n", "\v", "\f",
                                              "\n      ", "\r\n\t\t"};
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

}  // namespace zotest

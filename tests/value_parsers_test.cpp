// Readers of points, colours, numbers and integers, and the boolean and
// keyword rules, on spans as the XML parser hands them over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "values/value_parsers.h"
#include "host/zo_cm.h"
#include "host/zo_ge.h"

// Counts the allocations of this test program, to show which calls make none.
namespace {
int gAllocations = 0;

void* countedAllocation(std::size_t size) {
    ++gAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = countedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = countedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::int32_t spanLength(const std::string& text) { return static_cast<std::int32_t>(text.size()); }

// A span followed in memory by more digits and no terminating zero, as
// attribute values are: a reader that runs past the length sees the digits.
class TrailingDigits {
public:
    explicit TrailingDigits(const std::string& text) : bytes_(text + "987654321") {}
    const char* data() const { return bytes_.data(); }

private:
    std::string bytes_;
};

struct PointCase {
    const char* text;
    bool read;
    double x, y, z;
};

TEST(ParsePoint, ReadsThreeCommaSeparatedNumbersOrKeepsTheTarget) {
    const PointCase cases[] = {
        {"1,2,3", true, 1, 2, 3},
        {"1, 2, 3", true, 1, 2, 3},
        {"  1.5,-2,0", true, 1.5, -2, 0},
        {"1e3,-2.5,0", true, 1000, -2.5, 0},
        {"1,2,3,4", true, 1, 2, 3},
        {"0.1,0.2,0.3 trailing", true, 0.1, 0.2, 0.3},
        {"-0,+7.,.5", true, -0.0, 7, 0.5},
        {"1 ,2,3", false, 0, 0, 0},
        {"1,2", false, 0, 0, 0},
        {"1,2,", false, 0, 0, 0},
        {"1;2;3", false, 0, 0, 0},
        {"a,b,c", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"   ", false, 0, 0, 0},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TrailingDigits span(c.text);
        ZoGePoint3d point(7, 8, 9);
        EXPECT_EQ(parsePoint(point, span.data(), static_cast<std::int32_t>(std::strlen(c.text))),
                  c.read);
        if (c.read) {
            EXPECT_EQ(point.x, c.x);
            EXPECT_EQ(point.y, c.y);
            EXPECT_EQ(point.z, c.z);
            EXPECT_EQ(std::signbit(point.x), std::signbit(c.x));
        } else {
            EXPECT_EQ(point.x, 7);
            EXPECT_EQ(point.y, 8);
            EXPECT_EQ(point.z, 9);
        }
    }
}

TEST(ParsePoint, ReadsVectorsAndZeroTerminatedText) {
    ZoGeVector3d vector;
    EXPECT_TRUE(parsePoint(vector, "0,0,-1", -1));
    EXPECT_EQ(vector.z, -1);
    EXPECT_FALSE(parsePoint(vector, "0,0", -1));
    EXPECT_EQ(vector.z, -1);
}

TEST(ParsePoint, ReadsSpansLongerThanAnyStackCopy) {
    // Leading white space pushes the numbers far past the first kilobytes,
    // and a number with hundreds of digits needs the exact conversion.
    const std::string padded =
        std::string(5000, ' ') + "1,0.1" + std::string(400, '0') + "1,3";
    const TrailingDigits span(padded);
    ZoGePoint3d point;
    ASSERT_TRUE(parsePoint(point, span.data(), spanLength(padded)));
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.y, 0.1);
    EXPECT_EQ(point.z, 3);
}

TEST(ValueParsers, CopyShortSpansOnTheStack) {
    // Forms that the C library reads (infinity, not-a-number, hexadecimal
    // floats, failures) as well as the common ones, each followed by more
    // bytes in memory.
    const char* const texts[] = {"inf,0x1p3,nan", "1.5,2,3", "#FF00FF", "0x10", "red", "", "-12"};
    ZoGePoint3d point;
    ZoCmEntityColor color;
    double number = 0;
    std::int32_t integer = 0;
    int read = 0;
    for (const char* text : texts) {
        const std::string span = std::string(text) + "123";
        const std::int32_t length = static_cast<std::int32_t>(std::strlen(text));
        const int before = gAllocations;
        read += parsePoint(point, span.data(), length) + parseColor(color, span.data(), length) +
                parseDouble(number, span.data(), length) + parseInt(integer, span.data(), length);
        EXPECT_EQ(gAllocations, before) << text;
    }
    EXPECT_EQ(read, 11);  // every text is read by at least one parser, "red" and "" by none

    // A span too long for the stack is read in place, without a copy.
    const std::string padded = std::string(5000, ' ') + "inf";
    const int before = gAllocations;
    EXPECT_TRUE(parseDouble(number, padded.data(), spanLength(padded)));
    EXPECT_FALSE(parsePoint(point, padded.data(), spanLength(padded)));
    EXPECT_EQ(gAllocations, before);
    EXPECT_EQ(number, HUGE_VAL);
}

struct ColorCase {
    const char* text;
    bool read;
    int red, green, blue;
};

TEST(ParseColor, ReadsHashOrZeroXHexadecimal) {
    const ColorCase cases[] = {
        {"#FF0000", true, 255, 0, 0},
        {"0x00FF00", true, 0, 255, 0},
        {"#0000ff", true, 0, 0, 255},
        {"#f00", true, 0, 15, 0},          // a number, not a short form
        {"#12345678", true, 0x34, 0x56, 0x78},  // the top byte is ignored
        {"# 80", true, 0, 0, 0x80},         // "%x" skips white space
        {"#0x102030", true, 0x10, 0x20, 0x30},  // and takes its own prefix
        {"0x0X102030", true, 0x10, 0x20, 0x30},
        {"#FF8000 and more", true, 255, 128, 0},
        // Wider than 32 bits: the low 32 bits of a number that fits 64 bits,
        // all ones beyond 64 bits, even when the low 64 bits are all zero.
        {"#123456789", true, 0x45, 0x67, 0x89},
        {"#FFFFFFFFFFFFFFFF", true, 255, 255, 255},
        {"#10000000000000000", true, 255, 255, 255},
        {"#0x00010000000000000000", true, 255, 255, 255},
        {"0X00FF00", false, 0, 0, 0},  // the prefix is a lower-case x
        {"red", false, 0, 0, 0},
        {"#", false, 0, 0, 0},
        {"#xyz", false, 0, 0, 0},
        {" #FF0000", false, 0, 0, 0},  // nothing is skipped before the "#"
        {"", false, 0, 0, 0},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TrailingDigits span(c.text);
        ZoCmEntityColor color;
        color.setRGB(1, 2, 3);
        EXPECT_EQ(parseColor(color, span.data(), static_cast<std::int32_t>(std::strlen(c.text))),
                  c.read);
        if (c.read) {
            EXPECT_EQ(color.red(), c.red);
            EXPECT_EQ(color.green(), c.green);
            EXPECT_EQ(color.blue(), c.blue);
        } else {
            EXPECT_EQ(color.red(), 1);
            EXPECT_EQ(color.green(), 2);
            EXPECT_EQ(color.blue(), 3);
        }
    }
}

struct DoubleCase {
    const char* text;
    bool read;
    double value;
};

TEST(ParseDouble, ReadsOneNumberOrKeepsTheTarget) {
    const DoubleCase cases[] = {
        {"2.5", true, 2.5},
        {" \t\n2.5", true, 2.5},
        {"-1e-3", true, -1e-3},
        {"0.1", true, 0.1},
        {"45deg", true, 45},
        {"1e400", true, HUGE_VAL},
        {"abc", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TrailingDigits span(c.text);
        double value = 42;
        EXPECT_EQ(parseDouble(value, span.data(), static_cast<std::int32_t>(std::strlen(c.text))),
                  c.read);
        EXPECT_EQ(value, c.read ? c.value : 42);
    }
}

struct IntCase {
    const char* text;
    bool read;
    std::int32_t value;
};

TEST(ParseInt, ReadsOneDecimalIntegerOrKeepsTheTarget) {
    const IntCase cases[] = {
        {"7", true, 7},
        {"-3", true, -3},
        {"  +15", true, 15},
        {"12.7", true, 12},
        {"0x10", true, 0},  // only the leading zero is decimal
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"abc", false, 0},
        {"", false, 0},
        {"- 1", false, 0},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TrailingDigits span(c.text);
        std::int32_t value = 42;
        EXPECT_EQ(parseInt(value, span.data(), static_cast<std::int32_t>(std::strlen(c.text))),
                  c.read);
        EXPECT_EQ(value, c.read ? c.value : 42);
    }
}

// What parser ("point", "color", "number" or "integer") reads from a span,
// printed, with the target's own value where it read nothing.
std::string readAs(const char* parser, const char* text, std::int32_t length, bool& read) {
    char out[96] = "";
    const std::string kind = parser;
    if (kind == "point") {
        ZoGePoint3d point(7, 8, 9);
        read = parsePoint(point, text, length);
        std::snprintf(out, sizeof out, "%g,%g,%g", point.x, point.y, point.z);
    } else if (kind == "color") {
        ZoCmEntityColor color;
        color.setRGB(1, 2, 3);
        read = parseColor(color, text, length);
        std::snprintf(out, sizeof out, "%d,%d,%d", color.red(), color.green(), color.blue());
    } else if (kind == "number") {
        double number = 42;
        read = parseDouble(number, text, length);
        std::snprintf(out, sizeof out, "%g", number);
    } else {
        std::int32_t integer = 42;
        read = parseInt(integer, text, length);
        std::snprintf(out, sizeof out, "%d", static_cast<int>(integer));
    }
    return out;
}

// A span followed in memory by more of its text: each parser reads only up
// to the length, and a negative length reads up to the terminator.
TEST(ValueParsers, ReadTheSpanOnlyUpToItsLength) {
    struct Case {
        const char* parser;
        const char* memory;
        std::int32_t length;
        bool read;
        const char* value;
    };
    const Case cases[] = {
        {"point", "1,2,34", 5, true, "1,2,3"},  // not 34
        {"point", "1,2,34", 4, false, "7,8,9"},  // cut before the third number
        {"point", "1,2,34", 0, false, "7,8,9"},
        {"point", "1,2,34", -1, true, "1,2,34"},
        {"color", "#FF00FF", 5, true, "0,255,0"},  // "#FF00", then "FF" in memory
        {"color", "#FF00FF", 1, false, "1,2,3"},
        {"color", "#FF00FF", -1, true, "255,0,255"},
        {"number", "2.5e3", 3, true, "2.5"},
        {"number", "2.5e3", 4, true, "2.5"},  // the C library takes "2.5e" as 2.5
        {"number", "2.5e3", -1, true, "2500"},
        {"integer", "1234", 2, true, "12"},
        {"integer", "1234", 0, false, "42"},
        {"integer", "1234", -1, true, "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parser) + " \"" + c.memory + "\" length " + std::to_string(c.length));
        bool read = false;
        EXPECT_EQ(readAs(c.parser, c.memory, c.length, read), c.value);
        EXPECT_EQ(read, c.read);
    }
}

TEST(IsTrue, OnlyTheFourBytesTrue) {
    EXPECT_TRUE(isTrue("true", 4));
    EXPECT_TRUE(isTrue("true", -1));
    EXPECT_TRUE(isTrue("truex", 4));
    for (const char* text : {"True", "TRUE", "1", "yes", "", " true", "true ", "tru"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(isTrue(text, static_cast<std::int32_t>(std::strlen(text))));
        EXPECT_FALSE(isTrue(text, -1));
    }
    EXPECT_FALSE(isTrue("truex", 5));
    EXPECT_FALSE(isTrue("tr\0e", 4));
}

TEST(MatchesKeyword, SameLengthAndSameBytes) {
    EXPECT_TRUE(matchesKeyword("World", 5, "World"));
    EXPECT_TRUE(matchesKeyword("World", -1, "World"));
    EXPECT_TRUE(matchesKeyword("WorldNormal", 5, "World"));
    EXPECT_FALSE(matchesKeyword("WorldNormal", 11, "World"));
    EXPECT_FALSE(matchesKeyword("world", 5, "World"));
    EXPECT_FALSE(matchesKeyword("World ", 6, "World"));
    EXPECT_FALSE(matchesKeyword(" World", -1, "World"));
    EXPECT_FALSE(matchesKeyword("Wor", 3, "World"));
    EXPECT_FALSE(matchesKeyword("", 0, "World"));
    EXPECT_TRUE(matchesKeyword("", 0, ""));
}

}  // namespace

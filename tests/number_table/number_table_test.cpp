// The value parsers against the committed table of the C library's
// readings: the same expectations on every platform, whatever the
// platform's own sscanf does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "values/scanf_reading.h"
#include "values/value_parsers.h"
#include "host/zo_cm.h"
#include "host/zo_ge.h"
#include "number_table/number_table.h"
#if defined(ZODRAW_TEST_LIVE_GLIBC)
#include "number_table/c_library_reading.h"
#endif

namespace {

using zotest::kNumberTable;
using zotest::kNumberTableSize;
using zotest::NumberTableRow;

// Stop reporting after this many rows; the first ones tell the story.
constexpr int kMaxReportedRows = 10;

// Comparing bits instead of values tells -0 from +0 and lets a NaN equal itself, which == on
// doubles would not. The memcpy avoids reading a double through a pointer of another type.
std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Packs the colour as 0xRRGGBB, the layout of the table's low 24 bits: 192, 64, 0 gives 0xC04000.
std::uint32_t rgbOf(const ZoCmEntityColor& color) {
    return (std::uint32_t(color.red()) << 16) | (std::uint32_t(color.green()) << 8) | color.blue();
}

// What the library reads from text, in the table's terms. `length` is -1
// for the zero-terminated text, or its length when more bytes follow it.
NumberTableRow readWithLibrary(const char* text, std::int32_t length) {
    // Starts with every field zero. The hex fields and the consumed lengths are never filled here,
    // and sameAsTable leaves them out.
    NumberTableRow row{};
    row.text = text;
    ZoGePoint3d point(0, 0, 0);
    row.pointRead = parsePoint(point, text, length);
    // A failed parse is recorded as zeros, as in the table, whatever the parser may have left in
    // the point.
    row.point[0] = bitsOf(row.pointRead ? point.x : 0);
    row.point[1] = bitsOf(row.pointRead ? point.y : 0);
    row.point[2] = bitsOf(row.pointRead ? point.z : 0);
    ZoCmEntityColor color;
    color.setRGB(0, 0, 0);
    row.colorRead = parseColor(color, text, length);
    // Only the low 24 bits reach the colour.
    double number = 0;
    // The number is recorded even when the parse fails. It starts at 0, so a parser that stored a
    // partial value and then reported failure would differ from the table.
    row.doubleRead = parseDouble(number, text, length);
    row.doubleBits = bitsOf(number);
    std::int32_t integer = 0;
    row.intRead = parseInt(integer, text, length);
    row.intValue = integer;
    row.color = rgbOf(color);
    return row;
}

// The table keeps all 32 bits that %x gave, so its colour is masked first: 0x12345678 is compared
// as 0x345678. Values are compared for failed conversions too, since both sides then hold zeros.
bool sameAsTable(const NumberTableRow& got, const NumberTableRow& want) {
    return got.pointRead == want.pointRead && std::memcmp(got.point, want.point, sizeof got.point) == 0 &&
           got.colorRead == want.colorRead && got.color == (want.color & 0xFFFFFFu) &&
           got.doubleRead == want.doubleRead && got.doubleBits == want.doubleBits &&
           got.intRead == want.intRead && got.intValue == want.intValue;
}

std::string describe(const NumberTableRow& row) {
    char buffer[400];
    // The casts match %llx, because std::uint64_t is a different type on some platforms.
    std::snprintf(buffer, sizeof buffer,
                  "point %d %016llx %016llx %016llx, colour %d %06x, double %d %016llx, int %d %d",
                  row.pointRead, static_cast<unsigned long long>(row.point[0]),
                  static_cast<unsigned long long>(row.point[1]), static_cast<unsigned long long>(row.point[2]),
                  row.colorRead, static_cast<unsigned>(row.color & 0xFFFFFFu), row.doubleRead,
                  static_cast<unsigned long long>(row.doubleBits), row.intRead, row.intValue);
    return buffer;
}

TEST(NumberTable, ParsersReadWhatTheTableRecords) {
    // Keeps an empty or cut-off table from passing simply because the loop has little to do.
    ASSERT_GT(kNumberTableSize, 1000u);
    int wrong = 0;
    for (std::size_t i = 0; i < kNumberTableSize; ++i) {
        const NumberTableRow& want = kNumberTable[i];
        // Zero-terminated, and as a span with more digits behind it.
        const std::string span = std::string(want.text) + "98765";
        const NumberTableRow asText = readWithLibrary(want.text, -1);
        const NumberTableRow asSpan =
            readWithLibrary(span.c_str(), static_cast<std::int32_t>(std::strlen(want.text)));
        for (const NumberTableRow* got : {&asText, &asSpan}) {
            // The counter goes up only on a mismatch, since && stops early, and it goes on past
            // the reporting limit so that the final check shows the full total. A row can count
            // twice, once as text and once as span.
            if (!sameAsTable(*got, want) && ++wrong <= kMaxReportedRows) {
                ADD_FAILURE() << "row " << i << " \"" << want.text << "\":\n  read  " << describe(*got)
                              << "\n  table " << describe(want);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Tests the readers beneath the parsers, including %x on its own and how far each one gets.
TEST(NumberTable, ConversionsConsumeWhatTheTableRecords) {
    int wrong = 0;
    for (std::size_t i = 0; i < kNumberTableSize; ++i) {
        const NumberTableRow& want = kNumberTable[i];
        const char* const text = want.text;
        const char* const end = text + std::strlen(text);
        double number = 0;
        std::int32_t integer = 0;
        std::uint32_t hex = 0;
        // Each reader moves the pointer it is given, so each has its own, and its distance from
        // text is the number of bytes consumed.
        const char *atDouble = text, *atInt = text, *atHex = text;
        const bool doubleRead = scanf_reading::readDouble(atDouble, end, number);
        const bool intRead = scanf_reading::readInt(atInt, end, integer);
        const bool hexRead = scanf_reading::readHex(atHex, end, hex);
        // Value and length count only when the conversion succeeded. For "12abc", %d gives 12 with
        // 2 bytes used, while %x takes all 5 as 0x12abc.
        const bool same = doubleRead == want.doubleRead && (!doubleRead || (bitsOf(number) == want.doubleBits &&
                                                                           atDouble - text == want.doubleUsed)) &&
                          intRead == want.intRead && (!intRead || (integer == want.intValue && atInt - text == want.intUsed)) &&
                          hexRead == want.hexRead && (!hexRead || (hex == want.hexValue && atHex - text == want.hexUsed));
        if (!same && ++wrong <= kMaxReportedRows) {
            ADD_FAILURE() << "row " << i << " \"" << text << "\": %lf " << doubleRead << " used "
                          << (atDouble - text) << " (table " << want.doubleRead << " used " << want.doubleUsed
                          << "), %d " << intRead << " " << integer << " (table " << want.intRead << " "
                          << want.intValue << "), %x " << hexRead << " " << hex << " (table " << want.hexRead
                          << " " << want.hexValue << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
}

#if defined(ZODRAW_TEST_LIVE_GLIBC)
// The committed table must still be what the C library reads; rerun
// make_number_table when this fails.
TEST(NumberTable, TableMatchesTheLiveCLibrary) {
    int stale = 0;
    for (std::size_t i = 0; i < kNumberTableSize; ++i) {
        const NumberTableRow& row = kNumberTable[i];
        // Unlike sameAsTable, this compares whole rows, with the hex fields, the consumed lengths
        // and the unmasked colour.
        if (!zotest::sameRow(zotest::readWithCLibrary(row.text), row) && ++stale <= kMaxReportedRows)
            ADD_FAILURE() << "row " << i << " \"" << row.text << "\" is stale";
    }
    EXPECT_EQ(stale, 0);
}
#endif

}  // namespace

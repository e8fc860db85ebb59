/*
 * Builds a row by giving one text to sscanf once per format, and compares two such rows.
 * Conversions start at the beginning of the text each time and do not depend on each other. A
 * failed one leaves zeros, so two rows can be compared field by field without first asking which
 * conversions succeeded.
 */
#include "number_table/c_library_reading.h"

#include <cstdio>
#include <cstring>

namespace zotest {

namespace {

// Comparing bits tells -0 from 0 and lets a NaN equal itself, which == on doubles would not.
std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

NumberTableRow readWithCLibrary(const char* text) {
    NumberTableRow row{};
    row.text = text;
    double xyz[3];
    // All three numbers are needed: "1,2" converts two, so the point counts as unread and stays 0.
    row.pointRead = std::sscanf(text, "%lf,%lf,%lf", &xyz[0], &xyz[1], &xyz[2]) == 3;
    for (int i = 0; i < 3; ++i) row.point[i] = row.pointRead ? bitsOf(xyz[i]) : 0;
    unsigned int color = 0;
    row.colorRead = std::sscanf(text, "#%x", &color) == 1 || std::sscanf(text, "0x%x", &color) == 1;
    row.color = row.colorRead ? color : 0;
    double number = 0;
    int used = 0;
    // %n stores the bytes consumed but is not counted in the result, so success is still 1.
    row.doubleRead = std::sscanf(text, "%lf%n", &number, &used) == 1;
    row.doubleBits = row.doubleRead ? bitsOf(number) : 0;
    row.doubleUsed = row.doubleRead ? used : 0;
    int integer = 0;
    row.intRead = std::sscanf(text, "%d%n", &integer, &used) == 1;
    row.intValue = row.intRead ? integer : 0;
    row.intUsed = row.intRead ? used : 0;
    unsigned int hex = 0;
    row.hexRead = std::sscanf(text, "%x%n", &hex, &used) == 1;
    row.hexValue = row.hexRead ? hex : 0;
    row.hexUsed = row.hexRead ? used : 0;
    return row;
}

bool sameRow(const NumberTableRow& a, const NumberTableRow& b) {
    return std::strcmp(a.text, b.text) == 0 && a.pointRead == b.pointRead && a.point[0] == b.point[0] &&
           a.point[1] == b.point[1] && a.point[2] == b.point[2] && a.colorRead == b.colorRead &&
           a.color == b.color && a.doubleRead == b.doubleRead && a.doubleBits == b.doubleBits &&
           a.doubleUsed == b.doubleUsed && a.intRead == b.intRead && a.intValue == b.intValue &&
           a.intUsed == b.intUsed && a.hexRead == b.hexRead && a.hexValue == b.hexValue &&
           a.hexUsed == b.hexUsed;
}

}  // namespace zotest

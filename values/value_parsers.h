// Readers for the value syntaxes of drawing documents: points, colours,
// numbers and integers, plus the shared boolean and keyword rules.
//
// A value is a span: a pointer and a 32-bit length. A length of 0 or more
// means exactly that many bytes (no terminating zero after them); a negative
// length means the text is zero-terminated. Each parser returns true when the
// text was read and writes its target only then. Results are exactly what the
// GNU C library's sscanf gives with the formats "%lf,%lf,%lf", "#%x" then
// "0x%x", "%lf" and "%d", on every platform: integers and colours in any
// locale, numbers in a locale whose decimal point is "." and in
// round-to-nearest mode (correctly rounded also in the few hexadecimal
// corners where that sscanf is not, scanf_reading.h). Numbers in another
// locale, or in a directed rounding mode, are read by the platform's own
// sscanf in the process's current C locale.
#pragma once

#include <cstdint>

class ZoGePoint3d;
class ZoGeVector3d;
class ZoCmEntityColor;

// What the reading of numbers depends on: whether the current C locale's
// decimal point is ".", and whether the rounding mode is round-to-nearest.
// A drawing pass decides it once, when it starts, and reads every number of
// the document by that decision; a host that changes its locale or rounding
// mode from inside its own draw callbacks is not supported.
struct NumberReading {
    bool decimalPoint = true;
    bool roundToNearest = true;

    // The decision for the locale and rounding mode in force now.
    static NumberReading now();
};

bool parsePoint(ZoGePoint3d& target, const char* text, std::int32_t length);
bool parsePoint(ZoGeVector3d& target, const char* text, std::int32_t length);
bool parseColor(ZoCmEntityColor& target, const char* text, std::int32_t length);
bool parseDouble(double& target, const char* text, std::int32_t length);
bool parseInt(std::int32_t& target, const char* text, std::int32_t length);

// The same readers of numbers under a decision made beforehand.
bool parsePoint(ZoGePoint3d& target, const char* text, std::int32_t length, NumberReading reading);
bool parsePoint(ZoGeVector3d& target, const char* text, std::int32_t length, NumberReading reading);
bool parseDouble(double& target, const char* text, std::int32_t length, NumberReading reading);

// True exactly when the span is the four bytes "true".
bool isTrue(const char* text, std::int32_t length);

// True when the span equals keyword (same length, same bytes).
bool matchesKeyword(const char* text, std::int32_t length, const char* keyword);

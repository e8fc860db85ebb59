/*
 * Runs a value through the library's own reader for its kind and records whether it was taken and
 * how it reads back. libraryReads picks the reader by the kind's name and fills a LibraryValue;
 * shownNumber turns the doubles it gets into text. Callers should look at known first, then read,
 * because the other fields keep their defaults when no reader took the value.
 */
#include "inspect/check/check_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "values/line_type_table.h"
#include "values/value_parsers.h"
#include "host/zo_cm.h"
#include "host/zo_ge.h"

namespace zodraw {
namespace check {

namespace {

// Digits that show every double of a drawing as written (more would show
// binary noise), and enough for any double to read back the same.
constexpr int kShortDigits = 15;
constexpr int kRoundTripDigits = 17;

std::int32_t spanLength(const std::string& value) { return static_cast<std::int32_t>(value.size()); }

}  // namespace

std::string shownNumber(double value) {
    // NaN is unequal even to itself, so the comparison in the loop below could not succeed for it.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
    char buffer[64];
    for (int digits = kShortDigits; digits <= kRoundTripDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        // Stops at the first precision that survives the round trip: 0.1 is done at 15 digits,
        // while 0.1 + 0.2 needs 17 and shows as 0.30000000000000004.
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

LibraryValue libraryReads(const std::string& kind, const std::string& value, const std::vector<std::string>& keywords) {
    LibraryValue out;
    const char* text = value.c_str();
    if (kind == "point" || kind == "pointText") {
        out.known = true;
        ZoGePoint3d p;
        out.read = parsePoint(p, text, spanLength(value));
        if (out.read) {
            out.finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
            out.shown = shownNumber(p.x) + "," + shownNumber(p.y) + "," + shownNumber(p.z);
        }
    } else if (kind == "colour") {
        out.known = true;
        ZoCmEntityColor c;
        out.read = parseColor(c, text, spanLength(value));
        if (out.read) {
            // Room for "#", six hex digits and the terminating null.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c.red(), c.green(), c.blue());
            out.shown = buffer;
        }
    } else if (kind == "number") {
        out.known = true;
        out.read = parseDouble(out.number, text, spanLength(value));
        if (out.read) {
            out.finite = std::isfinite(out.number);
            out.shown = shownNumber(out.number);
        }
    } else if (kind == "integer" || kind == "imageSide") {
        out.known = true;
        std::int32_t n = 0;
        out.read = parseInt(n, text, spanLength(value));
        if (out.read) {
            out.number = n;
            out.shown = std::to_string(n);
        }
    } else if (kind == "lineTypeName") {
        // Compares codes rather than spelling; the first keyword with the same code is shown. With
        // no match, or no keywords given, known stays false.
        const std::int32_t code = lineTypeCode(text, spanLength(value));
        for (const std::string& keyword : keywords)
            if (lineTypeCode(keyword.c_str(), spanLength(keyword)) == code) {
                out.known = out.read = true;
                out.shown = keyword;
                break;
            }
    } else if (kind == "boolean") {
        out.known = true;
        // isTrue gives an answer for whatever text it gets, so a boolean never counts as unread.
        out.read = true;
        out.shown = isTrue(text, spanLength(value)) ? "true" : "false";
    }
    return out;
}

}  // namespace check
}  // namespace zodraw

// Reading a recorded host call (one line of the `zodraw trace` format) back
// into its fields, for harnesses and tests that check numbers in it.
//
// Numbers are printed in the shortest form that reads back to the same
// double, so larger round values come out in exponent form (1000000 prints
// as 1e+06, 200000 as 2e+05): a field must be read as a double, never as an
// integer, which would stop at the 'e'.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "fast_float/fast_float.h"

namespace zotest {

// The words of a call line, split at single spaces; the first is the call's
// name. Only call lines are meant: quoted texts ("cursor", "id") may hold
// spaces.
inline std::vector<std::string_view> traceFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at <= line.size()) {
        const std::size_t space = line.find(' ', at);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

// A field read as the double it prints, or nothing when the field is not
// wholly a number. The CRC of "drawImage" is hex text and must not be read
// here: one such as 0000e123 would pass for a number.
inline std::optional<double> traceNumber(std::string_view field) {
    double value = 0;
    const char* end = field.data() + field.size();
    // fast_float rather than std::from_chars, which not every standard
    // library reads doubles with; like it, it reads no leading "+".
    const fast_float::from_chars_result result = fast_float::from_chars(field.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// Field `index` of a call line as a number (0 is the call's name, so 1 is
// its first argument), or nothing when the line has no such numeric field.
inline std::optional<double> traceNumber(std::string_view line, std::size_t index) {
    const std::vector<std::string_view> fields = traceFields(line);
    if (index >= fields.size()) return std::nullopt;
    return traceNumber(fields[index]);
}

}  // namespace zotest

// Dash patterns of the reference host for the host's line-type codes, in
// pixels (on, off, on, off ...), independent of the line weight. Codes
// without an entry draw solid.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zodraw {

struct DashPattern {
    std::int32_t code;
    const char* name;  // the document's line-type name, for the README table
    double lengths[8];
    std::size_t count;
};

inline constexpr DashPattern kDashPatterns[] = {
    {1, "Dashed", {12, 6}, 2},
    {2, "Dotted", {2, 4}, 2},
    {3, "Dash_Dot", {12, 4, 2, 4}, 4},
    {4, "Short_Dash", {6, 4}, 2},
    {5, "Medium_Dash", {12, 6}, 2},
    {6, "Long_Dash", {24, 6}, 2},
    {7, "Short_Dash_X2", {12, 8}, 2},
    {8, "Medium_Dash_X2", {24, 12}, 2},
    {9, "Long_Dash_X2", {48, 12}, 2},
    {10, "Medium_Long_Dash", {12, 6, 24, 6}, 4},
    {11, "Medium_Dash_Short_Dash_Short_Dash", {12, 4, 6, 4, 6, 4}, 6},
    {12, "Long_Dash_Short_Dash", {24, 4, 6, 4}, 4},
    {13, "Long_Dash_Dot_Dot", {24, 4, 2, 4, 2, 4}, 6},
    {14, "Long_Dash_Dot", {24, 4, 2, 4}, 4},
    {15, "Medium_Dash_Dot_Short_Dash_Dot", {12, 4, 2, 4, 6, 4, 2, 4}, 8},
    {16, "Sparse_Dot", {2, 12}, 2},
    {32, "Solid_6_Pixels_Blank_6_Pixels", {6, 6}, 2},
};

// The pattern for a code, or null for solid lines.
inline const DashPattern* dashPattern(std::int32_t code) {
    for (const DashPattern& pattern : kDashPatterns)
        if (pattern.code == code) return &pattern;
    return nullptr;
}

}  // namespace zodraw

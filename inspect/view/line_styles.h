// Dash patterns of the reference host for the host's line-type codes, in
// pixels (on, off, on, off ...), independent of the line weight. The names
// and codes are the vocabulary's: the patterns stand in the vocabulary's
// order of line types, so that a code is never written twice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vocabulary/ZoDrawVocabulary.h"

namespace zodraw {

struct DashPattern {
    double lengths[8];
    std::size_t count;  // 0: solid
};

// One entry per ZoDrawVocabulary::kLineTypes, in its order (the comment is
// that entry's name).
inline constexpr DashPattern kDashPatterns[] = {
    {{}, 0},                              // LineTypeSolid
    {{12, 6}, 2},                         // Dashed
    {{2, 4}, 2},                          // Dotted
    {{12, 4, 2, 4}, 4},                   // Dash_Dot
    {{6, 4}, 2},                          // Short_Dash
    {{12, 6}, 2},                         // Medium_Dash
    {{24, 6}, 2},                         // Long_Dash
    {{12, 8}, 2},                         // Short_Dash_X2
    {{24, 12}, 2},                        // Medium_Dash_X2
    {{48, 12}, 2},                        // Long_Dash_X2
    {{12, 6, 24, 6}, 4},                  // Medium_Long_Dash
    {{12, 4, 6, 4, 6, 4}, 6},             // Medium_Dash_Short_Dash_Short_Dash
    {{24, 4, 6, 4}, 4},                   // Long_Dash_Short_Dash
    {{24, 4, 2, 4, 2, 4}, 6},             // Long_Dash_Dot_Dot
    {{24, 4, 2, 4}, 4},                   // Long_Dash_Dot
    {{12, 4, 2, 4, 6, 4, 2, 4}, 8},       // Medium_Dash_Dot_Short_Dash_Dot
    {{2, 12}, 2},                         // Sparse_Dot
    {{6, 6}, 2},                          // Solid_6_Pixels_Blank_6_Pixels
};
static_assert(sizeof kDashPatterns / sizeof kDashPatterns[0] ==
                  sizeof ZoDrawVocabulary::kLineTypes / sizeof ZoDrawVocabulary::kLineTypes[0],
              "one dash pattern per line type of the vocabulary");

// The pattern for a code, or null for solid lines (and codes no line type has).
inline const DashPattern* dashPattern(std::int32_t code) {
    std::size_t i = 0;
    for (const ZoDrawVocabulary::Keyword& type : ZoDrawVocabulary::kLineTypes) {
        if (type.code == code) return kDashPatterns[i].count != 0 ? &kDashPatterns[i] : nullptr;
        ++i;
    }
    return nullptr;
}

}  // namespace zodraw

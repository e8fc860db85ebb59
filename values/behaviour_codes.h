// The "type" keywords of the transform elements and the host behaviour codes
// they select, as the vocabulary lists them. Each element has its own table:
// the same word has different codes in different elements.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vocabulary/ZoDrawVocabulary.h"

struct BehaviourTable {
    const ZoDrawVocabulary::Keyword* entries;
    std::size_t count;
};

extern const BehaviourTable positionBehaviour;     // "positionTransform"
extern const BehaviourTable scaleBehaviour;        // "scaleTransform"
extern const BehaviourTable orientationBehaviour;  // "rotateTransform"

// The code of the first keyword, in table order, equal to the span; false
// when none is (code untouched).
bool lookUpBehaviour(const BehaviourTable& table, const char* text, std::int32_t length, std::int32_t& code);

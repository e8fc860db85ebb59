/*
 * Ties the vocabulary's transform keywords to the host's behaviour codes, and finds the code for a
 * keyword read from a document. The checks run at compile time, so a code that differs from its
 * host enum stops the build. At run time a caller picks the table of its element and passes it to
 * the one lookup they share.
 */
#include "values/behaviour_codes.h"

#include <iterator>

#include "values/value_parsers.h"
#include "host/zo_gi.h"

namespace {
using namespace ZoDrawVocabulary;
using namespace ZoGiBehaviour;

// The vocabulary writes the codes as numbers; the host's enums name them.
static_assert(codeOf(kPositionTypes, "World") == kPositionWorld, "");
static_assert(codeOf(kPositionTypes, "Viewport") == kPositionViewport, "");
static_assert(codeOf(kPositionTypes, "Screen") == kPositionScreen, "");
static_assert(codeOf(kPositionTypes, "ScreenLocalOrigin") == kPositionScreenLocalOrigin, "");
static_assert(codeOf(kPositionTypes, "WorldWithScreenOffset") == kPositionWorldWithScreenOffset, "");
static_assert(codeOf(kScaleTypes, "World") == kScaleWorld, "");
static_assert(codeOf(kScaleTypes, "Viewport") == kScaleViewport, "");
static_assert(codeOf(kScaleTypes, "Screen") == kScaleScreen, "");
static_assert(codeOf(kScaleTypes, "ViewportLocalOrigin") == kScaleViewportLocalOrigin, "");
static_assert(codeOf(kScaleTypes, "ScreenLocalOrigin") == kScaleScreenLocalOrigin, "");
static_assert(codeOf(kOrientationTypes, "World") == kOrientationWorld, "");
static_assert(codeOf(kOrientationTypes, "Screen") == kOrientationScreen, "");
static_assert(codeOf(kOrientationTypes, "ZAxis") == kOrientationZAxis, "");
// The counts catch a keyword added to the vocabulary, which the checks by name above would not
// notice.
static_assert(std::size(kPositionTypes) == 5 && std::size(kScaleTypes) == 5 && std::size(kOrientationTypes) == 3,
              "every keyword has its host name above");
}  // namespace

// Each table points into the vocabulary's own array and copies nothing, so the checks above hold
// for what the lookup reads.
const BehaviourTable positionBehaviour = {ZoDrawVocabulary::kPositionTypes, std::size(ZoDrawVocabulary::kPositionTypes)};
const BehaviourTable scaleBehaviour = {ZoDrawVocabulary::kScaleTypes, std::size(ZoDrawVocabulary::kScaleTypes)};
const BehaviourTable orientationBehaviour = {ZoDrawVocabulary::kOrientationTypes,
                                             std::size(ZoDrawVocabulary::kOrientationTypes)};

bool lookUpBehaviour(const BehaviourTable& table, const char* text, std::int32_t length, std::int32_t& code) {
    for (std::size_t i = 0; i < table.count; ++i) {
        // The span comes with its length because it need not be zero-terminated. "ZAxis" matches
        // at i = 2 in the orientation table.
        if (matchesKeyword(text, length, table.entries[i].name)) {
            code = table.entries[i].code;
            return true;
        }
    }
    return false;
}

/*
 * Turns the text of a behaviour attribute into its integer code by searching one of three fixed
 * keyword tables from the start. The same word can have different codes ("ScreenLocalOrigin" is 3
 * for position but 4 for scale), so the caller must pass the table that belongs to its attribute.
 */
#include "engine/behaviour_codes.h"

#include <iterator>

#include "engine/value_parsers.h"

namespace {
const BehaviourKeyword kPosition[] = {
    {"World", 0}, {"Viewport", 1}, {"Screen", 2}, {"ScreenLocalOrigin", 3}, {"WorldWithScreenOffset", 4},
};
const BehaviourKeyword kScale[] = {
    {"World", 0}, {"Viewport", 1}, {"Screen", 2}, {"ViewportLocalOrigin", 3}, {"ScreenLocalOrigin", 4},
};
// "ZAxis" (capital Z) is a keyword; "zAxis" is the attribute giving the axis.
const BehaviourKeyword kOrientation[] = {
    {"World", 0}, {"Screen", 1}, {"ZAxis", 2},
};
}  // namespace

const BehaviourTable positionBehaviour = {kPosition, std::size(kPosition)};
const BehaviourTable scaleBehaviour = {kScale, std::size(kScale)};
const BehaviourTable orientationBehaviour = {kOrientation, std::size(kOrientation)};

bool lookUpBehaviour(const BehaviourTable& table, const char* text, std::int32_t length, std::int32_t& code) {
    for (std::size_t i = 0; i < table.count; ++i) {
        if (matchesKeyword(text, length, table.entries[i].keyword)) {
            code = table.entries[i].code;
            return true;
        }
    }
    // An unknown keyword leaves code as the caller set it.
    return false;
}

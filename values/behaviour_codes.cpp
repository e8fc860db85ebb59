#include "values/behaviour_codes.h"

#include <iterator>

#include "values/value_parsers.h"
#include "host/zo_gi.h"

namespace {
using namespace ZoGiBehaviour;
const BehaviourKeyword kPosition[] = {
    {"World", kPositionWorld},
    {"Viewport", kPositionViewport},
    {"Screen", kPositionScreen},
    {"ScreenLocalOrigin", kPositionScreenLocalOrigin},
    {"WorldWithScreenOffset", kPositionWorldWithScreenOffset},
};
const BehaviourKeyword kScale[] = {
    {"World", kScaleWorld},
    {"Viewport", kScaleViewport},
    {"Screen", kScaleScreen},
    {"ViewportLocalOrigin", kScaleViewportLocalOrigin},
    {"ScreenLocalOrigin", kScaleScreenLocalOrigin},
};
// "ZAxis" (capital Z) is a keyword; "zAxis" is the attribute giving the axis.
const BehaviourKeyword kOrientation[] = {
    {"World", kOrientationWorld},
    {"Screen", kOrientationScreen},
    {"ZAxis", kOrientationZAxis},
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
    return false;
}

// Every line type of the document writer, in the order of their codes, for
// tests that go through them all.
#pragma once

#include "writer/ZoDrawDocument.h"

namespace zotest {

inline constexpr ZoDrawLineType kEveryLineType[] = {
    ZoDrawLineType::Solid, ZoDrawLineType::Dashed, ZoDrawLineType::Dotted, ZoDrawLineType::DashDot,
    ZoDrawLineType::ShortDash, ZoDrawLineType::MediumDash, ZoDrawLineType::LongDash, ZoDrawLineType::ShortDashX2,
    ZoDrawLineType::MediumDashX2, ZoDrawLineType::LongDashX2, ZoDrawLineType::MediumLongDash,
    ZoDrawLineType::MediumDashShortDashShortDash, ZoDrawLineType::LongDashShortDash, ZoDrawLineType::LongDashDotDot,
    ZoDrawLineType::LongDashDot, ZoDrawLineType::MediumDashDotShortDashDot, ZoDrawLineType::SparseDot,
    ZoDrawLineType::Solid6PixelsBlank6Pixels,
};

}  // namespace zotest

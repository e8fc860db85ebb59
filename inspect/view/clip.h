// Keeping far coordinates within what cairo can draw. cairo holds path
// coordinates in fixed point and, measured with cairo 1.16, strokes a line
// that reaches about 130,000 pixels from the image wrongly (a diagonal comes
// out flat) and one beyond about 8 million pixels not at all. A figure that
// reaches further than the square below is cut to it first; the square lies
// well outside every image (none is larger than 32,767 pixels a side).
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "inspect/view/screen_map.h"

namespace zodraw {

// Half the side of the square that figures are cut to, centred on the
// image's corner: twice the largest image's side, so no cut edge shows, and
// well inside what cairo strokes correctly.
constexpr double kDrawableReach = 65536.0;

inline bool withinReach(Vec2 p) { return std::fabs(p.x) <= kDrawableReach && std::fabs(p.y) <= kDrawableReach; }

// Where the segment a-b crosses the line where coordinate `axis` is
// `value`: that coordinate exactly, the other one interpolated from the end
// nearer to the line. An end near the image thus keeps its precision when
// the other lies near the largest doubles, which a formula based on the far
// end would cancel away.
inline Vec2 crossing(Vec2 a, Vec2 b, int axis, double value) {
    auto along = [axis](Vec2 p) { return axis == 0 ? p.x : p.y; };
    auto across = [axis](Vec2 p) { return axis == 0 ? p.y : p.x; };
    if (std::fabs(along(b) - value) < std::fabs(along(a) - value)) std::swap(a, b);
    const double other = across(a) + (across(b) - across(a)) * ((value - along(a)) / (along(b) - along(a)));
    return axis == 0 ? Vec2{value, other} : Vec2{other, value};
}

// The part of segment a-b inside the square, by Cohen and Sutherland's
// method; false when none of it is.
inline bool clipSegment(Vec2& a, Vec2& b) {
    auto outside = [](Vec2 p) {
        return (p.x < -kDrawableReach ? 1 : 0) | (p.x > kDrawableReach ? 2 : 0) | (p.y < -kDrawableReach ? 4 : 0) |
               (p.y > kDrawableReach ? 8 : 0);
    };
    // Each round puts one end on one side; four sides, two ends.
    for (int round = 0; round < 8; ++round) {
        const int codeA = outside(a), codeB = outside(b);
        if ((codeA | codeB) == 0) return true;
        if ((codeA & codeB) != 0) return false;
        Vec2& p = codeA != 0 ? a : b;
        const Vec2 q = codeA != 0 ? b : a;
        const int code = codeA != 0 ? codeA : codeB;
        if (code & 3) p = crossing(p, q, 0, code & 1 ? -kDrawableReach : kDrawableReach);
        else p = crossing(p, q, 1, code & 4 ? -kDrawableReach : kDrawableReach);
    }
    return outside(a) == 0 && outside(b) == 0;
}

// A stroked figure within reach: the runs of it that remain, each open.
inline std::vector<std::vector<Vec2>> clipStroke(const std::vector<Vec2>& points, bool closed) {
    std::vector<std::vector<Vec2>> runs;
    const std::size_t n = points.size(), segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        Vec2 a = points[i], b = points[(i + 1) % n];
        const Vec2 original = a;
        if (!clipSegment(a, b)) continue;
        // A segment goes on the run before it when it starts where that ended.
        const bool continues = !runs.empty() && a.x == original.x && a.y == original.y &&
                               runs.back().back().x == a.x && runs.back().back().y == a.y;
        if (!continues) runs.push_back({a});
        runs.back().push_back(b);
    }
    return runs;
}

// A filled figure within reach, by Sutherland and Hodgman's method: the
// square's four sides cut it one after another.
inline std::vector<Vec2> clipFill(const std::vector<Vec2>& points) {
    std::vector<Vec2> shape = points;
    for (int axis = 0; axis < 2 && !shape.empty(); ++axis)
        for (const double side : {-1.0, 1.0}) {
            auto value = [axis, side](Vec2 p) { return side * (axis == 0 ? p.x : p.y); };
            std::vector<Vec2> cut;
            for (std::size_t i = 0; i < shape.size(); ++i) {
                const Vec2 a = shape[i], b = shape[(i + 1) % shape.size()];
                const bool aIn = value(a) <= kDrawableReach, bIn = value(b) <= kDrawableReach;
                if (aIn) cut.push_back(a);
                if (aIn != bIn) cut.push_back(crossing(a, b, axis, side * kDrawableReach));
            }
            shape.swap(cut);
            if (shape.empty()) break;
        }
    return shape;
}

}  // namespace zodraw

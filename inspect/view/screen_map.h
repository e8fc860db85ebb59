// Affine maps from a 3D coordinate system onto the output image, for the
// reference host. Screen coordinates are pixels with y up and the origin at
// the image's bottom-left corner; the cairo canvas flips them at the end.
#pragma once

#include <cmath>

#include "host/zo_ge.h"

namespace zodraw {

struct Vec2 {
    double x = 0.0, y = 0.0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(double k, Vec2 a) { return {k * a.x, k * a.y}; }
inline double length(Vec2 a) { return std::hypot(a.x, a.y); }
inline bool isFinite(Vec2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }

// screen = linear * local + origin. Column i of `linear` is where local axis
// i points on the image, and how long one local unit along it looks. `depth`
// is the third row, towards the viewer: it is not drawn, but with it each
// column is the local axis in full, so an axis pointing out of the image
// keeps its length (for orientation transforms).
struct ScreenMap {
    double linear[2][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    double depth[3] = {0.0, 0.0, 1.0};
    Vec2 origin;

    Vec2 axis(int i) const { return {linear[0][i], linear[1][i]}; }
    void setAxis(int i, Vec2 v, double towardsViewer = 0.0) {
        linear[0][i] = v.x;
        linear[1][i] = v.y;
        depth[i] = towardsViewer;
    }
    void scaleAxis(int i, double factor) {
        linear[0][i] *= factor;
        linear[1][i] *= factor;
        depth[i] *= factor;
    }
    // Pixels per local unit along axis i, in all three dimensions.
    double axisLength(int i) const {
        return std::sqrt(linear[0][i] * linear[0][i] + linear[1][i] * linear[1][i] + depth[i] * depth[i]);
    }
    Vec2 vector(double x, double y, double z) const {
        return {linear[0][0] * x + linear[0][1] * y + linear[0][2] * z,
                linear[1][0] * x + linear[1][1] * y + linear[1][2] * z};
    }
    Vec2 vector(const ZoGeVector3d& v) const { return vector(v.x, v.y, v.z); }
    Vec2 point(double x, double y, double z) const { return origin + vector(x, y, z); }
    Vec2 point(const ZoGePoint3d& p) const { return point(p.x, p.y, p.z); }

    // This map after `matrix`: local coordinates go through the matrix first.
    // Only the affine rows are used; the bottom row of a host matrix is 0 0 0 1.
    ScreenMap then(const ZoGeMatrix3d& matrix) const {
        ScreenMap out;
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 2; ++r)
                out.linear[r][c] = linear[r][0] * matrix.entry[0][c] + linear[r][1] * matrix.entry[1][c] +
                                   linear[r][2] * matrix.entry[2][c];
            out.depth[c] = depth[0] * matrix.entry[0][c] + depth[1] * matrix.entry[1][c] + depth[2] * matrix.entry[2][c];
        }
        out.origin = point(matrix.entry[0][3], matrix.entry[1][3], matrix.entry[2][3]);
        return out;
    }
};

}  // namespace zodraw

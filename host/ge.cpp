/*
 * Gives the drawing code its small geometry kit: shared constant points and axes, and a 4x4 matrix
 * that places, rotates, combines and applies transforms. Points are treated as columns, so a
 * matrix stands to the left of what it moves and its translation sits in the fourth column. The
 * setters overwrite the whole matrix and return it for chaining, while the product and the
 * transformed point come back as new values.
 */
#include <cmath>

#include "host/zo_ge.h"

const ZoGePoint3d ZoGePoint3d::kOrigin(0.0, 0.0, 0.0);
const ZoGeVector3d ZoGeVector3d::kXAxis(1.0, 0.0, 0.0);
const ZoGeVector3d ZoGeVector3d::kYAxis(0.0, 1.0, 0.0);
const ZoGeVector3d ZoGeVector3d::kZAxis(0.0, 0.0, 1.0);

ZoGeMatrix3d::ZoGeMatrix3d() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1.0 : 0.0;
}

ZoGeMatrix3d& ZoGeMatrix3d::setCoordSystem(const ZoGePoint3d& origin, const ZoGeVector3d& xAxis,
                                           const ZoGeVector3d& yAxis, const ZoGeVector3d& zAxis) {
    const double columns[4][3] = {{xAxis.x, xAxis.y, xAxis.z},
                                  {yAxis.x, yAxis.y, yAxis.z},
                                  {zAxis.x, zAxis.y, zAxis.z},
                                  {origin.x, origin.y, origin.z}};
    // Each source row becomes a matrix column: the x axis fills column 0 and the origin column 3.
    // The axes are stored as given, neither normalised nor checked for right angles.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) entry[r][c] = columns[c][r];
    entry[3][0] = entry[3][1] = entry[3][2] = 0.0;
    entry[3][3] = 1.0;
    return *this;
}

ZoGeMatrix3d& ZoGeMatrix3d::setToRotation(double angle, const ZoGeVector3d& axis,
                                          const ZoGePoint3d& centre) {
    *this = ZoGeMatrix3d();
    const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Written as a negation so that a NaN length is caught as well as zero; the matrix then stays
    // the identity set above.
    if (!(length > 0.0)) return *this;
    const double x = axis.x / length, y = axis.y / length, z = axis.z / length;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    // Rodrigues' rotation formula.
    const double rot[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                              {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                              {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    const double p[3] = {centre.x, centre.y, centre.z};
    // A quarter turn about z with centre (1,0,0) gives a fourth column of (1,-1,0), so (2,0,0)
    // moves to (1,1,0) while the centre stays put.
    for (int r = 0; r < 3; ++r) {
        double moved = 0.0;
        for (int k = 0; k < 3; ++k) {
            entry[r][k] = rot[r][k];
            moved += rot[r][k] * p[k];
        }
        // Rotation about the centre: p' = R (p - c) + c.
        entry[r][3] = p[r] - moved;
    }
    return *this;
}

// The product applies the right-hand matrix first, then this one; swapping the operands generally
// changes the result.
ZoGeMatrix3d ZoGeMatrix3d::operator*(const ZoGeMatrix3d& right) const {
    ZoGeMatrix3d product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += entry[r][k] * right.entry[k][c];
            product.entry[r][c] = sum;
        }
    return product;
}

ZoGePoint3d ZoGeMatrix3d::transform(const ZoGePoint3d& p) const {
    const double in[4] = {p.x, p.y, p.z, 1.0};
    double out[4];
    for (int r = 0; r < 4; ++r) {
        out[r] = 0.0;
        for (int k = 0; k < 4; ++k) out[r] += entry[r][k] * in[k];
    }
    // Matrices from the setters above keep w at 1. The fallback for a zero w avoids a division by
    // zero and returns the undivided coordinates.
    const double w = out[3] != 0.0 ? out[3] : 1.0;
    return ZoGePoint3d(out[0] / w, out[1] / w, out[2] / w);
}

// Geometry value types of the stand-in host.
#pragma once

#include "host/zo_host_api.h"

class ZoGeVector3d;

class ZOHOST_API ZoGePoint3d {
public:
    ZoGePoint3d() : x(0.0), y(0.0), z(0.0) {}
    ZoGePoint3d(double px, double py, double pz) : x(px), y(py), z(pz) {}

    static const ZoGePoint3d kOrigin;

    double x, y, z;
};

class ZOHOST_API ZoGeVector3d {
public:
    ZoGeVector3d() : x(0.0), y(0.0), z(0.0) {}
    ZoGeVector3d(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}

    static const ZoGeVector3d kXAxis;
    static const ZoGeVector3d kYAxis;
    static const ZoGeVector3d kZAxis;

    double x, y, z;
};

// A 4 by 4 matrix acting on column vectors: a point p maps to entry * (p, 1).
class ZOHOST_API ZoGeMatrix3d {
public:
    ZoGeMatrix3d();  // identity

    // Columns 0, 1, 2 take the axes, column 3 the origin; last row 0 0 0 1.
    ZoGeMatrix3d& setCoordSystem(const ZoGePoint3d& origin, const ZoGeVector3d& xAxis,
                                 const ZoGeVector3d& yAxis, const ZoGeVector3d& zAxis);

    // Right-handed rotation by angle radians about the normalised axis through
    // centre. A zero axis leaves the identity.
    ZoGeMatrix3d& setToRotation(double angle, const ZoGeVector3d& axis,
                                const ZoGePoint3d& centre = ZoGePoint3d::kOrigin);

    ZoGeMatrix3d operator*(const ZoGeMatrix3d& right) const;
    ZoGePoint3d transform(const ZoGePoint3d& point) const;

    double entry[4][4];
};

static_assert(sizeof(ZoGePoint3d) == 3 * sizeof(double), "points are three contiguous doubles");
static_assert(sizeof(ZoGeVector3d) == 3 * sizeof(double), "vectors are three contiguous doubles");

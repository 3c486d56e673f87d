#pragma once

#include "math/zetmathapi.h"

class ZetMatrix;
class ZetQuat;

// A point or direction: four floats x, y, z, w laid out as one 16-byte unit
// so length, normalisation and cross product run on all four lanes at once.
// w is the homogeneous coordinate and is 1 in every vector the library
// creates; it never takes part in lengths, products or transformations.
// A plain value: no heap storage, copied by assignment.
class ZET_MATH_API ZetVector
{
public:
    float x, y, z, w;

    ZetVector() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    ZetVector(float vx, float vy, float vz) : x(vx), y(vy), z(vz), w(1.0f) {}

    void Set(float vx, float vy, float vz, float vw);

    void operator+=(const ZetVector& v);
    void operator-=(const ZetVector& v);
    ZetVector operator+(const ZetVector& v) const;
    ZetVector operator-(const ZetVector& v) const;

    void operator*=(float f);
    void operator/=(float f);
    ZetVector operator*(float f) const;
    ZetVector operator/(float f) const;

    void operator+=(float f);
    void operator-=(float f);
    ZetVector operator+(float f) const;
    ZetVector operator-(float f) const;

    // Dot product over x, y, z.
    float operator*(const ZetVector& v) const;
    // The point (x, y, z, 1) transformed by m, divided by the resulting w.
    ZetVector operator*(const ZetMatrix& m) const;
    // The pure quaternion (x, y, z, 0) times q.
    ZetQuat operator*(const ZetQuat& q) const;

    // Not const: the four-lane computation rewrites w, which ends as 1.
    float GetLength();
    float GetSqrLength() const;
    void Negate();
    // Uses the processor's reciprocal square root estimate without
    // refinement: unit length to about one part in four thousand. Code that
    // needs an exact unit vector divides by GetLength itself.
    void Normalize();
    // Radians in [0, pi]; both vectors end with w = 1. A zero-length vector
    // has no direction and gives 0.
    float AngleWith(ZetVector& v);

    // this = b - a, the vector from a to b.
    void Difference(const ZetVector& a, const ZetVector& b);
    // this = a x b.
    void Cross(const ZetVector& a, const ZetVector& b);

    // Multiplies (x, y, z) by the upper-left 3x3 of m, row-vector convention.
    void RotateWith(const ZetMatrix& m);
    // The same with the transposed 3x3: the inverse of a pure rotation.
    void InvRotateWith(const ZetMatrix& m);
};

static_assert(sizeof(ZetVector) == 16, "ZetVector is one 16-byte unit of four floats");

// The game program and the other deliverables know the vector by this name.
using CVector3D = ZetVector;

#pragma once

#include "math/zetmathapi.h"
#include "math/zetmatrix.h"
#include "math/zetvector.h"

// A rotation quaternion: vector part x, y, z and scalar part w. Rotations are
// expected to be of unit length; nothing normalises implicitly. A plain value.
class ZET_MATH_API ZetQuat
{
public:
    float x, y, z, w;

    ZetQuat() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    ZetQuat(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}

    float GetMagnitude() const;
    // A quaternion of magnitude 0 is left unchanged.
    void Normalize();
    void Conjugate(ZetQuat q);
    ZetQuat operator~() const;

    void operator*=(float f);
    void operator/=(float f);
    ZetQuat operator*(float f) const;
    ZetQuat operator/(float f) const;

    void operator+=(const ZetQuat& q);
    ZetQuat operator+(const ZetQuat& q) const;

    // Hamilton product this (x) q.
    void operator*=(const ZetQuat& q);
    ZetQuat operator*(const ZetQuat& q) const;
    // this (x) (v, 0).
    ZetQuat operator*(const ZetVector& v) const;

    // this = a (x) b (x) ~a.
    void Rotate(const ZetQuat& a, const ZetQuat& b);
    // v turned by this quaternion. Uses the conjugate, not the inverse, so it
    // is a rotation only for a unit quaternion.
    ZetVector Rotate(const ZetVector& v) const;

    // The column-vector form: for a quaternion from MakeFromEuler(ax, ay, az)
    // this is the transpose of ZetMatrix::Rota(ax, ay, az).
    void GetMatrix(ZetMatrix* m) const;
    void MakeFromEuler(float ax, float ay, float az);
    // Inverts MakeFromEuler for ay strictly inside (-pi/2, pi/2).
    void GetEulers(float* ax, float* ay, float* az) const;
};

/*
 * Quaternion arithmetic with x, y, z as the vector part and w as the scalar, multiplied by the
 * Hamilton product. Rotations use the sandwich q v ~q, which needs a unit quaternion. Conversions
 * run to the ZetMatrix element layout and between quaternions and x, y, z angles.
 */
#include "math/zetquat.h"

#include <cmath>
#include <numbers>

float ZetQuat::GetMagnitude() const
{
    return std::sqrt(x * x + y * y + z * z + w * w);
}

void ZetQuat::Normalize()
{
    const float magnitude = GetMagnitude();
    // A zero quaternion is left unchanged instead of being divided by zero.
    if (magnitude != 0.0f)
        *this /= magnitude;
}

void ZetQuat::Conjugate(ZetQuat q)
{
    *this = ZetQuat(-q.x, -q.y, -q.z, q.w);
}

ZetQuat ZetQuat::operator~() const
{
    // This is the inverse only when the magnitude is 1.
    return ZetQuat(-x, -y, -z, w);
}

void ZetQuat::operator*=(float f)
{
    x *= f;
    y *= f;
    z *= f;
    w *= f;
}

void ZetQuat::operator/=(float f)
{
    x /= f;
    y /= f;
    z /= f;
    w /= f;
}

ZetQuat ZetQuat::operator*(float f) const
{
    return ZetQuat(x * f, y * f, z * f, w * f);
}

ZetQuat ZetQuat::operator/(float f) const
{
    return ZetQuat(x / f, y / f, z / f, w / f);
}

void ZetQuat::operator+=(const ZetQuat& q)
{
    x += q.x;
    y += q.y;
    z += q.z;
    w += q.w;
}

ZetQuat ZetQuat::operator+(const ZetQuat& q) const
{
    return ZetQuat(x + q.x, y + q.y, z + q.z, w + q.w);
}

void ZetQuat::operator*=(const ZetQuat& q)
{
    *this = *this * q;
}

ZetQuat ZetQuat::operator*(const ZetQuat& q) const
{
    return ZetQuat(w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                   w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z);
}

ZetQuat ZetQuat::operator*(const ZetVector& v) const
{
    // The product with v as a pure quaternion (w = 0), so the terms that would use v's w drop out.
    return ZetQuat(w * v.x + y * v.z - z * v.y, w * v.y + z * v.x - x * v.z, w * v.z + x * v.y - y * v.x,
                   -(x * v.x + y * v.y + z * v.z));
}

void ZetQuat::Rotate(const ZetQuat& a, const ZetQuat& b)
{
    *this = a * b * ~a;
}

ZetVector ZetQuat::Rotate(const ZetVector& v) const
{
    // For a unit quaternion turned.w is zero; only the vector part is kept.
    const ZetQuat turned = *this * v * ~*this;
    return ZetVector(turned.x, turned.y, turned.z);
}

void ZetQuat::GetMatrix(ZetMatrix* m) const
{
    if (m == nullptr)
        return;
    const float x2 = x + x, y2 = y + y, z2 = z + z;
    for (float& e : m->m)
        e = 0.0f;
    ZetMatrix& r = *m;
    // Elements follow the usual matrix for column vectors. Under ZetMatrix's v * M convention that
    // is its transpose, which for a unit quaternion turns by the conjugate. The diagonal assumes
    // unit length.
    r(0, 0) = 1.0f - (y * y2 + z * z2);
    r(0, 1) = x * y2 - w * z2;
    r(0, 2) = x * z2 + w * y2;
    r(1, 0) = x * y2 + w * z2;
    r(1, 1) = 1.0f - (x * x2 + z * z2);
    r(1, 2) = y * z2 - w * x2;
    r(2, 0) = x * z2 - w * y2;
    r(2, 1) = y * z2 + w * x2;
    r(2, 2) = 1.0f - (x * x2 + y * y2);
    r(3, 3) = 1.0f;
}

void ZetQuat::MakeFromEuler(float ax, float ay, float az)
{
    const float cx = std::cos(ax / 2.0f), sx = std::sin(ax / 2.0f);
    const float cy = std::cos(ay / 2.0f), sy = std::sin(ay / 2.0f);
    const float cz = std::cos(az / 2.0f), sz = std::sin(az / 2.0f);
    // Equals qz * qy * qx of the single-axis half-angle quaternions under operator*; e.g. ax = pi
    // alone gives w = 0, x = 1.
    w = cx * cy * cz + sx * sy * sz;
    x = sx * cy * cz - cx * sy * sz;
    y = cx * sy * cz + sx * cy * sz;
    z = cx * cy * sz - sx * sy * cz;
}

void ZetQuat::GetEulers(float* ax, float* ay, float* az) const
{
    const double qx = x, qy = y, qz = z, qw = w;
    const double s = 2.0 * (qx * qz - qw * qy);
    double rx, ry, rz;
    // |s| above 0.999999 puts the y angle within about 0.08 degrees of plus or minus 90 degrees.
    if (std::fabs(s) > 0.999999)
    {
        // Gimbal lock: x and z turn about the same axis, so x is taken as 0.
        rx = 0.0;
        ry = -(std::numbers::pi / 2.0) * s / std::fabs(s);
        rz = std::atan2(-2.0 * (qx * qy - qw * qz), -s * 2.0 * (qx * qz + qw * qy));
    }
    else
    {
        rx = std::atan2(2.0 * (qy * qz + qw * qx), qw * qw - qx * qx - qy * qy + qz * qz);
        // Otherwise the angles found give, through MakeFromEuler, the same rotation for a unit
        // quaternion.
        ry = std::asin(-s);
        rz = std::atan2(2.0 * (qx * qy + qw * qz), qw * qw + qx * qx - qy * qy - qz * qz);
    }
    if (ax != nullptr)
        *ax = static_cast<float>(rx);
    if (ay != nullptr)
        *ay = static_cast<float>(ry);
    if (az != nullptr)
        *az = static_cast<float>(rz);
}

/*
 * Arithmetic on ZetVector. The scalar operators work field by field on x, y and z, while length,
 * normalisation, difference and cross product load the vector as one SSE register through LoadXyz
 * and write it back through StoreWithUnitW. On those register paths w is cleared on load and set
 * to 1 on store. Compound operators such as += leave w as it was, and by-value operators build
 * their result with w = 1.
 */
#include "math/zetvector.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

#include "math/zetmatrix.h"
#include "math/zetquat.h"

namespace
{
// The vector as one four-lane register with the w lane cleared, so that w
// never reaches a sum of squares or a product.
__m128 LoadXyz(const ZetVector& v)
{
    const __m128 lanes = _mm_loadu_ps(&v.x);
    const __m128 mask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    return _mm_and_ps(lanes, mask);
}

// The sum of the four lanes, broadcast to every lane.
__m128 HorizontalSum(__m128 v)
{
    // Example for the lanes (1, 4, 9, 0): adding the pair-swapped copy gives (5, 5, 9, 9), adding
    // the high half adds 9 to lane 0 for 14, and the last shuffle copies 14 into all four lanes.
    __m128 shuffled = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1));
    __m128 sums = _mm_add_ps(v, shuffled);
    shuffled = _mm_movehl_ps(shuffled, sums);
    sums = _mm_add_ss(sums, shuffled);
    return _mm_shuffle_ps(sums, sums, 0);
}

void StoreWithUnitW(ZetVector& v, __m128 lanes)
{
    // The store writes all 16 bytes from x on, which the header's layout assertion allows. The w
    // it wrote is then replaced with 1.
    _mm_storeu_ps(&v.x, lanes);
    v.w = 1.0f;
}
} // namespace

void ZetVector::Set(float vx, float vy, float vz, float vw)
{
    x = vx;
    y = vy;
    z = vz;
    w = vw;
}

void ZetVector::operator+=(const ZetVector& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
}

void ZetVector::operator-=(const ZetVector& v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
}

ZetVector ZetVector::operator+(const ZetVector& v) const
{
    return ZetVector(x + v.x, y + v.y, z + v.z);
}

ZetVector ZetVector::operator-(const ZetVector& v) const
{
    return ZetVector(x - v.x, y - v.y, z - v.z);
}

void ZetVector::operator*=(float f)
{
    x *= f;
    y *= f;
    z *= f;
}

void ZetVector::operator/=(float f)
{
    x /= f;
    y /= f;
    z /= f;
}

ZetVector ZetVector::operator*(float f) const
{
    return ZetVector(x * f, y * f, z * f);
}

ZetVector ZetVector::operator/(float f) const
{
    return ZetVector(x / f, y / f, z / f);
}

void ZetVector::operator+=(float f)
{
    x += f;
    y += f;
    z += f;
}

void ZetVector::operator-=(float f)
{
    x -= f;
    y -= f;
    z -= f;
}

ZetVector ZetVector::operator+(float f) const
{
    return ZetVector(x + f, y + f, z + f);
}

ZetVector ZetVector::operator-(float f) const
{
    return ZetVector(x - f, y - f, z - f);
}

float ZetVector::operator*(const ZetVector& v) const
{
    return x * v.x + y * v.y + z * v.z;
}

ZetVector ZetVector::operator*(const ZetMatrix& m) const
{
    // The vector's own w is not read, so the point is taken as (x, y, z, 1). For an affine m,
    // whose last column is (0, 0, 0, 1), tw is 1 and the division changes nothing.
    const float tx = x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0);
    const float ty = x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1);
    const float tz = x * m(0, 2) + y * m(1, 2) + z * m(2, 2) + m(3, 2);
    const float tw = x * m(0, 3) + y * m(1, 3) + z * m(2, 3) + m(3, 3);
    return ZetVector(tx / tw, ty / tw, tz / tw);
}

ZetQuat ZetVector::operator*(const ZetQuat& q) const
{
    // (v, 0) times q: the Hamilton product with a zero scalar part.
    return ZetQuat(x * q.w + y * q.z - z * q.y, y * q.w + z * q.x - x * q.z, z * q.w + x * q.y - y * q.x,
                   -(x * q.x + y * q.y + z * q.z));
}

float ZetVector::GetLength()
{
    const __m128 lanes = LoadXyz(*this);
    // Example: (3, 4, 0) gives the squares 9, 16, 0 and 0, a sum of 25 and a length of 5.
    const __m128 length = _mm_sqrt_ss(HorizontalSum(_mm_mul_ps(lanes, lanes)));
    w = 1.0f;
    return _mm_cvtss_f32(length);
}

float ZetVector::GetSqrLength() const
{
    return x * x + y * y + z * z;
}

void ZetVector::Negate()
{
    x = -x;
    y = -y;
    z = -z;
}

void ZetVector::Normalize()
{
    const __m128 lanes = LoadXyz(*this);
    const __m128 sum = HorizontalSum(_mm_mul_ps(lanes, lanes));
    if (_mm_cvtss_f32(sum) == 0.0f)
    {
        // The estimate of 1/sqrt(0) is infinite; a zero vector has no
        // direction and stays zero.
        Set(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    // The sum sits in every lane, so one reciprocal estimate scales x, y and z alike. The cleared
    // w lane stays 0 until the store sets it to 1.
    StoreWithUnitW(*this, _mm_mul_ps(lanes, _mm_rsqrt_ps(sum)));
}

float ZetVector::AngleWith(ZetVector& v)
{
    // Both calls set w to 1 on their vector. Example: (1, 0, 0) with (0, 2, 0) gives lengths 1 and
    // 2, a dot product of 0 and acos(0), which is pi/2.
    const float lengths = v.GetLength() * GetLength();
    if (lengths == 0.0f)
        return 0.0f;
    // Rounding can push the cosine of (anti)parallel vectors just past 1,
    // where arccos has no value.
    const float cosine = std::clamp((*this * v) / lengths, -1.0f, 1.0f);
    return std::acos(cosine);
}

void ZetVector::Difference(const ZetVector& a, const ZetVector& b)
{
    StoreWithUnitW(*this, _mm_sub_ps(LoadXyz(b), LoadXyz(a)));
}

void ZetVector::Cross(const ZetVector& a, const ZetVector& b)
{
    const __m128 va = LoadXyz(a);
    const __m128 vb = LoadXyz(b);
    // (a.y, a.z, a.x) * (b.z, b.x, b.y) - (a.z, a.x, a.y) * (b.y, b.z, b.x)
    const __m128 aYzx = _mm_shuffle_ps(va, va, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 bZxy = _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 aZxy = _mm_shuffle_ps(va, va, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 bYzx = _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(3, 0, 2, 1));
    // Example: a = (1, 0, 0) and b = (0, 1, 0) give (0, 0, 1) - (0, 0, 0) = (0, 0, 1). Both inputs
    // are in registers before the store, so this may be a or b.
    StoreWithUnitW(*this, _mm_sub_ps(_mm_mul_ps(aYzx, bZxy), _mm_mul_ps(aZxy, bYzx)));
}

void ZetVector::RotateWith(const ZetMatrix& m)
{
    // Each new component goes into a temporary because each one reads the old x, y and z. The
    // translation row of m and the vector's w are not used.
    const float rx = x * m(0, 0) + y * m(1, 0) + z * m(2, 0);
    const float ry = x * m(0, 1) + y * m(1, 1) + z * m(2, 1);
    const float rz = x * m(0, 2) + y * m(1, 2) + z * m(2, 2);
    x = rx;
    y = ry;
    z = rz;
}

void ZetVector::InvRotateWith(const ZetMatrix& m)
{
    const float rx = x * m(0, 0) + y * m(0, 1) + z * m(0, 2);
    const float ry = x * m(1, 0) + y * m(1, 1) + z * m(1, 2);
    const float rz = x * m(2, 0) + y * m(2, 1) + z * m(2, 2);
    x = rx;
    y = ry;
    z = rz;
}

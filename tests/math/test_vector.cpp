/*
 * Tests ZetVector: value operators return w = 1 while in-place ones keep w, and length and
 * Normalize ignore w and reset it. Normalize's error stays within the reciprocal square root
 * bound. Other tests cover arguments that alias the result, the range of AngleWith, rotation and
 * point transforms by ZetMatrix, products with ZetQuat, and the class layout and its CVector3D
 * name.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <type_traits>

#include <gtest/gtest.h>

#include "math/zetmatrix.h"
#include "math/zetquat.h"
#include "math/zetvector.h"
#include "mathtestutil.h"

namespace
{
// The bound of the processor's reciprocal square root estimate.
constexpr float kRsqrtBound = 1.5f / 4096.0f;

TEST(ZetVector, ConstructorsAndValueOperatorsMakeWOne)
{
    EXPECT_EQ(ZetVector().w, 1.0f);
    ZetVector a(1, 2, 3);
    a.w = 5.0f;
    const ZetVector b(4, 5, 6);
    for (const ZetVector& r : {a + b, a - b, a * 2.0f, a / 2.0f, a + 1.0f, a - 1.0f})
        EXPECT_EQ(r.w, 1.0f);
    ExpectNear(a - b, -3, -3, -3, 0);
    ExpectNear(a / 2.0f, 0.5f, 1, 1.5f, 0);
    // The vector product is the dot product: 4 + 10 + 18 = 32.
    EXPECT_EQ(a * b, 32.0f);
}

TEST(ZetVector, InPlaceOperatorsLeaveWUntouched)
{
    ZetVector v(1, 2, 3);
    v.w = 7.0f;
    v += ZetVector(1, 1, 1);
    v -= ZetVector(0, 0, 1);
    v *= 2.0f;
    v /= 4.0f;
    v += 1.0f;
    v -= 0.5f;
    v.Negate();
    // (1,2,3) becomes (2,3,4), (2,3,3), (4,6,6), (1,1.5,1.5), (2,2.5,2.5) and (1.5,2,2), then is
    // negated.
    ExpectNear(v, -1.5f, -2.0f, -2.0f, 0);
    EXPECT_EQ(v.w, 7.0f);
}

TEST(ZetVector, LengthIgnoresWAndResetsIt)
{
    ZetVector v(3, 4, 0);
    v.w = 7.0f;
    EXPECT_EQ(v.GetSqrLength(), 25.0f);
    EXPECT_EQ(v.GetLength(), 5.0f);
    // w reads 1 after the two length calls.
    EXPECT_EQ(v.w, 1.0f);
}

struct NormalizeCase
{
    float x, y, z;
};

class ZetVectorNormalize : public testing::TestWithParam<NormalizeCase>
{
};

TEST_P(ZetVectorNormalize, StaysWithinTheEstimateBound)
{
    const NormalizeCase c = GetParam();
    ZetVector v(c.x, c.y, c.z);
    v.w = 9.0f; // must not reach the sum of squares
    v.Normalize();
    const double length = std::sqrt(double(c.x) * c.x + double(c.y) * c.y + double(c.z) * c.z);
    const double expected[3] = {c.x / length, c.y / length, c.z / length};
    const float got[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::fabs(got[i] - expected[i]), kRsqrtBound * std::fabs(expected[i]) + 1e-12) << i;
    EXPECT_EQ(v.w, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Vectors, ZetVectorNormalize,
                         testing::Values(NormalizeCase{3, 4, 0}, NormalizeCase{1, 0, 0},
                                         NormalizeCase{0, 0, -2}, NormalizeCase{1e-3f, 2e-3f, -3e-3f},
                                         NormalizeCase{1234, -5678, 91}, NormalizeCase{0.1f, 0.2f, 0.3f}));

TEST(ZetVector, NormalizeUsesTheEstimateNotAnExactRoot)
{
    // Across many lengths an unrefined estimate is bound to miss 1 somewhere;
    // an exact division would not.
    float worst = 0.0f;
    for (int i = 1; i < 200; ++i)
    {
        ZetVector v(static_cast<float>(i), 0.5f * i, 0.25f);
        v.Normalize();
        worst = std::max(worst, std::fabs(std::sqrt(v.GetSqrLength()) - 1.0f));
    }
    EXPECT_GT(worst, 1e-5f);
    // Each component's relative error is within the bound, so the length's is too; the check
    // allows twice that.
    EXPECT_LE(worst, 2 * kRsqrtBound);
}

TEST(ZetVector, NormalizeOfZeroStaysZeroWithWOne)
{
    ZetVector v(0, 0, 0);
    v.w = 3.0f;
    v.Normalize();
    ExpectNear(v, 0, 0, 0, 0);
    EXPECT_EQ(v.w, 1.0f);
    // A zero vector must not be divided by its zero length, so no NaN appears.
    EXPECT_FALSE(std::isnan(v.x));
}

TEST(ZetVector, DifferenceAndCross)
{
    ZetVector d;
    // Difference(a, b) gives b - a: (4,5,6) - (1,1,1) = (3,4,5).
    d.Difference(ZetVector(1, 1, 1), ZetVector(4, 5, 6));
    ExpectNear(d, 3, 4, 5, 0);
    EXPECT_EQ(d.w, 1.0f);

    ZetVector c;
    c.Cross(ZetVector(1, 0, 0), ZetVector(0, 1, 0));
    ExpectNear(c, 0, 0, 1, 0);
    EXPECT_EQ(c.w, 1.0f);
    c.Cross(ZetVector(2, 3, 4), ZetVector(5, 6, 7));
    ExpectNear(c, 3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5, 0);
}

TEST(ZetVector, OwnArgumentIsReadBeforeWriting)
{
    ZetVector a(2, 3, 4);
    a.w = 6.0f;
    // Each source is read before the result is written: (5,5,5) - (2,3,4) = (3,2,1).
    a.Difference(a, ZetVector(5, 5, 5));
    ExpectNear(a, 3, 2, 1, 0);

    ZetVector b(1, 2, 3);
    b.Difference(ZetVector(1, 1, 1), b);
    ExpectNear(b, 0, 1, 2, 0);

    ZetVector c(1, 0, 0);
    c.Cross(c, ZetVector(0, 1, 0));
    ExpectNear(c, 0, 0, 1, 0);
    ZetVector e(0, 1, 0);
    e.Cross(ZetVector(1, 0, 0), e);
    ExpectNear(e, 0, 0, 1, 0);

    ZetVector f(1, 2, 3);
    f += f;
    ExpectNear(f, 2, 4, 6, 0);
    f -= f;
    ExpectNear(f, 0, 0, 0, 0);

    ZetVector g(3, 4, 0);
    EXPECT_FLOAT_EQ(g.AngleWith(g), 0.0f);
}

TEST(ZetVector, AngleWithStaysInRange)
{
    ZetVector a(1, 0, 0);
    ZetVector b(0, 2, 0);
    b.w = 4.0f;
    // The dot product is 0, so the angle is pi/2. AngleWith also resets the argument's w to 1.
    EXPECT_FLOAT_EQ(a.AngleWith(b), std::numbers::pi_v<float> / 2);
    EXPECT_EQ(b.w, 1.0f);
    ZetVector opposite(-3, 0, 0);
    EXPECT_FLOAT_EQ(a.AngleWith(opposite), std::numbers::pi_v<float>);
    // Nearly parallel vectors whose rounded cosine exceeds 1.
    ZetVector p(0.1f, 0.2f, 0.3f);
    ZetVector q(0.3f, 0.6f, 0.9f);
    // q = 3p, so the rounded cosine may exceed 1. AngleWith must return a number rather than the
    // NaN an unclamped arccosine would give.
    EXPECT_FALSE(std::isnan(p.AngleWith(q)));
    ZetVector zero(0, 0, 0);
    // A zero-length argument gives an angle of 0.
    EXPECT_EQ(a.AngleWith(zero), 0.0f);
}

TEST(ZetVector, RotateWithUsesRowsAndIgnoresTranslation)
{
    ZetMatrix m;
    m.RotaZ(std::numbers::pi_v<float> / 2);
    m.Translate(10, 20, 30);
    ZetVector v(1, 0, 0);
    v.w = 5.0f;
    v.RotateWith(m);
    ExpectNear(v, 0, 1, 0);
    // Unlike the value operators, both rotations keep w.
    EXPECT_EQ(v.w, 5.0f);
    v.InvRotateWith(m);
    ExpectNear(v, 1, 0, 0);
    EXPECT_EQ(v.w, 5.0f);
}

TEST(ZetVector, PointTransformDividesByW)
{
    // Column 3 = (0, 0, 0, 2): the result is halved.
    ZetMatrix m;
    m.Identity();
    m(3, 3) = 2.0f;
    ZetVector p(2, 4, 6);
    p.w = 0.0f; // not read
    const ZetVector r = p * m;
    ExpectNear(r, 1, 2, 3, 0);
    EXPECT_EQ(r.w, 1.0f);

    // A projective column: w' = x + 1.
    ZetMatrix proj;
    proj.Identity();
    proj(0, 3) = 1.0f;
    proj.Translate(1, 0, 0);
    // For (3,8,4), x' = 3 + 1 = 4 and w' = 3 + 1 = 4, so (4,8,4) / 4 = (1,2,1). Both operand
    // orders give the same point.
    ExpectNear(ZetVector(3, 8, 4) * proj, 1, 2, 1, 0);
    ExpectNear(proj * ZetVector(3, 8, 4), 1, 2, 1, 0);
}

TEST(ZetVector, ProductWithQuaternionIsPureQuaternionProduct)
{
    const ZetVector v(1, 2, 3);
    const ZetQuat q(0.5f, -0.25f, 0.75f, 0.4f);
    const ZetQuat left = v * q;
    const ZetQuat expectedLeft = ZetQuat(1, 2, 3, 0) * q;
    EXPECT_FLOAT_EQ(left.x, expectedLeft.x);
    EXPECT_FLOAT_EQ(left.y, expectedLeft.y);
    EXPECT_FLOAT_EQ(left.z, expectedLeft.z);
    // w = -(v · q's xyz) = -(0.5 - 0.5 + 2.25) = -2.25.
    EXPECT_FLOAT_EQ(left.w, -(0.5f * 1 - 0.25f * 2 + 0.75f * 3));
    const ZetQuat right = q * v;
    const ZetQuat expectedRight = q * ZetQuat(1, 2, 3, 0);
    EXPECT_FLOAT_EQ(right.x, expectedRight.x);
    EXPECT_FLOAT_EQ(right.y, expectedRight.y);
    EXPECT_FLOAT_EQ(right.z, expectedRight.z);
    EXPECT_FLOAT_EQ(right.w, left.w);
}

TEST(ZetVector, OtherNameIsTheSameClass)
{
    // CVector3D and ZetVector are one type of four packed floats, with w last.
    static_assert(std::is_same_v<CVector3D, ZetVector>);
    static_assert(sizeof(ZetVector) == 4 * sizeof(float));
    static_assert(offsetof(ZetVector, w) == 12);
}
} // namespace

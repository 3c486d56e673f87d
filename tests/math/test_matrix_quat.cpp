/*
 * Tests the matrix and quaternion classes against the layout of row vectors multiplied on the
 * left, m(row, column) indexing and left-handed turns. Matrix tests cover single-axis and combined
 * rotations, turns about any axis, translation, look-at and billboard frames, products, transposes
 * and inverses, including in-place calls where source and target are one object. Quaternion tests
 * cover the Hamilton product, conjugates and scalar arithmetic. A parameterised suite ties
 * MakeFromEuler, GetEulers, Rotate and GetMatrix back to ZetMatrix::Rota for the same angles, and
 * a separate case covers gimbal lock.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "math/zetmatrix.h"
#include "math/zetquat.h"
#include "math/zetvector.h"
#include "mathtestutil.h"

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// Identity and Transpose return fresh matrices, so tests can compare against them inside one
// expression.
ZetMatrix Identity()
{
    ZetMatrix m;
    m.Identity();
    return m;
}

ZetMatrix Transpose(const ZetMatrix& m)
{
    ZetMatrix t;
    t.TransposeOf(m);
    return t;
}

// A fixed, well-conditioned matrix with every element in use.
ZetMatrix General()
{
    return MatrixOf({2, 1, 0.5f, 0.1f, -1, 3, 0.2f, 0, 0.3f, -0.4f, 1.5f, 0.2f, 4, -2, 7, 1.2f});
}

enum class Axis
{
    X,
    Y,
    Z
};

struct RotationCase
{
    // One quarter-turn case: the axis to turn about, a vector, and where the turn must take it.
    Axis axis;
    ZetVector in;
    ZetVector out;
};

class ZetMatrixRotation : public testing::TestWithParam<RotationCase>
{
};

// A quarter turn of each Direct3D rotation matrix (left-handed: x to y, y to
// z, z to x) taken on row vectors.
TEST_P(ZetMatrixRotation, QuarterTurnFollowsDirect3D)
{
    const RotationCase c = GetParam();
    ZetMatrix m;
    m.Translate(9, 9, 9); // every element must be rewritten
    switch (c.axis)
    {
    case Axis::X:
        m.RotaX(kPi / 2);
        break;
    case Axis::Y:
        m.RotaY(kPi / 2);
        break;
    case Axis::Z:
        m.RotaZ(kPi / 2);
        break;
    }
    ExpectNear(c.in * m, c.out.x, c.out.y, c.out.z);
    // The fourth row and column must match the identity: zeros off the diagonal and 1 at (3, 3).
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m(i, 3), 0.0f);
        EXPECT_EQ(m(3, i), 0.0f);
    }
    EXPECT_EQ(m(3, 3), 1.0f);
}

// X sends y to z and z to -y and leaves x alone; Y sends z to x and x to -z; Z sends x to y and y
// to -x.
INSTANTIATE_TEST_SUITE_P(Axes, ZetMatrixRotation,
                         testing::Values(RotationCase{Axis::X, ZetVector(0, 1, 0), ZetVector(0, 0, 1)},
                                         RotationCase{Axis::X, ZetVector(0, 0, 1), ZetVector(0, -1, 0)},
                                         RotationCase{Axis::X, ZetVector(1, 0, 0), ZetVector(1, 0, 0)},
                                         RotationCase{Axis::Y, ZetVector(0, 0, 1), ZetVector(1, 0, 0)},
                                         RotationCase{Axis::Y, ZetVector(1, 0, 0), ZetVector(0, 0, -1)},
                                         RotationCase{Axis::Z, ZetVector(1, 0, 0), ZetVector(0, 1, 0)},
                                         RotationCase{Axis::Z, ZetVector(0, 1, 0), ZetVector(-1, 0, 0)}));

TEST(ZetMatrix, RotaSinAndCosineSitWhereDirect3DPutsThem)
{
    const float a = 0.3f;
    ZetMatrix x, y, z;
    x.RotaX(a);
    y.RotaY(a);
    z.RotaZ(a);
    // With a = 0.3, RotaX and RotaZ put +sin a above the diagonal, at (1, 2) and (0, 1), and -sin
    // a at the mirrored place. RotaY has it the other way round: -sin a at (0, 2) and +sin a at
    // (2, 0).
    EXPECT_FLOAT_EQ(x(1, 2), std::sin(a));
    EXPECT_FLOAT_EQ(x(2, 1), -std::sin(a));
    EXPECT_FLOAT_EQ(y(0, 2), -std::sin(a));
    EXPECT_FLOAT_EQ(y(2, 0), std::sin(a));
    EXPECT_FLOAT_EQ(z(0, 1), std::sin(a));
    EXPECT_FLOAT_EQ(z(1, 0), -std::sin(a));
}

TEST(ZetMatrix, RotaTurnsAboutXThenYThenZ)
{
    const float angles[][3] = {{0.3f, 0.2f, 0.1f}, {-1.2f, 2.5f, 0.7f}, {3.0f, -0.4f, -2.2f}};
    for (const auto& a : angles)
    {
        ZetMatrix x, y, z, rota, fromVector;
        x.RotaX(a[0]);
        y.RotaY(a[1]);
        z.RotaZ(a[2]);
        rota.Rota(a[0], a[1], a[2]);
        fromVector.Rota(ZetVector(a[0], a[1], a[2]));
        // Rota must equal RotaX * RotaY * RotaZ, which with row vectors applies the x turn first.
        // The vector overload must match it exactly, hence the tolerance of 0.
        ExpectMatrixNear(rota, x * y * z);
        ExpectMatrixNear(fromVector, rota, 0);
    }
}

TEST(ZetMatrix, RotaArbiTurnsByTheNegativeAngle)
{
    ZetMatrix arbi, x;
    // RotaArbi turns the opposite way to RotaX: about x by 0.7 it equals RotaX(-0.7). About z, a
    // quarter turn sends (1, 0, 0) to (0, -1, 0), where RotaZ gives (0, 1, 0).
    arbi.RotaArbi(ZetVector(1, 0, 0), 0.7f);
    x.RotaX(-0.7f);
    ExpectMatrixNear(arbi, x);

    arbi.RotaArbi(ZetVector(0, 0, 1), kPi / 2);
    ExpectNear(ZetVector(1, 0, 0) * arbi, 0, -1, 0);
    // A long axis is normalised on a copy first (to the estimate's precision).
    arbi.RotaArbi(ZetVector(0, 0, 5), kPi / 2);
    ExpectNear(ZetVector(1, 0, 0) * arbi, 0, -1, 0, 1e-3f);

    // The axis itself stays put.
    const ZetVector axis(1, 2, 2);
    arbi.RotaArbi(axis, 1.1f);
    ExpectNear(axis * arbi, 1, 2, 2, 2e-3f);
}

TEST(ZetMatrix, TranslateKeepsRotationSetTranslationResetDiscardsIt)
{
    ZetMatrix m;
    m.RotaZ(kPi / 2);
    m.Translate(1, 2, 3);
    // The quarter turn sends (1, 0, 0) to (0, 1, 0), and Translate adds (1, 2, 3), giving (1, 3,
    // 3); the rotation is kept.
    ExpectNear(ZetVector(1, 0, 0) * m, 1, 3, 3);
    EXPECT_EQ(m.GetTranslation().w, 1.0f);
    ExpectNear(m.GetTranslation(), 1, 2, 3, 0);

    // With false, the new translation replaces the old one but the turn stays, so (0, 1, 0) + (4,
    // 5, 6) = (4, 6, 6). With true, the rotation part is reset as well, so (1, 0, 0) + (4, 5, 6) =
    // (5, 5, 6).
    m.SetTranslation(ZetVector(4, 5, 6), false);
    ExpectNear(ZetVector(1, 0, 0) * m, 4, 6, 6);
    m.SetTranslation(ZetVector(4, 5, 6), true);
    ExpectNear(ZetVector(1, 0, 0) * m, 5, 5, 6);
}

TEST(ZetMatrix, LookAtPlacesAnObjectFacingTheTarget)
{
    ZetMatrix m;
    m.LookAt(ZetVector(1, 2, 3), ZetVector(5, 2, 3), ZetVector(0, 1, 0));
    // The object's z axis points along +x, its y axis stays up, its x axis
    // completes a left-handed frame.
    ExpectNear(ZetVector(0, 0, 1) * m, 2, 2, 3, 1e-3f);
    // Each unit axis lands one unit from the position (1, 2, 3): z at (2, 2, 3), y at (1, 3, 3)
    // and x at (1, 2, 2), so x has turned to -z.
    ExpectNear(ZetVector(0, 1, 0) * m, 1, 3, 3, 1e-3f);
    ExpectNear(ZetVector(1, 0, 0) * m, 1, 2, 2, 1e-3f);
    // Column 3 stays 0 with 1 at (3, 3), so the result is an affine placement whose position sits
    // in row 3.
    EXPECT_EQ(m(0, 3), 0.0f);
    EXPECT_EQ(m(3, 3), 1.0f);

    // A slanted up vector is straightened to a right angle with the view.
    m.LookAt(ZetVector(0, 0, 0), ZetVector(0, 0, 10), ZetVector(0, 1, 1));
    // Row 1 holds the object's up axis; looking along +z with up (0, 1, 1), it comes out as (0, 1,
    // 0).
    ExpectNear(ZetVector(m(1, 0), m(1, 1), m(1, 2)), 0, 1, 0, 1e-3f);
}

TEST(ZetMatrix, BillboardKeepsTheDirectionAsGiven)
{
    ZetMatrix m;
    m.Billboard(ZetVector(0, 0, 0), ZetVector(0, 0, 2), ZetVector(0, 1, 0));
    // Unlike LookAt, which yields a unit z axis from a direction of length 4, Billboard keeps row
    // 2 exactly as given, (0, 0, 2), while row 1 is still the unit up.
    ExpectNear(ZetVector(m(2, 0), m(2, 1), m(2, 2)), 0, 0, 2, 0);
    ExpectNear(ZetVector(m(1, 0), m(1, 1), m(1, 2)), 0, 1, 0, 1e-3f);
}

TEST(ZetMatrix, ProductComposesTransformsInRowVectorOrder)
{
    ZetMatrix rotate, move;
    rotate.RotaZ(kPi / 2);
    move.Identity();
    move.Translate(10, 0, 0);
    // Rotate first, then move.
    ExpectNear(ZetVector(1, 0, 0) * (rotate * move), 10, 1, 0);
    // rotate * move turns (1, 0, 0) to (0, 1, 0) and then moves it to (10, 1, 0). move * rotate
    // first moves it to (11, 0, 0) and then turns it to (0, 11, 0).
    ExpectNear(ZetVector(1, 0, 0) * (move * rotate), 0, 11, 0);

    const ZetMatrix a = General();
    const ZetMatrix p = a * Identity();
    ExpectMatrixNear(p, a, 0);
    const ZetMatrix b = Transpose(General());
    const ZetMatrix ab = a * b;
    float element = 0;
    // Element (2, 1) of a product is row 2 of a dotted with column 1 of b, summed here by hand.
    for (int k = 0; k < 4; ++k)
        element += a(2, k) * b(k, 1);
    EXPECT_FLOAT_EQ(ab(2, 1), element);
}

TEST(ZetMatrix, TransposeInPlace)
{
    ZetMatrix m = General();
    const ZetMatrix original = m;
    // The source is the target itself, so TransposeOf must read every element before overwriting
    // any.
    m.TransposeOf(m);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m(r, c), original(c, r));
    }
}

TEST(ZetMatrix, InverseUndoesTheMatrix)
{
    ZetMatrix rigid;
    rigid.Rota(0.4f, -1.1f, 2.0f);
    rigid.Translate(3, -4, 5);
    // Both a rigid rotate-and-translate matrix and the general one must give the identity,
    // whichever side the inverse is multiplied on.
    for (const ZetMatrix& m : {rigid, General()})
    {
        ZetMatrix inverse;
        ASSERT_TRUE(inverse.InverseOf(m));
        ExpectMatrixNear(inverse * m, Identity(), 1e-5f);
        ExpectMatrixNear(m * inverse, Identity(), 1e-5f);
    }
}

TEST(ZetMatrix, InverseInPlace)
{
    ZetMatrix m;
    m.Rota(0.4f, -1.1f, 2.0f);
    m.Translate(3, -4, 5);
    const ZetMatrix original = m;
    ASSERT_TRUE(m.InverseOf(m));
    ExpectMatrixNear(m * original, Identity(), 1e-5f);
    // m placed the origin at (3, -4, 5), so the inverse must bring that point back to the origin.
    ExpectNear(ZetVector(3, -4, 5) * m, 0, 0, 0);
}

TEST(ZetMatrix, SingularMatrixIsRefusedAndTargetKept)
{
    ZetMatrix singular = General();
    // Row 1 becomes twice row 0, so the determinant is zero. InverseOf must return false and leave
    // the target exactly as it was.
    for (int c = 0; c < 4; ++c)
        singular(1, c) = 2 * singular(0, c);
    ZetMatrix target = General();
    EXPECT_FALSE(target.InverseOf(singular));
    ExpectMatrixNear(target, General(), 0);
}

TEST(ZetMatrix, ApplyInverseRotaReadsAllBeforeWriting)
{
    ZetMatrix m;
    m.RotaZ(kPi / 2);
    ZetVector v(0, 1, 0);
    v.w = 3.0f;
    // The quarter turn about z sends x to y, so the inverse turn takes (0, 1, 0) back to (1, 0, 0)
    // and sets w from 3 to 1. A null pointer must be ignored.
    m.ApplyInverseRota(&v);
    ExpectNear(v, 1, 0, 0);
    EXPECT_EQ(v.w, 1.0f);
    m.ApplyInverseRota(nullptr);
}

TEST(ZetQuat, IdentityAndNormalize)
{
    ZetMatrix m = General();
    // The default quaternion is the identity turn, and GetMatrix must overwrite every element of
    // the general matrix.
    ZetQuat().GetMatrix(&m);
    ExpectMatrixNear(m, Identity(), 0);

    ZetQuat zero(0, 0, 0, 0);
    // Normalising a zero quaternion leaves zeros instead of producing NaN.
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.w, 0.0f);
    EXPECT_FALSE(std::isnan(zero.w));

    ZetQuat q(1, 2, 2, 4);
    // The magnitude is sqrt(1 + 4 + 4 + 16) = 5, so after Normalize w = 4 / 5 = 0.8.
    EXPECT_FLOAT_EQ(q.GetMagnitude(), 5.0f);
    q.Normalize();
    EXPECT_FLOAT_EQ(q.GetMagnitude(), 1.0f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
}

TEST(ZetQuat, HamiltonProductOfUnitVectors)
{
    const ZetQuat i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
    // i * j = k and j * i = -k, so the product does not commute; k * k = -1, and *= must give the
    // same result as *.
    const ZetQuat ij = i * j;
    EXPECT_EQ(ij.z, 1.0f);
    const ZetQuat ji = j * i;
    EXPECT_EQ(ji.z, -1.0f);
    const ZetQuat kk = k * k;
    EXPECT_EQ(kk.w, -1.0f);
    ZetQuat acc = i;
    acc *= j;
    EXPECT_EQ(acc.z, 1.0f);
    EXPECT_EQ(acc.x, 0.0f);
}

TEST(ZetQuat, ScalarAndConjugateOperations)
{
    ZetQuat q(1, -2, 3, 4);
    // Both ~ and Conjugate negate x, y and z and keep w, and Conjugate may take the object itself
    // as its source.
    const ZetQuat c = ~q;
    EXPECT_EQ(c.x, -1.0f);
    EXPECT_EQ(c.y, 2.0f);
    EXPECT_EQ(c.w, 4.0f);
    ZetQuat d;
    d.Conjugate(q);
    EXPECT_EQ(d.z, -3.0f);
    q.Conjugate(q);
    EXPECT_EQ(q.x, -1.0f);

    // w runs 4 * 2 + 1 = 9, then 9 / 3 = 3, then 3 * 2 + 1 = 7, then 7 / 7 = 1.
    ZetQuat s = ZetQuat(1, 2, 3, 4) * 2.0f + ZetQuat(1, 1, 1, 1);
    EXPECT_EQ(s.w, 9.0f);
    s /= 3.0f;
    EXPECT_EQ(s.w, 3.0f);
    s *= 2.0f;
    s += ZetQuat(0, 0, 0, 1);
    EXPECT_EQ(s.w, 7.0f);
    EXPECT_EQ((s / 7.0f).w, 1.0f);
}

struct EulerCase
{
    float ax, ay, az;
};

class ZetQuatEuler : public testing::TestWithParam<EulerCase>
{
};

TEST_P(ZetQuatEuler, MatchesRotaAndRoundTrips)
{
    const EulerCase c = GetParam();
    ZetQuat q;
    q.MakeFromEuler(c.ax, c.ay, c.az);

    float ax = 0, ay = 0, az = 0;
    q.GetEulers(&ax, &ay, &az);
    EXPECT_NEAR(ax, c.ax, 1e-5f);
    EXPECT_NEAR(ay, c.ay, 1e-5f);
    EXPECT_NEAR(az, c.az, 1e-5f);

    ZetMatrix rota;
    rota.Rota(c.ax, c.ay, c.az);
    const ZetVector v(0.3f, -1.2f, 2.0f);
    ZetVector expected = v;
    expected.RotateWith(rota);
    const ZetVector turned = q.Rotate(v);
    ExpectNear(turned, expected.x, expected.y, expected.z);
    EXPECT_EQ(turned.w, 1.0f);

    ZetMatrix fromQuat;
    q.GetMatrix(&fromQuat);
    // For the same angles, GetMatrix yields Rota's matrix transposed, not Rota's matrix itself.
    ExpectMatrixNear(fromQuat, Transpose(rota));

    // Rotate of a pure quaternion is the same turn.
    ZetQuat pure;
    pure.Rotate(q, ZetQuat(v.x, v.y, v.z, 0));
    EXPECT_NEAR(pure.x, expected.x, 1e-5f);
    EXPECT_NEAR(pure.z, expected.z, 1e-5f);
    EXPECT_NEAR(pure.w, 0.0f, 1e-5f);
}

// The cases include the zero turn, x and z angles beyond plus or minus pi/2, y at -1.5 (just short
// of the lock at -pi/2), and a lone z turn.
INSTANTIATE_TEST_SUITE_P(Angles, ZetQuatEuler,
                         testing::Values(EulerCase{0.3f, 0.2f, 0.1f}, EulerCase{0, 0, 0},
                                         EulerCase{-2.5f, 1.2f, 3.0f}, EulerCase{3.1f, -1.5f, -0.4f},
                                         EulerCase{0.0f, 0.0f, -kPi / 2}));

TEST(ZetQuat, GimbalLockTakesXAsZero)
{
    // This quaternion lies at the lock with y = -pi/2. There GetEulers sets x to exactly 0 and
    // must still give a z that is not NaN.
    const ZetQuat down(0.7071068f, 0, 0.7071068f, 0);
    float ax = 1, ay = 1, az = 1;
    down.GetEulers(&ax, &ay, &az);
    EXPECT_EQ(ax, 0.0f);
    EXPECT_FLOAT_EQ(ay, -kPi / 2);
    EXPECT_FALSE(std::isnan(az));

    ZetQuat up;
    up.MakeFromEuler(0, kPi / 2, 0.4f);
    up.GetEulers(&ax, &ay, &az);
    EXPECT_EQ(ax, 0.0f);
    EXPECT_FLOAT_EQ(ay, kPi / 2);
    // The lost x turn shows up in z: the rotation itself is kept.
    ZetQuat rebuilt;
    rebuilt.MakeFromEuler(ax, ay, az);
    const ZetVector a = up.Rotate(ZetVector(1, 2, 3));
    const ZetVector b = rebuilt.Rotate(ZetVector(1, 2, 3));
    ExpectNear(a, b.x, b.y, b.z, 1e-3f);
}
} // namespace

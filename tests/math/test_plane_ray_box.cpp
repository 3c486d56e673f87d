/*
 * Tests planes, rays, axis-aligned boxes and oriented boxes against each other with hand-worked
 * cases. Planes use the form normal · p + d = 0, and ray distances t count in lengths of the ray's
 * direction. Hits are checked from both the ray and the box side where both classes offer the
 * test, and in the plane, box and cull cases touching counts as meeting. Both oriented-box overlap
 * tests compare Intersects, over thousands of seeded random cases, with a brute-force check that
 * projects every corner onto each candidate separating axis.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "math/zetaabb.h"
#include "math/zetmatrix.h"
#include "math/zetobb.h"
#include "math/zetplane.h"
#include "math/zetray.h"
#include "math/zetvector.h"
#include "mathtestutil.h"

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

ZetRay Ray(ZetVector origin, ZetVector direction)
{
    ZetRay r;
    r.Set(origin, direction);
    return r;
}

// Set(normal, point) stores d = -normal · point, so the normal (0, 0, 1) through (0, 0, 2) gives d
// = -2.
ZetPlane Plane(ZetVector normal, ZetVector point)
{
    ZetPlane p;
    p.Set(normal, point);
    return p;
}

// Spans -1 to 1 on each axis around the origin, so each face lies one unit from the centre.
const ZetAabb kUnitBox(ZetVector(-1, -1, -1), ZetVector(1, 1, 1));

ZetObb Box(ZetVector centre, float angleZ, float e0, float e1, float e2)
{
    // The axes are the rows of RotaZ(angleZ), and e0 to e2 are half-lengths along them. Angle 0
    // gives an axis-aligned box, and kPi / 4 with unit extents reaches sqrt(2) along x.
    ZetMatrix r;
    r.RotaZ(angleZ);
    ZetObb box;
    box.centre = centre;
    box.A0 = ZetVector(r(0, 0), r(0, 1), r(0, 2));
    box.A1 = ZetVector(r(1, 0), r(1, 1), r(1, 2));
    box.A2 = ZetVector(r(2, 0), r(2, 1), r(2, 2));
    box.a0 = e0;
    box.a1 = e1;
    box.a2 = e2;
    return box;
}

// ---- planes ----

TEST(ZetPlane, ThreePointsGiveUnitNormalAndClassification)
{
    ZetPlane p;
    p.Set(ZetVector(0, 0, 0), ZetVector(1, 0, 0), ZetVector(0, 1, 0));
    // The normal only needs to be unit within 1.5 / 4096, while d and the stored point, which is
    // the first point given, are exact.
    ExpectNear(p.normal, 0, 0, 1, 1.5f / 4096);
    EXPECT_EQ(p.d, 0.0f);
    ExpectNear(p.point, 0, 0, 0, 0);
    // An offset of 0.000005 still classifies as planar, while 0.5 either way is front or back.
    EXPECT_EQ(p.Classify(ZetVector(0, 0, 0.000005f)), ZET_PLANAR);
    EXPECT_EQ(p.Classify(ZetVector(0, 0, 0.5f)), ZET_FRONT);
    EXPECT_EQ(p.Classify(ZetVector(3, 3, -0.5f)), ZET_BACK);

    p.Set(ZetVector(0, 0, 7), ZetVector(1, 0, 7), ZetVector(0, 1, 7));
    // The same triangle raised to z = 7 gives d = -7, with the tolerance scaled by 7 because d is
    // built from the normal.
    EXPECT_NEAR(p.d, -7.0f, 7 * 1.5f / 4096);
}

TEST(ZetPlane, DistanceIsUnsigned)
{
    ZetPlane p = Plane(ZetVector(0, 0, 1), ZetVector(0, 0, 2));
    EXPECT_EQ(p.d, -2.0f);
    // Distance drops the sign: z = 5 and z = -1 are both 3 from the plane z = 2.
    EXPECT_EQ(p.Distance(ZetVector(0, 0, 5)), 3.0f);
    EXPECT_EQ(p.Distance(ZetVector(4, 4, -1)), 3.0f);
    // The three-argument Set stores d and the point as given, even though (9, 9, 9) does not
    // satisfy the plane they describe.
    p.Set(ZetVector(0, 0, 1), ZetVector(9, 9, 9), 1.5f);
    EXPECT_EQ(p.d, 1.5f);
    ExpectNear(p.point, 9, 9, 9, 0);
}

TEST(ZetPlane, TwoPlanesMeetInALine)
{
    const ZetPlane floor = Plane(ZetVector(0, 0, 1), ZetVector(0, 0, 0));
    const ZetPlane wall = Plane(ZetVector(1, 0, 0), ZetVector(3, 0, 0));
    ZetRay line;
    // The floor z = 0 and the wall x = 3 meet in a line through (3, 0, 0) running along +y, the
    // cross product of (0, 0, 1) and (1, 0, 0). A null output only asks whether they meet.
    ASSERT_TRUE(floor.Intersects(wall, &line));
    ExpectNear(line.origin, 3, 0, 0);
    ExpectNear(line.direction, 0, 1, 0);
    EXPECT_TRUE(floor.Intersects(wall, nullptr));

    // A slanted pair: the origin lies on both planes.
    const ZetPlane a = Plane(ZetVector(1, 1, 0), ZetVector(1, 2, 3));
    const ZetPlane b = Plane(ZetVector(0, 1, 2), ZetVector(1, 2, 3));
    ASSERT_TRUE(a.Intersects(b, &line));
    EXPECT_NEAR(a.normal * line.origin + a.d, 0.0f, 1e-5f);
    EXPECT_NEAR(b.normal * line.origin + b.d, 0.0f, 1e-5f);

    const ZetPlane parallel = Plane(ZetVector(0, 0, 2), ZetVector(0, 0, 5));
    // The normals (0, 0, 1) and (0, 0, 2) are parallel, so the planes do not meet, with or without
    // an output line.
    EXPECT_FALSE(floor.Intersects(parallel, &line));
    EXPECT_FALSE(floor.Intersects(parallel, nullptr));
}

TEST(ZetPlane, TrianglePointsOnOneSideDoNotIntersect)
{
    const ZetPlane p = Plane(ZetVector(0, 0, 1), ZetVector(0, 0, 0));
    struct Case
    {
        float z0, z1, z2;
        bool expected;
    };
    // All three points strictly on one side, or all on the plane, mean no intersection. A sign
    // change counts, and so does a point on the plane with the others on one side, as in 0, 1, 1.
    const Case cases[] = {{1, 2, 3, false}, {-1, -2, -3, false}, {0, 0, 0, false},
                          {1, 2, -3, true}, {0, 1, 1, true},     {0, 0, -1, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(p.Intersects(ZetVector(0, 0, c.z0), ZetVector(1, 0, c.z1), ZetVector(0, 1, c.z2)),
                  c.expected)
            << c.z0 << " " << c.z1 << " " << c.z2;
    }
}

TEST(ZetPlane, BoxTests)
{
    struct Case
    {
        float planeZ;
        bool expected;
    };
    // The plane z = planeZ against the unit box: touching counts.
    const Case cases[] = {{0, true}, {1, true}, {-1, true}, {1.01f, false}, {-1.01f, false}};
    for (const Case& c : cases)
    {
        const ZetPlane up = Plane(ZetVector(0, 0, 1), ZetVector(0, 0, c.planeZ));
        const ZetPlane down = Plane(ZetVector(0, 0, -1), ZetVector(0, 0, c.planeZ));
        EXPECT_EQ(up.Intersects(kUnitBox), c.expected) << c.planeZ;
        EXPECT_EQ(down.Intersects(kUnitBox), c.expected) << c.planeZ;
    }

    // A cube turned 45 degrees reaches sqrt(2) along x.
    const ZetObb turned = Box(ZetVector(0, 0, 0), kPi / 4, 1, 1, 1);
    // sqrt(2) is about 1.4142, so a plane at 1.41 still cuts the turned cube, and one at 1.42 on
    // either side misses it.
    EXPECT_TRUE(Plane(ZetVector(1, 0, 0), ZetVector(1.41f, 0, 0)).Intersects(turned));
    EXPECT_FALSE(Plane(ZetVector(1, 0, 0), ZetVector(1.42f, 0, 0)).Intersects(turned));
    EXPECT_FALSE(Plane(ZetVector(-1, 0, 0), ZetVector(-1.42f, 0, 0)).Intersects(turned));
}

TEST(ZetPlane, ClipSplitsARayAtThePlane)
{
    const ZetPlane p = Plane(ZetVector(0, 0, 1), ZetVector(0, 0, 0));
    ZetRay front, back;

    const ZetRay down = Ray(ZetVector(1, 2, 5), ZetVector(0, 0, -1));
    // The downward ray from z = 5 with length 10 crosses the plane at t = 5. front keeps the
    // start, and back begins at the crossing (1, 2, 0) with the same direction.
    ASSERT_TRUE(p.Clip(&down, 10, &front, &back));
    ExpectNear(front.origin, 1, 2, 5, 0);
    ExpectNear(back.origin, 1, 2, 0);
    ExpectNear(back.direction, 0, 0, -1, 0);

    const ZetRay up = Ray(ZetVector(1, 2, -5), ZetVector(0, 0, 1));
    // Going up, the roles swap: back keeps the start and front begins at the crossing. A null
    // front is allowed.
    ASSERT_TRUE(p.Clip(&up, 10, &front, &back));
    ExpectNear(back.origin, 1, 2, -5, 0);
    ExpectNear(front.origin, 1, 2, 0);
    EXPECT_TRUE(p.Clip(&up, 10, nullptr, &back));

    // Too short, pointing away, or starting on the plane.
    EXPECT_FALSE(p.Clip(&up, 4, &front, &back));
    const ZetRay away = Ray(ZetVector(0, 0, 5), ZetVector(0, 0, 1));
    EXPECT_FALSE(p.Clip(&away, 10, &front, &back));
    const ZetRay onPlane = Ray(ZetVector(0, 0, 0), ZetVector(0, 0, 1));
    front = Ray(ZetVector(7, 7, 7), ZetVector(7, 7, 7));
    // A ray starting on the plane returns true but leaves front untouched, as the (7, 7, 7) marker
    // shows; a null ray returns false.
    EXPECT_TRUE(p.Clip(&onPlane, 10, &front, &back));
    ExpectNear(front.origin, 7, 7, 7, 0);
    EXPECT_FALSE(p.Clip(nullptr, 10, &front, &back));
}

// ---- rays ----

struct TriangleCase
{
    // One ray-triangle case: a name that becomes the test name, the ray, the triangle, whether
    // back faces are culled, and the expected hit and distance.
    const char* name;
    ZetVector origin, direction;
    std::array<ZetVector, 3> triangle;
    bool cull;
    bool hit;
    float t;
};

class ZetRayTriangle : public testing::TestWithParam<TriangleCase>
{
};

TEST_P(ZetRayTriangle, HitsOnlyAgainstTheNormal)
{
    const TriangleCase c = GetParam();
    const ZetRay ray = Ray(c.origin, c.direction);
    float t = -1;
    EXPECT_EQ(ray.Intersects(c.triangle[0], c.triangle[1], c.triangle[2], c.cull, &t), c.hit);
    if (c.hit)
    {
        EXPECT_NEAR(t, c.t, 1e-5f);
    }
}

// (-1,-1,0), (0,1,0), (1,-1,0) has its normal towards -z; the reversed order
// towards +z.
const std::array<ZetVector, 3> kFacingDown = {ZetVector(-1, -1, 0), ZetVector(0, 1, 0), ZetVector(1, -1, 0)};
const std::array<ZetVector, 3> kFacingUp = {ZetVector(-1, -1, 0), ZetVector(1, -1, 0), ZetVector(0, 1, 0)};

// A hit needs the ray to run against the triangle's normal, whatever the cull flag. t counts in
// direction lengths, so from_above, 5 above with direction (0, 0, -2), gives 2.5, and a ray
// through a corner counts as a hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZetRayTriangle,
    testing::Values(
        TriangleCase{"against_normal", ZetVector(0, 0, -5), ZetVector(0, 0, 1), kFacingDown, false, true, 5},
        TriangleCase{"against_normal_cull", ZetVector(0, 0, -5), ZetVector(0, 0, 1), kFacingDown, true, true,
                     5},
        TriangleCase{"with_normal", ZetVector(0, 0, -5), ZetVector(0, 0, 1), kFacingUp, false, false, 0},
        TriangleCase{"with_normal_cull", ZetVector(0, 0, -5), ZetVector(0, 0, 1), kFacingUp, true, false, 0},
        TriangleCase{"from_above", ZetVector(0, 0, 5), ZetVector(0, 0, -2), kFacingUp, false, true, 2.5f},
        TriangleCase{"beside", ZetVector(2, 0, -5), ZetVector(0, 0, 1), kFacingDown, false, false, 0},
        TriangleCase{"past_edge", ZetVector(0.6f, 0.5f, -5), ZetVector(0, 0, 1), kFacingDown, false, false,
                     0},
        TriangleCase{"corner", ZetVector(-1, -1, -5), ZetVector(0, 0, 1), kFacingDown, false, true, 5},
        TriangleCase{"parallel", ZetVector(0, 0, -5), ZetVector(1, 0, 0), kFacingDown, false, false, 0},
        TriangleCase{"behind_origin", ZetVector(0, 0, 5), ZetVector(0, 0, 1), kFacingDown, false, false, 0}),
    [](const testing::TestParamInfo<TriangleCase>& info) { return std::string(info.param.name); });

TEST(ZetRay, TriangleLengthLimit)
{
    const ZetRay ray = Ray(ZetVector(0, 0, -5), ZetVector(0, 0, 1));
    float t = 0;
    // The hit lies at t = 5, so a length of 4.9 refuses it and exactly 5.0 accepts it; t may be
    // null.
    EXPECT_FALSE(ray.Intersects(kFacingDown[0], kFacingDown[1], kFacingDown[2], false, 4.9f, &t));
    EXPECT_TRUE(ray.Intersects(kFacingDown[0], kFacingDown[1], kFacingDown[2], false, 5.0f, &t));
    EXPECT_FLOAT_EQ(t, 5.0f);
    EXPECT_TRUE(ray.Intersects(kFacingDown[0], kFacingDown[1], kFacingDown[2], true, 5.0f, nullptr));
}

TEST(ZetRay, PlaneHitAndMisses)
{
    const ZetPlane p = Plane(ZetVector(0, 0, 1), ZetVector(0, 0, 1));
    float t = 0;
    ZetVector hit;
    const ZetRay down = Ray(ZetVector(2, 3, 5), ZetVector(0, 0, -2));
    // From z = 5 with direction (0, 0, -2), the plane z = 1 is 4 away, so t = 4 / 2 = 2 and the
    // hit point is (2, 3, 1) with w = 1. A length of 1.9 falls short.
    ASSERT_TRUE(down.Intersects(p, true, &t, &hit));
    EXPECT_FLOAT_EQ(t, 2.0f);
    ExpectNear(hit, 2, 3, 1, 0);
    EXPECT_EQ(hit.w, 1.0f);
    EXPECT_FALSE(down.Intersects(p, true, 1.9f, &t, &hit));
    EXPECT_TRUE(down.Intersects(p, true, 2.0f, nullptr, nullptr));

    // Running along the normal: culled, but hit without cull.
    const ZetRay up = Ray(ZetVector(0, 0, -1), ZetVector(0, 0, 1));
    EXPECT_FALSE(up.Intersects(p, true, &t, nullptr));
    EXPECT_TRUE(up.Intersects(p, false, &t, nullptr));
    EXPECT_FLOAT_EQ(t, 2.0f);

    // A ray from above that creeps upward never reaches the plane, and neither does one pointing
    // straight up.
    EXPECT_FALSE(Ray(ZetVector(0, 0, 5), ZetVector(1, 0, 0.000001f)).Intersects(p, false, &t, nullptr));
    EXPECT_FALSE(Ray(ZetVector(0, 0, 5), ZetVector(0, 0, 1)).Intersects(p, false, &t, nullptr));
}

TEST(ZetRay, DeTransformBringsAWorldRayIntoObjectSpace)
{
    ZetMatrix world;
    world.Rota(0.3f, -0.7f, 1.2f);
    world.Translate(10, -4, 2);
    const ZetVector objectOrigin(1, 2, 3);
    const ZetVector objectDirection(0, 0, 1);
    // The world ray starts at the object point moved by world and runs along the object direction
    // turned by world's rotation; DeTransform must undo both.
    ZetVector worldDirection = objectDirection;
    worldDirection.RotateWith(world);

    ZetRay ray = Ray(objectOrigin * world, worldDirection);
    ray.DeTransform(world);
    ExpectNear(ray.origin, 1, 2, 3, 1e-4f);
    ExpectNear(ray.direction, 0, 0, 1, 1e-5f);
}

// ---- axis-aligned boxes ----

struct SlabCase
{
    const char* name;
    ZetVector origin, direction;
    bool hit;
    float t;
};

class ZetAabbRay : public testing::TestWithParam<SlabCase>
{
};

TEST_P(ZetAabbRay, SlabTest)
{
    const SlabCase c = GetParam();
    const ZetRay ray = Ray(c.origin, c.direction);
    float t = -1;
    // The box side and the ray side must agree on the hit; only the box side's distance is
    // checked.
    EXPECT_EQ(kUnitBox.Intersects(ray, &t), c.hit);
    if (c.hit)
    {
        EXPECT_NEAR(t, c.t, 1e-5f);
    }
    EXPECT_EQ(ray.Intersects(kUnitBox, &t), c.hit);
}

// From inside, the distance is to the exit, 0.5, and a ray running along a face counts as a hit.
// The diagonal from (-3, -3, -3) enters at the corner (-1, -1, -1) with t = 2, and direction (0,
// 0, 2) halves t from 4 to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZetAabbRay,
    testing::Values(SlabCase{"front", ZetVector(0, 0, -5), ZetVector(0, 0, 1), true, 4},
                    SlabCase{"inside_exits", ZetVector(0, 0, 0.5f), ZetVector(0, 0, 1), true, 0.5f},
                    SlabCase{"parallel_outside", ZetVector(2, 0, -5), ZetVector(0, 0, 1), false, 0},
                    SlabCase{"parallel_on_face", ZetVector(1, 0, -5), ZetVector(0, 0, 1), true, 4},
                    SlabCase{"pointing_away", ZetVector(0, 0, 5), ZetVector(0, 0, 1), false, 0},
                    SlabCase{"behind", ZetVector(0, 0, -5), ZetVector(0, 0, -1), false, 0},
                    SlabCase{"diagonal", ZetVector(-3, -3, -3), ZetVector(1, 1, 1), true, 2},
                    SlabCase{"diagonal_miss", ZetVector(-3, 0, -3), ZetVector(1, 0, -1), false, 0},
                    SlabCase{"scaled_direction", ZetVector(0, 0, -5), ZetVector(0, 0, 2), true, 2}),
    [](const testing::TestParamInfo<SlabCase>& info) { return std::string(info.param.name); });

TEST(ZetAabb, SlabTestLengthAndContainment)
{
    const ZetRay ray = Ray(ZetVector(0, 0, -5), ZetVector(0, 0, 1));
    float t = 0;
    // The entry lies at t = 4, so a length of 3.9 misses and exactly 4.0 hits.
    EXPECT_FALSE(kUnitBox.Intersects(ray, 3.9f, &t));
    EXPECT_TRUE(kUnitBox.Intersects(ray, 4.0f, &t));
    EXPECT_EQ(t, 4.0f);
    EXPECT_TRUE(ray.Intersects(kUnitBox, 4.0f, nullptr));

    const ZetRay inside = Ray(ZetVector(0, 0, 0), ZetVector(0, 1, 0));
    // A ray from the centre along y reaches the face y = 1 at length 1, so 1 stays contained and
    // 1.01 leaves. The ray starting outside at z = -5 is not contained.
    EXPECT_TRUE(kUnitBox.Contains(inside, 1.0f));
    EXPECT_FALSE(kUnitBox.Contains(inside, 1.01f));
    EXPECT_FALSE(kUnitBox.Contains(ray, 5.0f));
}

TEST(ZetAabb, ConstructorCentreAndOverlap)
{
    const ZetAabb box(ZetVector(0, 2, 4), ZetVector(2, 4, 8));
    // The centre is the midpoint of min and max, ((0 + 2) / 2, (2 + 4) / 2, (4 + 8) / 2) = (1, 3,
    // 6), with w = 1.
    ExpectNear(box.centre, 1, 3, 6, 0);
    EXPECT_EQ(box.centre.w, 1.0f);

    struct Case
    {
        float shift;
        bool overlap;
    };
    // Moved along each axis in turn: touching still overlaps.
    const Case cases[] = {{0.5f, true}, {2.0f, true}, {2.01f, false}, {-2.0f, true}, {-2.01f, false}};
    // The unit box is 2 wide, so a shift of exactly 2 leaves the faces touching, and 2.01
    // separates them.
    for (const Case& c : cases)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            ZetVector offset(axis == 0 ? c.shift : 0, axis == 1 ? c.shift : 0, axis == 2 ? c.shift : 0);
            const ZetAabb moved(kUnitBox.min + offset, kUnitBox.max + offset);
            EXPECT_EQ(kUnitBox.Intersects(moved), c.overlap) << c.shift << " axis " << axis;
        }
    }
    // A point on a face counts as inside; 0.001 beyond it does not.
    EXPECT_TRUE(kUnitBox.Intersects(ZetVector(1, -1, 0.5f)));
    EXPECT_FALSE(kUnitBox.Intersects(ZetVector(1, -1.001f, 0.5f)));
}

TEST(ZetAabb, PlanesFaceOutwardsInTheirOrder)
{
    const ZetAabb box(ZetVector(-1, -2, -3), ZetVector(4, 5, 6));
    ZetPlane planes[6];
    box.GetPlanes(planes);
    const ZetVector normals[6] = {ZetVector(1, 0, 0), ZetVector(-1, 0, 0), ZetVector(0, 0, -1),
                                  ZetVector(0, 0, 1), ZetVector(0, 1, 0),  ZetVector(0, -1, 0)};
    // The order is +x, -x, -z, +z, +y, -y, and d = -face × (sum of normal components): -4 for x =
    // 4 facing +x, and -1 for x = -1 facing -x. Every normal faces away from the centre, so the
    // centre is behind all six planes.
    const float faces[6] = {4, -1, -3, 6, 5, -2};
    for (int i = 0; i < 6; ++i)
    {
        ExpectNear(planes[i].normal, normals[i].x, normals[i].y, normals[i].z, 0);
        EXPECT_EQ(planes[i].Classify(box.centre), ZET_BACK) << i;
        EXPECT_EQ(planes[i].d, -faces[i] * (planes[i].normal.x + planes[i].normal.y + planes[i].normal.z))
            << i;
    }
    // A null array must be ignored.
    box.GetPlanes(nullptr);
}

TEST(ZetAabb, CullAgainstAVolume)
{
    ZetPlane frustum[6];
    // The planes of a box from -10 to 10 face outwards, so the inside of the volume is behind all
    // six.
    ZetAabb(ZetVector(-10, -10, -10), ZetVector(10, 10, 10)).GetPlanes(frustum);
    struct Case
    {
        float low, high;
        int expected;
    };
    // A box wholly inside is visible, and one crossing or just touching a face is clipped. One
    // wholly outside is culled, and one enclosing the whole volume is still clipped.
    const Case cases[] = {{-1, 1, ZET_VISIBLE},
                          {9, 11, ZET_CLIPPED},
                          {10, 11, ZET_CLIPPED},
                          {10.5f, 11, ZET_CULLED},
                          {-20, 20, ZET_CLIPPED}};
    for (const Case& c : cases)
    {
        const ZetAabb box(ZetVector(c.low, c.low, c.low), ZetVector(c.high, c.high, c.high));
        EXPECT_EQ(box.Cull(frustum, 6), c.expected) << c.low << ".." << c.high;
    }
    // Wholly in front of the last plane, though the first ones clip it.
    const ZetAabb straddling(ZetVector(-12, -30, -12), ZetVector(12, -11, 12));
    EXPECT_EQ(straddling.Cull(frustum, 6), ZET_CULLED);
    // With only five planes the last one is not checked, so the box is only clipped; a null plane
    // array yields visible.
    EXPECT_EQ(straddling.Cull(frustum, 5), ZET_CLIPPED);
    EXPECT_EQ(straddling.Cull(nullptr, 6), ZET_VISIBLE);
}

TEST(ZetAabb, ConstructEnclosesTheOrientedBox)
{
    const ZetObb turned = Box(ZetVector(5, -3, 2), kPi / 4, 2, 1, 0.5f);
    ZetAabb box;
    box.Construct(&turned);
    // Turned 45 degrees, extents 2 and 1 together reach (2 + 1) / sqrt(2) = 3 / sqrt(2) along x
    // and y, while the z extent of 0.5 stays as it is.
    const float half = 3 / std::sqrt(2.0f);
    ExpectNear(box.min, 5 - half, -3 - half, 1.5f);
    ExpectNear(box.max, 5 + half, -3 + half, 2.5f);
    ExpectNear(box.centre, 5, -3, 2, 0);
    // Every corner inside.
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i choose the sign along A0, A1 and A2, so the eight values give the
        // eight corners; the box is grown by 1e-5 to allow for rounding.
        ZetVector corner = turned.centre + turned.A0 * ((i & 1) ? turned.a0 : -turned.a0) +
                           turned.A1 * ((i & 2) ? turned.a1 : -turned.a1) +
                           turned.A2 * ((i & 4) ? turned.a2 : -turned.a2);
        EXPECT_TRUE(ZetAabb(box.min - 1e-5f, box.max + 1e-5f).Intersects(corner)) << i;
    }
    // Construct with null must leave the box as it was.
    box.Construct(nullptr);
    ExpectNear(box.centre, 5, -3, 2, 0);
}

// ---- oriented boxes ----

TEST(ZetObb, RaySlabTest)
{
    const ZetObb cube = Box(ZetVector(0, 0, 0), 0, 1, 1, 1);
    const ZetObb turned = Box(ZetVector(0, 0, 0), kPi / 4, 1, 1, 1);
    struct Case
    {
        const ZetObb* box;
        ZetVector origin, direction;
        bool hit;
        float t;
    };
    // In the xy plane the turned cube is the diamond |x| + |y| ≤ sqrt(2), so a ray along x at
    // height y enters at x = -(sqrt(2) - |y|). That gives t = 5 - sqrt(2) at y = 0, 5 - (sqrt(2) -
    // 1.3) at 1.3, and a miss at 1.5. From inside the cube the distance is to the exit, 1.
    const Case cases[] = {
        {&cube, ZetVector(0, 0, -5), ZetVector(0, 0, 1), true, 4},
        {&cube, ZetVector(0, 0, 0), ZetVector(0, 0, 1), true, 1},
        {&cube, ZetVector(2, 0, -5), ZetVector(0, 0, 1), false, 0},
        {&cube, ZetVector(0, 0, 5), ZetVector(0, 0, 1), false, 0},
        {&turned, ZetVector(-5, 0, 0), ZetVector(1, 0, 0), true, 5 - std::sqrt(2.0f)},
        {&turned, ZetVector(-5, 1.3f, 0), ZetVector(1, 0, 0), true, 5 - (std::sqrt(2.0f) - 1.3f)},
        {&turned, ZetVector(-5, 1.5f, 0), ZetVector(1, 0, 0), false, 0},
    };
    for (const Case& c : cases)
    {
        const ZetRay ray = Ray(c.origin, c.direction);
        float t = -1;
        EXPECT_EQ(c.box->Intersects(ray, &t), c.hit) << c.origin.x << " " << c.origin.y;
        if (c.hit)
        {
            EXPECT_NEAR(t, c.t, 1e-5f);
        }
        EXPECT_EQ(ray.Intersects(*c.box, &t), c.hit);
    }

    const ZetRay ray = Ray(ZetVector(0, 0, -5), ZetVector(0, 0, 1));
    float t = 0;
    // The entry lies at t = 4, so a length of 3.9 misses and exactly 4.0 hits, as for the
    // axis-aligned box.
    EXPECT_FALSE(cube.Intersects(ray, 3.9f, &t));
    EXPECT_TRUE(cube.Intersects(ray, 4.0f, &t));
    EXPECT_EQ(t, 4.0f);
    const ZetRay inside = Ray(ZetVector(0, 0, 0), ZetVector(0, 0, 1));
    // Starting inside, the exit distance must lie within the length.
    EXPECT_FALSE(inside.Intersects(cube, 0.5f, &t));
    EXPECT_TRUE(inside.Intersects(cube, 1.0f, &t));
    EXPECT_EQ(t, 1.0f);
}

// Separation on one axis measured directly from the eight corners of each box.
bool SeparatedByCorners(const ZetObb& a, const ZetObb& b, const ZetVector& axis)
{
    // Projects the eight corners onto the axis and calls the boxes separated only when the two
    // intervals are strictly apart, so touching is not separation. The axis need not be unit, and
    // a zero axis from two parallel edges projects everything to 0 and never separates.
    auto project = [&axis](const ZetObb& box, float* low, float* high)
    {
        *low = 1e30f;
        *high = -1e30f;
        for (int i = 0; i < 8; ++i)
        {
            const ZetVector corner = box.centre + box.A0 * ((i & 1) ? box.a0 : -box.a0) +
                                     box.A1 * ((i & 2) ? box.a1 : -box.a1) +
                                     box.A2 * ((i & 4) ? box.a2 : -box.a2);
            *low = std::min(*low, corner * axis);
            *high = std::max(*high, corner * axis);
        }
    };
    float aLow, aHigh, bLow, bHigh;
    project(a, &aLow, &aHigh);
    project(b, &bLow, &bHigh);
    return aLow > bHigh || bLow > aHigh;
}

ZetObb RandomBox(std::mt19937& rng)
{
    // Random rotations, half-lengths from 0.2 to 2 and centres within 3.5 of the origin give a mix
    // of overlapping and separated pairs.
    std::uniform_real_distribution<float> angle(-kPi, kPi);
    std::uniform_real_distribution<float> extent(0.2f, 2.0f);
    std::uniform_real_distribution<float> position(-3.5f, 3.5f);
    ZetMatrix r;
    r.Rota(angle(rng), angle(rng), angle(rng));
    ZetObb box;
    box.A0 = ZetVector(r(0, 0), r(0, 1), r(0, 2));
    box.A1 = ZetVector(r(1, 0), r(1, 1), r(1, 2));
    box.A2 = ZetVector(r(2, 0), r(2, 1), r(2, 2));
    box.a0 = extent(rng);
    box.a1 = extent(rng);
    box.a2 = extent(rng);
    box.centre = ZetVector(position(rng), position(rng), position(rng));
    return box;
}

TEST(ZetObb, BoxAgainstBoxAgreesWithCornerProjections)
{
    // A fixed seed keeps the 4000 pairs the same on every run.
    std::mt19937 rng(1234);
    int separatedOnlyByEdgeAxes = 0;
    int overlapping = 0;
    for (int n = 0; n < 4000; ++n)
    {
        const ZetObb a = RandomBox(rng);
        const ZetObb b = RandomBox(rng);
        const ZetVector* axesA[3] = {&a.A0, &a.A1, &a.A2};
        const ZetVector* axesB[3] = {&b.A0, &b.A1, &b.A2};
        bool faceSeparates = false, edgeSeparates = false;
        // Each pass checks one face axis of each box, plus that axis of a crossed with all three
        // of b's axes, giving all 15 candidate axes; the boxes overlap exactly when none of them
        // separates.
        for (int i = 0; i < 3; ++i)
        {
            faceSeparates =
                faceSeparates || SeparatedByCorners(a, b, *axesA[i]) || SeparatedByCorners(a, b, *axesB[i]);
            for (int j = 0; j < 3; ++j)
            {
                ZetVector axis;
                axis.Cross(*axesA[i], *axesB[j]);
                edgeSeparates = edgeSeparates || SeparatedByCorners(a, b, axis);
            }
        }
        const bool expected = !(faceSeparates || edgeSeparates);
        ASSERT_EQ(a.Intersects(b), expected) << "pair " << n;
        // The answer must not depend on which box is asked.
        ASSERT_EQ(b.Intersects(a), expected) << "pair " << n;
        separatedOnlyByEdgeAxes += !faceSeparates && edgeSeparates;
        overlapping += expected;
    }
    // The sample reaches every kind of verdict.
    EXPECT_GT(separatedOnlyByEdgeAxes, 10);
    EXPECT_GT(overlapping, 100);
}

TEST(ZetObb, BoxAgainstItsTwinAndParallelEdges)
{
    const ZetObb a = Box(ZetVector(0, 0, 0), 0.3f, 1, 2, 3);
    EXPECT_TRUE(a.Intersects(a));
    // Both boxes have a0 = 1, so centres 2 apart along A0 put the faces in contact, which counts
    // as overlap; centres 2.01 apart do not overlap.
    ZetObb b = a;
    b.centre = a.A0 * 2.0f; // face to face
    EXPECT_TRUE(a.Intersects(b));
    b.centre = a.A0 * 2.01f;
    EXPECT_FALSE(a.Intersects(b));
}

TEST(ZetObb, TriangleSeparatingAxes)
{
    const ZetObb cube = Box(ZetVector(0, 0, 0), kPi / 4, 1, 1, 1);
    struct Case
    {
        const char* name;
        ZetVector p0, p1, p2;
        bool expected;
    };
    // The cube is turned only about z, so its faces stay at z = 1 and z = -1: a triangle at z = 1
    // touches, which counts, and one at 1.01 misses.
    const Case cases[] = {
        {"through", ZetVector(-5, -5, 0), ZetVector(5, -5, 0), ZetVector(0, 5, 0), true},
        {"far", ZetVector(100, 100, 100), ZetVector(101, 100, 100), ZetVector(100, 101, 100), false},
        {"above_parallel", ZetVector(-5, -5, 1.01f), ZetVector(5, -5, 1.01f), ZetVector(0, 5, 1.01f), false},
        {"touching_face", ZetVector(-5, -5, 1), ZetVector(5, -5, 1), ZetVector(0, 5, 1), true},
        {"beside_face", ZetVector(1.3f, 0.2f, -3), ZetVector(1.3f, 0.2f, 3), ZetVector(2.5f, 3, 0), false},
        {"inside", ZetVector(-0.1f, 0, 0), ZetVector(0.1f, 0, 0), ZetVector(0, 0.1f, 0.1f), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cube.Intersects(c.p0, c.p1, c.p2), c.expected) << c.name;
}

// Separation of a box and a triangle on one axis, from the box's corners.
bool TriangleSeparatedByCorners(const ZetObb& box, const ZetVector (&tri)[3], const ZetVector& axis)
{
    // Uses the same corner projection as SeparatedByCorners, with the triangle's interval spanned
    // by its three vertices.
    float boxLow = 1e30f, boxHigh = -1e30f;
    for (int i = 0; i < 8; ++i)
    {
        const ZetVector corner = box.centre + box.A0 * ((i & 1) ? box.a0 : -box.a0) +
                                 box.A1 * ((i & 2) ? box.a1 : -box.a1) +
                                 box.A2 * ((i & 4) ? box.a2 : -box.a2);
        boxLow = std::min(boxLow, corner * axis);
        boxHigh = std::max(boxHigh, corner * axis);
    }
    const float triLow = std::min({tri[0] * axis, tri[1] * axis, tri[2] * axis});
    const float triHigh = std::max({tri[0] * axis, tri[1] * axis, tri[2] * axis});
    return boxLow > triHigh || triLow > boxHigh;
}

TEST(ZetObb, TriangleAgreesWithCornerProjections)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> position(-3.0f, 3.0f);
    int separatedOnlyByEdgeAxes = 0;
    int overlapping = 0;
    for (int n = 0; n < 4000; ++n)
    {
        const ZetObb box = RandomBox(rng);
        const ZetVector tri[3] = {ZetVector(position(rng), position(rng), position(rng)),
                                  ZetVector(position(rng), position(rng), position(rng)),
                                  ZetVector(position(rng), position(rng), position(rng))};
        const ZetVector* axes[3] = {&box.A0, &box.A1, &box.A2};
        ZetVector e0, e1, e2, normal;
        e0.Difference(tri[0], tri[1]);
        e1.Difference(tri[0], tri[2]);
        e2.Difference(tri[1], tri[2]);
        normal.Cross(e0, e1);
        // The candidate axes are the triangle's normal, the three box axes, and the nine cross
        // products of triangle edges with box axes, 13 in all.
        bool faceSeparates = TriangleSeparatedByCorners(box, tri, normal);
        bool edgeSeparates = false;
        for (const ZetVector* axis : axes)
        {
            faceSeparates = faceSeparates || TriangleSeparatedByCorners(box, tri, *axis);
            for (const ZetVector* edge : {&e0, &e1, &e2})
            {
                ZetVector cross;
                cross.Cross(*edge, *axis);
                edgeSeparates = edgeSeparates || TriangleSeparatedByCorners(box, tri, cross);
            }
        }
        const bool expected = !(faceSeparates || edgeSeparates);
        ASSERT_EQ(box.Intersects(tri[0], tri[1], tri[2]), expected) << "case " << n;
        separatedOnlyByEdgeAxes += !faceSeparates && edgeSeparates;
        overlapping += expected;
    }
    EXPECT_GT(separatedOnlyByEdgeAxes, 10);
    EXPECT_GT(overlapping, 100);
}

TEST(ZetObb, CullAgainstAVolume)
{
    ZetPlane frustum[6];
    ZetAabb(ZetVector(-10, -10, -10), ZetVector(10, 10, 10)).GetPlanes(frustum);
    struct Case
    {
        float x;
        int expected;
    };
    // A cube turned 45 degrees about z (reach sqrt(2) along x) moved along x.
    const Case cases[] = {{0, ZET_VISIBLE},     {8.5f, ZET_VISIBLE}, {8.6f, ZET_CLIPPED},
                          {11.4f, ZET_CLIPPED}, {11.5f, ZET_CULLED}, {-11.5f, ZET_CULLED}};
    // The turned cube reaches sqrt(2), about 1.414, from its centre. At x = 8.5 it ends at 9.914,
    // inside; at 8.6 it crosses 10; at 11.4 its near side is at 9.986, still clipped; and at 11.5
    // it starts at 10.086, culled.
    for (const Case& c : cases)
        EXPECT_EQ(Box(ZetVector(c.x, 0, 0), kPi / 4, 1, 1, 1).Cull(frustum, 6), c.expected) << c.x;
}

TEST(ZetObb, DeTransformMovesTheBox)
{
    const ZetObb source = Box(ZetVector(1, 0, 0), 0, 1, 2, 3);
    ZetMatrix m;
    m.RotaZ(kPi / 2);
    m.Translate(10, 20, 30);
    ZetObb moved;
    // The centre (1, 0, 0) turns to (0, 1, 0) and moves by (10, 20, 30) to (10, 21, 30). The axes
    // turn with the rotation, and the extents are kept.
    moved.DeTransform(source, m);
    ExpectNear(moved.centre, 10, 21, 30);
    ExpectNear(moved.A0, 0, 1, 0);
    ExpectNear(moved.A1, -1, 0, 0);
    ExpectNear(moved.A2, 0, 0, 1);
    EXPECT_EQ(moved.a1, 2.0f);
    EXPECT_EQ(moved.a2, 3.0f);

    ZetObb self = source;
    // The box may also be its own source.
    self.DeTransform(self, m);
    ExpectNear(self.centre, 10, 21, 30);
}
} // namespace

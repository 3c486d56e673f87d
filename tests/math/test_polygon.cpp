/*
 * Tests ZetPolygon with GoogleTest. Set builds a polygon from points and triangle indices and
 * derives its plane and bounding box; bad input is refused without changing the polygon. The tests
 * then cover copying, face swapping, classifying against a plane, clipping by a plane or a box,
 * culling against a box, ray hits and the printed listing. MakePolygon and Square build every
 * fixture through Set. Area measures clipped parts from their index triples, so the tests don't
 * depend on how Clip triangulates.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "math/zetaabb.h"
#include "math/zetplane.h"
#include "math/zetpolygon.h"
#include "math/zetray.h"
#include "math/zetvector.h"
#include "mathtestutil.h"

namespace
{
// The estimate of Normalize bounds how closely a derived normal is unit.
constexpr float kNormalTolerance = 1e-3f;

// Fails the calling test when Set refuses the input, so a broken fixture is reported where it is
// built; the polygon is still returned.
ZetPolygon MakePolygon(const std::vector<ZetVector>& points, const std::vector<unsigned>& indices)
{
    ZetPolygon p;
    EXPECT_TRUE(p.Set(points.data(), static_cast<int>(points.size()), indices.data(),
                      static_cast<int>(indices.size())));
    return p;
}

// The square (-h,-h)..(h,h) in z = 0, wound to face +z.
ZetPolygon Square(float h = 1.0f)
{
    // Two triangles fan out from point 0, so index 5 is point 3, which CopiesOwnTheirArrays
    // checks.
    return MakePolygon({ZetVector(-h, -h, 0), ZetVector(h, -h, 0), ZetVector(h, h, 0), ZetVector(-h, h, 0)},
                       {0, 1, 2, 0, 2, 3});
}

ZetPlane Plane(ZetVector normal, ZetVector point)
{
    ZetPlane p;
    p.Set(normal, point);
    return p;
}

// Sums half the cross-product length of each index triple, so winding doesn't matter.
// Difference(a, b) gives b - a. For Square() the first triangle gives (2,0,0) x (2,2,0) = (0,0,4),
// which is area 2, and the second gives 2 more, 4 in all.
float Area(const ZetPolygon& p)
{
    float area = 0;
    const ZetVector* pts = p.GetPoints();
    const unsigned* idx = p.GetIndices();
    for (int i = 0; i + 2 < p.GetNumIndis(); i += 3)
    {
        ZetVector e0, e1, c;
        e0.Difference(pts[idx[i]], pts[idx[i + 1]]);
        e1.Difference(pts[idx[i]], pts[idx[i + 2]]);
        c.Cross(e0, e1);
        area += c.GetLength() / 2;
    }
    return area;
}

// A default polygon has no points, a zero flag, an all-zero box including w, and a zero normal.
TEST(ZetPolygon, DefaultIsEmptyWithZeroBox)
{
    const ZetPolygon p;
    EXPECT_EQ(p.GetNumPoints(), 0);
    EXPECT_EQ(p.GetNumIndis(), 0);
    EXPECT_EQ(p.GetFlag(), 0u);
    const ZetAabb box = p.GetAabb();
    for (const ZetVector& v : {box.min, box.max, box.centre})
    {
        ExpectNear(v, 0, 0, 0, 0);
        EXPECT_EQ(v.w, 0.0f);
    }
    ExpectNear(p.GetPlane().normal, 0, 0, 0, 0);
}

TEST(ZetPolygon, SetDerivesPlaneAndBox)
{
    // (4,2,5)-(1,2,5) = (3,0,0) crossed with (3,4,0) gives (0,0,12), normalised to +z. The plane
    // point is point 0, d = -(n·p) = -5, and the box centre is the midpoint (2.5, 4, 5).
    const ZetPolygon p = MakePolygon({ZetVector(1, 2, 5), ZetVector(4, 2, 5), ZetVector(4, 6, 5)}, {0, 1, 2});
    ExpectNear(p.GetPlane().normal, 0, 0, 1, kNormalTolerance);
    EXPECT_NEAR(p.GetPlane().d, -5.0f, 5 * kNormalTolerance);
    ExpectNear(p.GetPlane().point, 1, 2, 5, 0);
    ExpectNear(p.GetAabb().min, 1, 2, 5, 0);
    ExpectNear(p.GetAabb().max, 4, 6, 5, 0);
    ExpectNear(p.GetAabb().centre, 2.5f, 4, 5, 0);
}

TEST(ZetPolygon, NormalComesFromTheFirstTriangleThatSpansAPlane)
{
    // Points 0, 1, 2 lie on a line and point 0 repeats in the second
    // triangle; only point 3 spans the plane.
    const ZetPolygon p = MakePolygon(
        {ZetVector(0, 0, 0), ZetVector(1, 0, 0), ZetVector(2, 0, 0), ZetVector(2, 0, 1)}, {0, 1, 2, 0, 2, 3});
    // The first triangle is degenerate. The second gives (2,0,0) x (2,0,1) = (0,-2,0), normalised
    // to -y.
    ExpectNear(p.GetPlane().normal, 0, -1, 0, kNormalTolerance);
}

// The counts are kept apart from the index data so that they can disagree with it. An empty
// indices vector is passed as a null pointer, and nullPoints does the same for the points.
struct BadInput
{
    const char* name;
    int numPoints;
    std::vector<unsigned> indices;
    int numIndis;
    bool nullPoints;
};

class ZetPolygonBadInput : public testing::TestWithParam<BadInput>
{
};

// Starts from a valid square. The rejected points hold (0,1,0) at index 2 where the square holds
// (1,1,0), so any partial write would show.
TEST_P(ZetPolygonBadInput, IsRefusedAndLeavesThePolygon)
{
    const BadInput c = GetParam();
    ZetPolygon p = Square();
    const ZetVector points[4] = {ZetVector(0, 0, 0), ZetVector(1, 0, 0), ZetVector(0, 1, 0),
                                 ZetVector(1, 1, 0)};
    EXPECT_FALSE(p.Set(c.nullPoints ? nullptr : points, c.numPoints,
                       c.indices.empty() ? nullptr : c.indices.data(), c.numIndis));
    EXPECT_EQ(p.GetNumPoints(), 4);
    EXPECT_EQ(p.GetNumIndis(), 6);
    ExpectNear(p.GetPoints()[2], 1, 1, 0, 0);
}

// Cases cover an index past the point count, counts below a whole triangle or not a multiple of 3,
// negative counts, null arrays with nonzero counts, and indices with no points. The name field
// names each generated test.
INSTANTIATE_TEST_SUITE_P(Cases, ZetPolygonBadInput,
                         testing::Values(BadInput{"index_out_of_range", 3, {0, 1, 3}, 3, false},
                                         BadInput{"huge_index", 4, {0, 1, 0xFFFFFFFFu}, 3, false},
                                         BadInput{"too_few_indices", 4, {0, 1}, 2, false},
                                         BadInput{"partial_triangle", 4, {0, 1, 2, 3}, 4, false},
                                         BadInput{"negative_points", -1, {0, 1, 2}, 3, false},
                                         BadInput{"negative_indices", 4, {0, 1, 2}, -3, false},
                                         BadInput{"null_points", 4, {0, 1, 2}, 3, true},
                                         BadInput{"null_indices", 4, {}, 3, false},
                                         BadInput{"indices_without_points", 0, {0, 0, 0}, 3, false}),
                         [](const testing::TestParamInfo<BadInput>& info)
                         { return std::string(info.param.name); });

TEST(ZetPolygon, SetWithNothingEmptiesIt)
{
    ZetPolygon p = Square();
    // Null arrays are accepted here because both counts are zero, unlike the null_indices case.
    EXPECT_TRUE(p.Set(nullptr, 0, nullptr, 0));
    EXPECT_EQ(p.GetNumPoints(), 0);
    EXPECT_EQ(p.GetNumIndis(), 0);
}

TEST(ZetPolygon, CopiesOwnTheirArrays)
{
    ZetPolygon original = Square();
    original.SetFlag(7);
    // Three copies are made: the copy constructor, assignment and CopyOf. Emptying the original
    // afterwards shows whether any copy still shares its arrays.
    ZetPolygon copied(original);
    ZetPolygon assigned;
    assigned = original;
    ZetPolygon viaCopyOf;
    viaCopyOf.CopyOf(original);

    original.Set(nullptr, 0, nullptr, 0);
    for (const ZetPolygon* p : {&copied, &assigned, &viaCopyOf})
    {
        ASSERT_EQ(p->GetNumPoints(), 4);
        ExpectNear(p->GetPoints()[2], 1, 1, 0, 0);
        EXPECT_EQ(p->GetIndices()[5], 3u);
        ExpectNear(p->GetPlane().normal, 0, 0, 1, kNormalTolerance);
    }
    EXPECT_EQ(assigned.GetFlag(), 7u);
    // Assignment carries the flag across; CopyOf leaves the target's flag at 0.
    EXPECT_EQ(viaCopyOf.GetFlag(), 0u);
    EXPECT_NE(copied.GetPoints(), assigned.GetPoints());
}

TEST(ZetPolygon, SelfCopyKeepsTheData)
{
    ZetPolygon p = Square(2);
    ZetPolygon& alias = p;
    // Self-assignment is made through a reference, then CopyOf is called on itself. Both must keep
    // the 2-unit square. The moved-from p is not read again.
    p = alias;
    p.CopyOf(p);
    ASSERT_EQ(p.GetNumPoints(), 4);
    ExpectNear(p.GetPoints()[2], 2, 2, 0, 0);
    ZetPolygon moved = std::move(p);
    ExpectNear(moved.GetPoints()[2], 2, 2, 0, 0);
}

TEST(ZetPolygon, SwapFacesReversesAndTwiceRestores)
{
    ZetPolygon p = MakePolygon(
        {ZetVector(0, 0, 3), ZetVector(1, 0, 3), ZetVector(1, 1, 3), ZetVector(0, 1, 3)}, {0, 1, 2, 0, 2, 3});
    const ZetPlane before = p.GetPlane();
    p.SwapFaces();
    // The whole index array is reversed, not each triangle on its own.
    const std::vector<unsigned> reversed = {3, 2, 0, 2, 1, 0};
    EXPECT_EQ(std::vector<unsigned>(p.GetIndices(), p.GetIndices() + 6), reversed);
    ExpectNear(p.GetPlane().normal, -before.normal.x, -before.normal.y, -before.normal.z, 0);
    // The plane is negated exactly, d included, so no tolerance is used.
    EXPECT_EQ(p.GetPlane().d, -before.d);
    p.SwapFaces();
    EXPECT_EQ(p.GetIndices()[1], 1u);
    ExpectNear(p.GetPlane().normal, before.normal.x, before.normal.y, before.normal.z, 0);
    EXPECT_EQ(p.GetPlane().d, before.d);
}

TEST(ZetPolygon, PlaneClassifiesThePolygon)
{
    const ZetPolygon square = Square();
    struct Case
    {
        ZetVector normal, point;
        int expected;
    };
    // The square lies in z = 0 with x in [-1, 1]. Against x = 1 its edge lies on the plane and the
    // rest is behind, which gives BACK. So points on the plane count for neither side, and only
    // the x = 0 plane, which splits it, gives CLIPPED.
    const Case cases[] = {{ZetVector(0, 0, 1), ZetVector(0, 0, 0), ZET_PLANAR},
                          {ZetVector(0, 0, 1), ZetVector(0, 0, -1), ZET_FRONT},
                          {ZetVector(0, 0, 1), ZetVector(0, 0, 1), ZET_BACK},
                          {ZetVector(1, 0, 0), ZetVector(0, 0, 0), ZET_CLIPPED},
                          {ZetVector(1, 0, 0), ZetVector(1, 0, 0), ZET_BACK},
                          {ZetVector(1, 0, 0), ZetVector(-1, 0, 0), ZET_FRONT}};
    for (const Case& c : cases)
        EXPECT_EQ(Plane(c.normal, c.point).Classify(square), c.expected) << c.point.x << " " << c.point.z;
}

TEST(ZetPolygon, ClipSquareThroughTheMiddle)
{
    const ZetPolygon square = Square();
    ZetPolygon front, back;
    // Each half is 1 wide and 2 tall, area 2. Front takes x >= 0 and back takes x <= 0. Both keep
    // the source normal's direction.
    square.Clip(Plane(ZetVector(1, 0, 0), ZetVector(0, 0, 0)), &front, &back);
    for (const ZetPolygon* part : {&front, &back})
    {
        EXPECT_EQ(part->GetNumPoints(), 4);
        EXPECT_EQ(part->GetNumIndis(), 6);
        EXPECT_NEAR(Area(*part), 2.0f, 1e-5f);
        EXPECT_GT(part->GetPlane().normal * square.GetPlane().normal, 0.99f);
    }
    ExpectNear(front.GetAabb().min, 0, -1, 0);
    ExpectNear(front.GetAabb().max, 1, 1, 0);
    ExpectNear(back.GetAabb().min, -1, -1, 0);
    ExpectNear(back.GetAabb().max, 0, 1, 0);
}

TEST(ZetPolygon, ClipThroughAPointGivesTwoTriangles)
{
    const ZetPolygon triangle =
        MakePolygon({ZetVector(0, -1, 0), ZetVector(1, 1, 0), ZetVector(-1, 1, 0)}, {0, 1, 2});
    ZetPolygon front, back;
    // The plane passes through point 0 and crosses edge 1-2 at (0,1). Each side is a triangle such
    // as (0,-1),(1,1),(0,1): (1,2,0) x (0,2,0) has length 2, so area 1.
    triangle.Clip(Plane(ZetVector(1, 0, 0), ZetVector(0, 0, 0)), &front, &back);
    EXPECT_EQ(front.GetNumPoints(), 3);
    EXPECT_EQ(back.GetNumPoints(), 3);
    EXPECT_NEAR(Area(front), 1.0f, 1e-5f);
    EXPECT_NEAR(Area(back), 1.0f, 1e-5f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_GE(front.GetPoints()[i].x, 0.0f);
        EXPECT_LE(back.GetPoints()[i].x, 0.0f);
    }
}

TEST(ZetPolygon, ClipCrossingNearTheEdgeEndKeepsTheCrossing)
{
    // The estimate of Normalize makes a direction of length 136 about 0.99973
    // long: measured along it, a crossing 0.01 before the edge's end would lie
    // past the edge's length and be lost.
    const ZetPolygon quad =
        MakePolygon({ZetVector(0, 0, 0), ZetVector(136, 0, 0), ZetVector(136, 10, 0), ZetVector(0, 10, 0)},
                    {0, 1, 2, 0, 2, 3});
    ZetPolygon front, back;
    // Back spans x 0..135.99, giving 135.99 x 10 = 1359.9. Front is the 0.01-wide strip, giving
    // 0.1.
    quad.Clip(Plane(ZetVector(1, 0, 0), ZetVector(135.99f, 0, 0)), &front, &back);
    EXPECT_EQ(front.GetNumPoints(), 4);
    EXPECT_EQ(back.GetNumPoints(), 4);
    EXPECT_NEAR(Area(back), 1359.9f, 0.01f);
    EXPECT_NEAR(Area(front), 0.1f, 0.01f);
}

TEST(ZetPolygon, ClipLeavesAnOutputWithoutASideUnchanged)
{
    const ZetPolygon square = Square();
    ZetPolygon front = Square(5);
    ZetPolygon back;
    // The whole square lies behind x = 3, so back gets all four points and front keeps the 5-unit
    // square.
    square.Clip(Plane(ZetVector(1, 0, 0), ZetVector(3, 0, 0)), &front, &back);
    EXPECT_EQ(back.GetNumPoints(), 4);
    ExpectNear(front.GetPoints()[2], 5, 5, 0, 0);
    // Clip must also return when given no output for either side.
    square.Clip(Plane(ZetVector(1, 0, 0), ZetVector(0, 0, 0)), nullptr, nullptr);
}

TEST(ZetPolygon, ClipIntoItself)
{
    ZetPolygon p = Square();
    // The polygon is its own back output. The part at y <= 0.5 is 2 wide and 1.5 tall, area 3.
    p.Clip(Plane(ZetVector(0, 1, 0), ZetVector(0, 0.5f, 0)), nullptr, &p);
    EXPECT_NEAR(Area(p), 3.0f, 1e-5f);
    EXPECT_GT(p.GetPlane().normal.z, 0.99f);
}

TEST(ZetPolygon, ClipToBox)
{
    ZetPolygon p = Square(2);
    p.SetFlag(3);
    // The 4x4 square is cut down to the box's 2x2 face. The flag and the facing are kept.
    p.Clip(ZetAabb(ZetVector(-1, -1, -1), ZetVector(1, 1, 1)));
    EXPECT_NEAR(Area(p), 4.0f, 1e-4f);
    ExpectNear(p.GetAabb().min, -1, -1, 0);
    ExpectNear(p.GetAabb().max, 1, 1, 0);
    EXPECT_EQ(p.GetFlag(), 3u);
    EXPECT_GT(p.GetPlane().normal.z, 0.99f);

    // Inside already: untouched.
    ZetPolygon inside = Square(0.5f);
    inside.Clip(ZetAabb(ZetVector(-1, -1, -1), ZetVector(1, 1, 1)));
    // A polygon already inside keeps its 4 points and 6 indices, so it is not retriangulated.
    EXPECT_EQ(inside.GetNumPoints(), 4);
    EXPECT_EQ(inside.GetNumIndis(), 6);
}

TEST(ZetPolygon, CullAgainstABox)
{
    const ZetAabb box(ZetVector(-1, -1, -1), ZetVector(1, 1, 1));
    struct Case
    {
        const char* name;
        float h, z;
        int expected;
    };
    // on_faces puts the square exactly on the box's z = 1 face and edges, and it still counts as
    // VISIBLE.
    const Case cases[] = {{"inside", 0.5f, 0, ZET_VISIBLE},
                          {"on_faces", 1.0f, 1, ZET_VISIBLE},
                          {"larger", 2.0f, 0, ZET_CLIPPED},
                          {"above", 0.5f, 2, ZET_CULLED}};
    for (const Case& c : cases)
    {
        ZetPolygon p = Square(c.h);
        std::vector<ZetVector> moved(p.GetPoints(), p.GetPoints() + 4);
        for (ZetVector& v : moved)
            v.z = c.z;
        p.Set(moved.data(), 4, p.GetIndices(), 6);
        EXPECT_EQ(p.Cull(box), c.expected) << c.name;
    }
    // Overlapping boxes, but the square's corner pokes past the box.
    ZetPolygon corner = Square(0.5f);
    std::vector<ZetVector> shifted(corner.GetPoints(), corner.GetPoints() + 4);
    for (ZetVector& v : shifted)
        v += ZetVector(1, 1, 0);
    corner.Set(shifted.data(), 4, corner.GetIndices(), 6);
    EXPECT_EQ(corner.Cull(box), ZET_CLIPPED);
    // An empty polygon is culled.
    EXPECT_EQ(ZetPolygon().Cull(box), ZET_CULLED);
}

TEST(ZetPolygon, RayHitsEitherSideUnlessCulled)
{
    // Normal towards +z: the ray running up hits only its back.
    const ZetPolygon facingUp =
        MakePolygon({ZetVector(-1, -1, 0), ZetVector(1, -1, 0), ZetVector(0, 1, 0)}, {0, 1, 2});
    const ZetRay up = []
    {
        ZetRay r;
        r.Set(ZetVector(0, 0, -5), ZetVector(0, 0, 1));
        return r;
    }();
    float t = 0;
    // The ray starts 5 below the plane z = 0 and runs along +z, so t = 5.
    EXPECT_TRUE(facingUp.Intersects(up, false, &t));
    EXPECT_FLOAT_EQ(t, 5.0f);
    EXPECT_FALSE(facingUp.Intersects(up, true, &t));
    // The length limit counts a hit at exactly t = 5 but not a limit of 4.
    EXPECT_FALSE(facingUp.Intersects(up, false, 4.0f, &t));
    EXPECT_TRUE(facingUp.Intersects(up, false, 5.0f, &t));

    ZetPolygon facingDown = facingUp;
    facingDown.SwapFaces();
    // After SwapFaces the normal faces the ray, so culling no longer rejects the hit.
    EXPECT_TRUE(facingDown.Intersects(up, true, &t));
    EXPECT_FALSE(ZetPolygon().Intersects(up, false, &t));
}

TEST(ZetPolygon, PrintWritesTheListing)
{
    const ZetPolygon p =
        MakePolygon({ZetVector(1, 2, 3), ZetVector(4, 5, 6), ZetVector(7, 8, 9.5f)}, {0, 1, 2});
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    p.Print(file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr)
        text += buffer;
    std::fclose(file);
    // Each vertex is printed with %f-style six decimals; w is not printed.
    EXPECT_EQ(text, "POLYGON { \n"
                    "   NumPoints 3 \n"
                    "   NumIndis  3 \n"
                    "   Vertices { \n"
                    "      (1.000000, 2.000000, 3.000000)\n"
                    "      (4.000000, 5.000000, 6.000000)\n"
                    "      (7.000000, 8.000000, 9.500000)\n"
                    "      } \n"
                    "   } // END_POLYGON \n");
    // Print must return without writing when given no file.
    p.Print(nullptr);
}
} // namespace

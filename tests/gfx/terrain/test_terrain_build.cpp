// The terrain build on small synthetic maps: light values and smoothing, the
// flat map's exact counts, the triangle trees' links, and the meshes'
// geometry (each patch's square covered exactly once, no cracks between
// neighbouring patches at either level of detail).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "gfx/terrain/lightmap.h"
#include "gfx/terrain/terrainbuilder.h"
#include "gfx/terrain/trianglepool.h"
#include "recordinglog.h"

using namespace zet_terrain;

namespace
{

// Triangle pool capacity for the tests; the full-pool test lowers it to 1000.
constexpr std::uint32_t kTestPool = 3'000'000;

TerrainBuildSettings TestSettings()
{
    TerrainBuildSettings settings;
    settings.poolCapacity = kTestPool;
    return settings;
}

// A square map of side x side samples in row-major order, all at one height.
std::vector<std::uint8_t> FlatMap(int side, std::uint8_t height)
{
    return std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side, height);
}

// Gentle hills with a rough corner, so the coarse level varies from patch to
// patch and page to page.
std::vector<std::uint8_t> HillyMap(int side)
{
    std::vector<std::uint8_t> map(static_cast<std::size_t>(side) * side);
    // A fixed seed gives the same rough corner on every run.
    unsigned noise = 12345;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
        {
            double h = 120.0 + 50.0 * std::sin(x / 97.0) * std::cos(z / 61.0) + 30.0 * std::sin((x + z) / 23.0);
            // The rough corner is the right half in x and the first third in z, where 0..39 is
            // added from a linear congruential sequence.
            if (x > side / 2 && z < side / 3)
            {
                noise = noise * 1103515245u + 12345u;
                h += static_cast<double>((noise >> 16) % 40);
            }
            // Clamped before narrowing, so peaks above 255 saturate instead of wrapping.
            map[static_cast<std::size_t>(z) * side + x] = static_cast<std::uint8_t>(std::clamp(h, 0.0, 255.0));
        }
    return map;
}

struct Point
{
    float x;
    float z;
};

// Patch indices are relative to the patch's minVertex; only x and z are returned, without height.
Point At(const PageFileData& page, const PatchRecord& patch, std::uint16_t index)
{
    const TerrainVertex& v = page.vertices[patch.minVertex + index];
    return {v.x, v.z};
}

// Covers the patch's 64 x 64 square with its triangles and checks that every
// test point (off every possible edge) lies in exactly one of them.
void ExpectCoversSquareOnce(const PageFileData& page, const PatchRecord& patch,
                            const std::vector<std::uint16_t>& list, const char* level)
{
    // One counter for each unit cell of the 64 x 64 square, at index z * 64 + x.
    std::vector<int> hits(64 * 64, 0);
    double area = 0.0;
    // The t + 2 < size condition ignores a trailing partial triangle.
    for (std::size_t t = 0; t + 2 < list.size(); t += 3)
    {
        const Point p[3] = {At(page, patch, list[t]), At(page, patch, list[t + 1]), At(page, patch, list[t + 2])};
        const double signedArea =
            ((p[1].x - p[0].x) * (p[2].z - p[0].z) - (p[2].x - p[0].x) * (p[1].z - p[0].z)) / 2.0;
        area += std::fabs(signedArea);
        // The triangle's bounding box, relative to the patch origin, limits the cells that are
        // tested against it.
        const int x0 = static_cast<int>(std::min({p[0].x, p[1].x, p[2].x})) - patch.patchX;
        const int x1 = static_cast<int>(std::max({p[0].x, p[1].x, p[2].x})) - patch.patchX;
        const int z0 = static_cast<int>(std::min({p[0].z, p[1].z, p[2].z})) - patch.patchZ;
        const int z1 = static_cast<int>(std::max({p[0].z, p[1].z, p[2].z})) - patch.patchZ;
        // A triangle reaching outside the 64 x 64 square stops the check at once.
        ASSERT_TRUE(x0 >= 0 && z0 >= 0 && x1 <= 64 && z1 <= 64) << level << " triangle leaves its patch";
        for (int z = z0; z < z1; ++z)
            for (int x = x0; x < x1; ++x)
            {
                // Each cell's test point sits at (0.3, 0.6) within it.
                const double px = patch.patchX + x + 0.3;
                const double pz = patch.patchZ + z + 0.6;
                auto side = [&](Point a, Point b) { return (b.x - a.x) * (pz - a.z) - (b.z - a.z) * (px - a.x); };
                const double s0 = side(p[0], p[1]);
                const double s1 = side(p[1], p[2]);
                const double s2 = side(p[2], p[0]);
                // All three signs equal means strictly inside for either winding; a point on an
                // edge counts for no triangle and then shows up as a zero.
                if ((s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0))
                    ++hits[z * 64 + x];
            }
    }
    // The absolute areas must also sum to 4096, so a triangle the test points miss still shows up.
    EXPECT_DOUBLE_EQ(area, 4096.0) << level << " patch " << patch.patchX << "," << patch.patchZ;
    // Every cell is hit exactly once: 0 means a gap, 2 or more an overlap.
    for (std::size_t k = 0; k < hits.size(); ++k)
        ASSERT_EQ(hits[k], 1) << level << " patch " << patch.patchX << "," << patch.patchZ << " point " << k;
}

// Positions, in map coordinates, of the list's vertices on one edge line.
std::set<std::pair<int, int>> EdgeVertices(const PageFileData& page, const PatchRecord& patch,
                                           const std::vector<std::uint16_t>& list, bool alongX, int line)
{
    // A set, so a vertex shared by several triangles counts once and order does not matter.
    std::set<std::pair<int, int>> out;
    for (const std::uint16_t index : list)
    {
        const TerrainVertex& v = page.vertices[patch.minVertex + index];
        // Vertex positions are page-local; adding the page origin lets the edges of two pages be
        // compared in map coordinates.
        const int x = static_cast<int>(v.x) + static_cast<int>(page.pageX);
        const int z = static_cast<int>(v.z) + static_cast<int>(page.pageZ);
        // alongX selects the line z == line, otherwise x == line.
        if ((alongX ? z : x) == line)
            out.insert({x, z});
    }
    return out;
}

} // namespace

TEST(TerrainLight, SlopeLightFollowsTheSun)
{
    std::vector<std::uint8_t> flat(1025 * 1025, 90);
    // Flat ground lit from straight above gets the full 255; the slanted sun (-10, -10, 10) gives
    // 148 on the same ground.
    EXPECT_EQ(LightValue(flat.data(), 500, 500, ZetVector(0.0f, -1.0f, 0.0f)), 255);
    EXPECT_EQ(LightValue(flat.data(), 500, 500, ZetVector(-10.0f, -10.0f, 10.0f)), 148);
    EXPECT_EQ(LightValue(flat.data(), 0, 1024, ZetVector(0.0f, -1.0f, 0.0f)), 255);
    // Ground falling along x faces away from light that travels along +x.
    std::vector<std::uint8_t> slope(1025 * 1025);
    for (int z = 0; z < 1025; ++z)
        for (int x = 0; x < 1025; ++x)
            slope[x + z * 1025] = static_cast<std::uint8_t>(std::min(255, (1024 - x) / 4));
    const ZetVector light(1.0f, -1.0f, 0.0f);
    EXPECT_LT(LightValue(slope.data(), 500, 500, light), LightValue(flat.data(), 500, 500, light));
}

TEST(TerrainLight, SmoothingKeepsConstantAreasAndDarkensTheFirstRowAndColumn)
{
    constexpr int kSide = 16;
    std::vector<std::uint8_t> source(kSide * kSide, 200);
    std::vector<std::uint8_t> dest(kSide * kSide, 0);
    // A 16 x 16 block of 200 is smoothed into a separate buffer, with row length 16 for both.
    SmoothPass(source.data(), kSide, dest.data(), kSide, kSide);
    // The centre stays 200 because all its neighbours equal it.
    EXPECT_EQ(dest[8 + 8 * kSide], 200);
    // Next to column 0: three of the eight neighbours count as 0.
    EXPECT_EQ(dest[1 + 8 * kSide], (200 + (5 * 200 >> 3)) >> 1);
    // Half the centre plus half the eighth of the neighbour sum: (200 + (1000 >> 3)) >> 1 = (200 +
    // 125) >> 1 = 162.
    EXPECT_EQ(dest[8 + 1 * kSide], (200 + (5 * 200 >> 3)) >> 1);
    // Column 0 itself is outside.
    EXPECT_EQ(dest[0 + 8 * kSide], (0 + (3 * 200 >> 3)) >> 1);
    // The far border sees nothing beyond the region.
    EXPECT_EQ(dest[(kSide - 1) + 8 * kSide], (200 + (5 * 200 >> 3)) >> 1);

    // In place inside a wider map with its real row length.
    std::vector<std::uint8_t> wide(3 * kSide * kSide, 200);
    // SmoothRegion works in place with a scratch buffer held by the caller; the region is 16 x 16,
    // starting at column 16 of a map whose rows are 48 long.
    std::vector<std::uint8_t> work;
    SmoothRegion(wide.data() + kSide, 3 * kSide, kSide, work);
    EXPECT_EQ(wide[kSide + 8 + 8 * 3 * kSide], 200);
    EXPECT_EQ(wide[0 + 8 * 3 * kSide], 200) << "left of the region stays untouched";
    // The region's own first column is darkened just like column 0 above.
    EXPECT_LT(wide[kSide + 0 + 8 * 3 * kSide], 200);

    // Repeating the edge keeps a constant region constant up to its border.
    SmoothPass(source.data(), kSide, dest.data(), kSide, kSide, SmoothEdge::Repeat);
    // With Repeat, all 256 samples stay at 200.
    EXPECT_EQ(std::count(dest.begin(), dest.end(), 200), kSide * kSide);
}

TEST(TerrainLight, FlatTerrainIsLitEvenlyAcrossPageBorders)
{
    TerrainBuildSettings settings = TestSettings();
    settings.lightDirection = ZetVector(-10.0f, -10.0f, 10.0f);
    // A flat 2048 map spans two by two pages; the even value expected is the 148 that one flat
    // sample gets under this sun.
    TerrainBuilder builder(FlatMap(2048, 90), 2048, settings, nullptr);
    builder.CreatePages();
    const std::vector<std::uint8_t>& light = builder.LightMap();
    // The light map's row stride is 2 * 1025 samples; samples 0 to 2048 in each direction are
    // checked.
    const std::size_t row = 2 * 1025;
    int uneven = 0;
    for (std::size_t z = 0; z <= 2048; ++z)
        for (std::size_t x = 0; x <= 2048; ++x)
            if (light[x + z * row] != 148 && ++uneven <= 5)
                ADD_FAILURE() << "light " << int(light[x + z * row]) << " at sample (" << x << ", " << z << ")";
    EXPECT_EQ(uneven, 0);
}

TEST(TrianglePool, ValidatorCatchesATJunction)
{
    // The two nodes become each other's base neighbour before the split.
    TrianglePool pool(2, 100, nullptr);
    pool.Node(0).baseNeighbour = 1;
    pool.Node(1).baseNeighbour = 0;
    pool.Split(0);
    EXPECT_TRUE(pool.Node(1).IsSplit()) << "the base neighbour is split with it";
    EXPECT_EQ(pool.Validate(), "");

    TrianglePool broken(2, 100, nullptr);
    // Split before linking: node 0 ends up split while its later-linked neighbour 1 does not,
    // which leaves a T-junction along their shared base.
    broken.Split(0);
    broken.Node(0).baseNeighbour = 1;
    broken.Node(1).baseNeighbour = 0;
    EXPECT_NE(broken.Validate().find("T-junction"), std::string::npos) << broken.Validate();
}

TEST(TrianglePool, FullPoolLeavesTrianglesUnsplitAndSaysSoOnce)
{
    zet_test::RecordingLog log;
    TerrainBuildSettings settings = TestSettings();
    // A pool of 1000 nodes is too small for this hilly map at high detail.
    settings.poolCapacity = 1000;
    TerrainBuilder builder(HillyMap(1024), 1024, settings, &log);
    builder.CreatePages();
    builder.LinkPatches();
    builder.Tessellate(kHighDetailThreshold);
    // The count never passes capacity, and the triangles left unsplit still pass validation.
    EXPECT_LE(builder.Pool().Count(), 1000u);
    EXPECT_EQ(builder.Pool().Validate(), "");
    const std::wstring text = log.Text();
    const auto first = text.find(L"End of Pool Size of 1000 is not enough\n");
    ASSERT_NE(first, std::wstring::npos);
    // No second End of Pool message may appear after the first one.
    EXPECT_EQ(text.find(L"End of Pool", first + 1), std::wstring::npos);
}

TEST(TerrainBuild, FlatMapSplitsFullyAtHighAndKeepsRootsAtLow)
{
    zet_test::RecordingLog log;
    TerrainBuilder builder(FlatMap(1024, 77), 1024, TestSettings(), &log);
    builder.CreatePages();
    // Rows 0, 5, 10 and 15 of column 3: on a flat map every variance node except node 0 holds 1.
    for (int row = 0; row < 16; row += 5)
        for (int n = 1; n < kVarianceNodes; ++n)
            ASSERT_EQ(builder.Patch(row, 3).leftVariance[n], 1) << n;
    builder.LinkPatches();
    builder.Tessellate(kHighDetailThreshold);
    EXPECT_EQ(builder.Pool().Validate(), "");
    builder.BuildPageMesh(0, 0, kHighDetailThreshold);
    // The low pass needs a fresh pool and the patches linked again before tessellating.
    builder.ResetPool();
    builder.LinkPatches();
    builder.Tessellate(kLowDetailThreshold);
    // Nothing splits at low detail on flat ground, so each patch keeps its two root triangles, the
    // 6 indices checked below.
    EXPECT_EQ(builder.Pool().Count(), 0u);
    builder.BuildPageMesh(0, 0, kLowDetailThreshold);

    const PageFileData& page = builder.Page(0, 0);
    // 1026 vertices per patch (maxVertex - minVertex = 1025) times 256 patches gives 262656.
    EXPECT_EQ(page.vertices.size(), 256u * 1026u);
    for (const PatchRecord& patch : page.patches)
    {
        // 3072 indices make 1024 triangles, averaging 4 square units each of the 4096.
        ASSERT_EQ(patch.high.size(), 3072u);
        ASSERT_EQ(patch.low.size(), 6u);
        EXPECT_EQ(patch.maxVertex - patch.minVertex, 1025u);
        // The patch's first vertex is its corner A, at (x, z + 64).
        EXPECT_EQ(page.vertices[patch.minVertex].x, static_cast<float>(patch.patchX));
        EXPECT_EQ(page.vertices[patch.minVertex].z, static_cast<float>(patch.patchZ + 64));
        EXPECT_EQ(patch.box.min.y, 77.0f);
        EXPECT_EQ(patch.box.max.x, patch.box.min.x + 64.0f);
    }
    EXPECT_EQ(page.vertices[1000].y, 77.0f);
    // Lit from straight above, away from the darkened first row and column.
    const TerrainVertex& inner = page.vertices[page.Patch(8, 8).minVertex];
    // All four bytes are 0xFF: full light and opaque.
    EXPECT_EQ(inner.colour, 0xFFFFFFFFu);
    EXPECT_TRUE(log.Contains(L"Patches created\n"));
    // 262656 vertices x 48 bytes = 12607488 bytes, which is 12312 kb at 1024 bytes each.
    EXPECT_TRUE(log.Contains(L"262656 Vertices copied to Buffer [12312 kb]\n"));
}

TEST(TerrainBuild, LastPageColumnAndRowReadTheMapsLastSamples)
{
    // Map column 2047 holds 200 and map row 2047 holds 150; every other sample is 10.
    std::vector<std::uint8_t> map = FlatMap(2048, 10);
    for (int z = 0; z < 2048; ++z)
        map[z * 2048 + 2047] = 200;
    for (int x = 0; x < 2048; ++x)
        map[2047 * 2048 + x] = 150;
    TerrainBuilder builder(std::move(map), 2048, TestSettings(), nullptr);
    builder.CreatePages();
    // Page samples run 1025 to a row; page (1, 0) covers map columns 1024 to 2047, so its column
    // 1024 lies past the map and reads the same 200 as column 1023.
    const std::vector<std::uint8_t>& last = builder.PageSamples(1, 0);
    EXPECT_EQ(last[1024 + 5 * 1025], 200);
    EXPECT_EQ(last[1023 + 5 * 1025], 200) << "map column 2047 is page column 1023";
    const std::vector<std::uint8_t>& top = builder.PageSamples(0, 1);
    // In the same way, row 1024 of page (0, 1), past the last map row, reads 150.
    EXPECT_EQ(top[5 + 1024 * 1025], 150);
    // The first page's shared border is the next page's first column.
    EXPECT_EQ(builder.PageSamples(0, 0)[1024 + 5 * 1025], 10);
}

TEST(TerrainBuild, MeshesCoverEveryPatchOnceWithoutCracks)
{
    constexpr int kSide = 2048;
    // A hilly 2048 map gives two by two pages.
    TerrainBuilder builder(HillyMap(kSide), kSide, TestSettings(), nullptr);
    builder.CreatePages();
    builder.LinkPatches();
    builder.Tessellate(kHighDetailThreshold);
    ASSERT_EQ(builder.Pool().Validate(), "");
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            builder.BuildPageMesh(i, j, kHighDetailThreshold);
    builder.ResetPool();
    builder.LinkPatches();
    builder.Tessellate(kLowDetailThreshold);
    ASSERT_EQ(builder.Pool().Validate(), "");
    // Unlike the flat map, the hilly ground must split some nodes at low detail.
    const std::uint32_t lowNodes = builder.Pool().Count();
    EXPECT_GT(lowNodes, 0u);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            builder.BuildPageMesh(i, j, kLowDetailThreshold);

    // The distinct low-list sizes across all patches.
    std::set<std::size_t> lowSizes;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            const PageFileData& page = builder.Page(i, j);
            for (const PatchRecord& patch : page.patches)
            {
                ExpectCoversSquareOnce(page, patch, patch.high, "high");
                ExpectCoversSquareOnce(page, patch, patch.low, "low");
                lowSizes.insert(patch.low.size());
            }
        }
    EXPECT_GT(lowSizes.size(), 3u) << "the coarse level should vary";

    // Every shared edge, inside pages and across page borders, carries the
    // same vertices on both sides.
    const int n = builder.PatchesPerSide();
    auto record = [&](int row, int column) -> std::pair<PageFileData*, const PatchRecord*> {
        // A patch's column and row select page (column / 16, row / 16) and its place inside that
        // page.
        PageFileData& page = builder.Page(column / 16, row / 16);
        return {&page, &page.Patch(column % 16, row % 16)};
    };
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            for (const bool high : {true, false})
            {
                const auto [page, patch] = record(row, column);
                const auto& list = high ? patch->high : patch->low;
                if (column + 1 < n)
                {
                    const auto [rightPage, right] = record(row, column + 1);
                    // The shared vertical line x = 64 * (column + 1), in map coordinates, must
                    // carry the same vertices in both patches.
                    const int line = 64 * (column + 1);
                    EXPECT_EQ(EdgeVertices(*page, *patch, list, false, line),
                              EdgeVertices(*rightPage, *right, high ? right->high : right->low, false, line))
                        << (high ? "high" : "low") << " crack right of patch " << row << "," << column;
                }
                if (row + 1 < n)
                {
                    const auto [upperPage, upper] = record(row + 1, column);
                    // The same check on the shared horizontal line z = 64 * (row + 1).
                    const int line = 64 * (row + 1);
                    EXPECT_EQ(EdgeVertices(*page, *patch, list, true, line),
                              EdgeVertices(*upperPage, *upper, high ? upper->high : upper->low, true, line))
                        << (high ? "high" : "low") << " crack above patch " << row << "," << column;
                }
            }

    // The independent reader accepts every page the build wrote.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            PageFileData read;
            std::string error;
            // A round trip through the encoder and the decoder; error holds the decoder's reason
            // if it refuses.
            ASSERT_TRUE(DecodePageFile(EncodePageFile(builder.Page(i, j)), read, error)) << error;
            EXPECT_EQ(read.vertices.size(), builder.Page(i, j).vertices.size());
        }
}

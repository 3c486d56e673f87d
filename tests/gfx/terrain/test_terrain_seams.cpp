// Detail by distance on the graphics device, headless and read back: a
// bumpy synthetic terrain whose low level (two triangles a patch) parts from
// its high level (8 x 8 quads a patch) by up to 60 height units along every
// patch edge, seen in perspective from several eyes and angles against a
// sky colour the ground never has. Every pixel of these views shows ground,
// so a sky pixel is a crack between a high and a low patch.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "gfx/core/frustum.h"
#include "gfx/device/terrainhost.h"
#include "gfx/services/spritemanager.h"
#include "gfx/services/texturemanager.h"
#include "gfx/terrain/patchskirts.h"
#include "gfx/terrain/terrain.h"
#include "gfx/terrain/terrainfile.h"
#include "math/zetplane.h"
#include "syntheticterrain.h"
#include "lookathost.h"
#include "zetdevicetest.h"

namespace
{

using zet_terrain::PageFileData;
using zet_terrain::TerrainVertex;
using zet_test_terrain::WritePng;

constexpr int kGrid = 9; // vertices per patch side, 8 units apart

float Bump(float gx, float gz)
{
    return 100.0f + 60.0f * std::sin(gx / 5.0f) * std::sin(gz / 7.0f);
}

PageFileData MakeBumpyPage(int i, int j)
{
    PageFileData page;
    page.pageX = 1024u * i;
    page.pageZ = 1024u * j;
    zet_terrain::SetQuadrantBoxes(page);
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b)
        {
            zet_terrain::PatchRecord& patch = page.Patch(a, b);
            patch.patchX = a * 64;
            patch.patchZ = b * 64;
            patch.minVertex = static_cast<std::uint32_t>(page.vertices.size());
            for (int r = 0; r < kGrid; ++r)
                for (int c = 0; c < kGrid; ++c)
                {
                    TerrainVertex v;
                    v.x = static_cast<float>(patch.patchX + 8 * c);
                    v.z = static_cast<float>(patch.patchZ + 8 * r);
                    v.y = Bump(page.pageX + v.x, page.pageZ + v.z);
                    v.colour = 0xFFC8C8C8u;
                    for (int s = 0; s < 4; ++s)
                    {
                        v.tex[s][0] = v.x / 1024.0f;
                        v.tex[s][1] = v.z / 1024.0f;
                    }
                    page.vertices.push_back(v);
                }
            patch.maxVertex = patch.minVertex + kGrid * kGrid - 1;
            const auto at = [](int c, int r) { return static_cast<std::uint16_t>(r * kGrid + c); };
            for (int r = 0; r + 1 < kGrid; ++r)
                for (int c = 0; c + 1 < kGrid; ++c)
                    for (std::uint16_t n :
                         {at(c, r), at(c, r + 1), at(c + 1, r), at(c + 1, r), at(c, r + 1), at(c + 1, r + 1)})
                        patch.high.push_back(n);
            const int last = kGrid - 1;
            for (std::uint16_t n :
                 {at(0, 0), at(0, last), at(last, 0), at(last, 0), at(0, last), at(last, last)})
                patch.low.push_back(n);
            const float gx = static_cast<float>(page.pageX + patch.patchX);
            const float gz = static_cast<float>(page.pageZ + patch.patchZ);
            patch.box = ZetAabb(ZetVector(gx, 40.0f, gz), ZetVector(gx + 64.0f, 160.0f, gz + 64.0f));
        }
    return page;
}

void WriteBumpyTerrain()
{
    zet_terrain::TerrainFileData file;
    file.stretch = 1.0f;
    file.heightScale = 1.0f;
    ASSERT_TRUE(zet_terrain::WriteTerrainFile(L"bumpy.MTD", file));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            ASSERT_TRUE(zet_terrain::WritePageFile(L"bumpy", i, j, MakeBumpyPage(i, j)));
            // Half red: base textures 0 and 1 mixed, red and green.
            WritePng("bumpy" + std::to_string(i) + std::to_string(j) + ".png", 16, 16, 0xFF800000u);
        }
    WritePng("b0.png", 8, 8, 0xFFC80000u);
    WritePng("b1.png", 8, 8, 0xFF00C800u);
    WritePng("b2.png", 8, 8, 0xFF0000C8u);
    std::FILE* out = std::fopen("bumpy.ss", "wb");
    ASSERT_NE(out, nullptr);
    std::fputs(
        "Zet Script bumpy x 0 y 0 z 0 h 1 s 1 a b0.png b b1.png c b2.png n 0 ft 1000 a 128 r 0 g 0 b 255",
        out);
    std::fclose(out);
}

class TerrainSeams : public zet_test::ZetDeviceTest
{
protected:
    void SetUp() override
    {
        ZetDeviceTest::SetUp();
        m_terrain = static_cast<CZetTerrain*>(m_Zet.GetTerrainManager());
        ASSERT_NE(m_terrain, nullptr);
        std::filesystem::create_directory("Media");
        WritePng("Media/Grid.png", 8, 8, 0xFFFFFFFFu);
        m_host = std::make_unique<zet_test::LookAtHost>(m_Zet, static_cast<float>(kWidth) / kHeight, 1.0f, 20000.0f);
        m_terrain->AttachDisplay(m_host.get());
        WriteBumpyTerrain();
        ASSERT_TRUE(m_terrain->LoadScript("bumpy.ss", true));
    }
    void TearDown() override
    {
        m_terrain->AttachDisplay(nullptr);
        ZetDeviceTest::TearDown();
    }

    // Draws the ground from eye towards at against the sky and counts the
    // sky pixels left.
    int SkyPixels(const D3DXVECTOR3& eye, const D3DXVECTOR3& at)
    {
        m_host->Look(eye, at);
        const float sky[4] = {1.0f, 0.0f, 1.0f, 1.0f};
        m_Zet.SetClearColor(sky);
        EXPECT_EQ(m_Zet.BeginRendering(true, true, false), D3D_OK);
        ZetVector origin(0.0f, 0.0f, 0.0f);
        m_terrain->Render(&origin, 0, 0, false, 2);
        EXPECT_EQ(m_Zet.EndRendering(), D3D_OK);
        int count = 0;
        for (DWORD pixel : ReadBackBuffer())
            if ((pixel & 0xFFFFFF) == 0xFF00FF)
                ++count;
        return count;
    }

    const zet_terrain::RenderCounts& Counts() const { return m_terrain->GetDisplay()->GetLastCounts(); }

    CZetTerrain* m_terrain = nullptr;
    std::unique_ptr<zet_test::LookAtHost> m_host;
};

TEST_F(TerrainSeams, NoSkyShowsBetweenHighAndLowPatchesFromAnyAngle)
{
    const D3DXVECTOR3 centre(2000.0f, 100.0f, 2000.0f);
    // The eye's range from the centre, and the detail distance: the seams
    // run around the eye and through the middle of the view.
    const std::pair<float, float> ranges[] = {{120.0f, 150.0f}, {350.0f, 400.0f}};
    for (const auto& [range, distance] : ranges)
    {
        m_terrain->SetDetailDistance(distance);
        for (int yaw = 0; yaw < 8; ++yaw)
            // Steep enough that the top of the view meets the ground well
            // inside the land.
            for (float pitch : {0.55f, 0.9f, 1.3f})
            {
                // The eye looks at the centre from range away, pitch
                // radians above the ground, turned by yaw eighths.
                const float angle = static_cast<float>(yaw) * D3DX_PI / 4.0f + 0.1f;
                const D3DXVECTOR3 eye(centre.x - range * std::cos(pitch) * std::sin(angle),
                                      centre.y + 60.0f + range * std::sin(pitch),
                                      centre.z - range * std::cos(pitch) * std::cos(angle));
                SCOPED_TRACE(testing::Message() << "distance " << distance << ", yaw " << yaw << ", pitch "
                                                << pitch << ", range " << range);
                EXPECT_EQ(SkyPixels(eye, centre), 0);
                // Both levels and the skirts between them were in view.
                EXPECT_GT(Counts().highPatches, 0);
                EXPECT_GT(Counts().skirtTriangles, 0);
                EXPECT_GT(Counts().lowPatches, 0);
            }
    }
}

TEST_F(TerrainSeams, TheLevelFollowsTheEyesDistanceAndTheGlobalLevelStaysTheDefault)
{
    // Straight down from 900 over ground at most 160 high.
    const D3DXVECTOR3 eye(2000.0f, 900.0f, 2000.0f);
    const D3DXVECTOR3 at(2000.0f, 0.0f, 2000.5f);
    SkyPixels(eye, at);
    const int visible = Counts().drawCalls;
    EXPECT_EQ(Counts().highPatches, visible) << "the high level for all by default";
    EXPECT_EQ(Counts().skirtTriangles, 0);
    m_terrain->SetLowDetail(1);
    SkyPixels(eye, at);
    EXPECT_EQ(Counts().highPatches, 0);
    EXPECT_EQ(Counts().lowPatches, visible);
    // Neighbours in a page's low list share a draw: the view holds a few
    // columns of patches in each of four pages, a run of them a draw.
    EXPECT_LE(Counts().drawCalls, visible / 5);

    // With detail by distance the low choice still holds: the low level
    // everywhere, even where the distance asks for the high one.
    m_terrain->SetDetailDistance(3000.0f);
    SkyPixels(eye, at);
    EXPECT_EQ(Counts().highPatches, 0);
    EXPECT_EQ(Counts().lowPatches, visible);
    EXPECT_EQ(Counts().skirtTriangles, 0);
    // The high choice leaves it to the distance. Nearer than the nearest
    // ground: all low; farther than the farthest corner in view: all high.
    m_terrain->SetLowDetail(0);
    m_terrain->SetDetailDistance(700.0f);
    SkyPixels(eye, at);
    EXPECT_EQ(Counts().highPatches, 0);
    EXPECT_EQ(Counts().lowPatches, visible);
    m_terrain->SetDetailDistance(3000.0f);
    SkyPixels(eye, at);
    EXPECT_EQ(Counts().highPatches, visible);
    EXPECT_EQ(Counts().skirtTriangles, 0);
    // In between: a disc under the eye is high, the ring beyond low.
    m_terrain->SetDetailDistance(1000.0f);
    SkyPixels(eye, at);
    EXPECT_GT(Counts().highPatches, 0);
    EXPECT_LT(Counts().highPatches, visible);
    EXPECT_GT(Counts().skirtTriangles, 0);
    // Off again: the global level, low once more when chosen.
    m_terrain->SetDetailDistance(0.0f);
    SkyPixels(eye, at);
    EXPECT_EQ(Counts().highPatches, visible);
    m_terrain->SetLowDetail(1);
    SkyPixels(eye, at);
    EXPECT_EQ(Counts().highPatches, 0);
}

TEST(PatchSkirts, SkirtsFollowEachLevelsEdgeAndReachBelowTheWidestGap)
{
    const PageFileData page = MakeBumpyPage(1, 2);
    const zet_terrain::PageSkirts skirts = zet_terrain::BuildPageSkirts(page);
    for (int p : {0, 17, 255})
    {
        const zet_terrain::PatchSkirt& skirt = skirts.patches[p];
        const zet_terrain::PatchRecord& record = page.patches[p];
        float widest = 0.0f;
        for (int edge = 0; edge < zet_terrain::kPatchEdges; ++edge)
        {
            ASSERT_EQ(skirt.count[zet_terrain::kHighLevel][edge], static_cast<std::uint32_t>(kGrid));
            ASSERT_EQ(skirt.count[zet_terrain::kLowLevel][edge], 2u);
            // In order along the edge, from corner to corner.
            const std::uint32_t* line =
                skirts.edgeVertices.data() + skirt.start[zet_terrain::kHighLevel][edge];
            for (int k = 0; k < kGrid; ++k)
            {
                const TerrainVertex& v = page.vertices[line[k]];
                const float along = edge < 2 ? v.z - static_cast<float>(record.patchZ)
                                             : v.x - static_cast<float>(record.patchX);
                EXPECT_EQ(along, 8.0f * static_cast<float>(k));
                const TerrainVertex& first = page.vertices[line[0]];
                const TerrainVertex& last = page.vertices[line[kGrid - 1]];
                const float straight = first.y + (last.y - first.y) * static_cast<float>(k) / (kGrid - 1);
                widest = std::max(widest, std::fabs(v.y - straight));
            }
        }
        EXPECT_FLOAT_EQ(skirt.depth, widest + 1.0f);

        zet_terrain::SkirtBatch batch;
        ASSERT_TRUE(zet_terrain::AppendSkirt(page, skirts, p, zet_terrain::kHighLevel,
                                             zet_terrain::kEdgeNorth, batch));
        EXPECT_EQ(batch.vertices.size(), 2u * kGrid);
        EXPECT_EQ(batch.indices.size(), 6u * (kGrid - 1));
        EXPECT_FLOAT_EQ(batch.vertices[0].y - batch.vertices[1].y, skirt.depth);
    }
    // A batch takes no more than 16-bit indices reach.
    zet_terrain::SkirtBatch full;
    full.vertices.resize(0x10000 - 2 * kGrid + 1);
    EXPECT_FALSE(zet_terrain::AppendSkirt(page, skirts, 0, zet_terrain::kHighLevel, 0, full));
    EXPECT_TRUE(full.indices.empty());
}

TEST(TerrainCulling, BoxesHoldTheRealHeightsSoGroundBelowTheViewIsCulled)
{
    const PageFileData page = MakeBumpyPage(0, 0);
    const zet_terrain::PageSkirts skirts = zet_terrain::BuildPageSkirts(page);
    const zet_terrain::PageBounds bounds = zet_terrain::CTerrainDisplay::ComputeBounds(page, skirts);
    for (int p = 0; p < 256; ++p)
    {
        EXPECT_FLOAT_EQ(bounds.patches[p].max.y, skirts.patches[p].highest);
        EXPECT_FLOAT_EQ(bounds.patches[p].min.y, skirts.patches[p].lowest - skirts.patches[p].depth);
        EXPECT_GE(skirts.patches[p].lowest, 40.0f);
        EXPECT_LE(skirts.patches[p].highest, 160.0f);
    }
    // Level with the page at height 1000 looking along x: the whole page
    // lies below the view (the ground reaches 160), so it is culled whole,
    // which boxes without heights could not do.
    D3DXMATRIX view;
    D3DXMATRIX projection;
    const D3DXVECTOR3 eye(-50.0f, 1000.0f, 512.0f);
    const D3DXVECTOR3 at(1000.0f, 1000.0f, 512.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, 2.0f, 1.0f, 20000.0f);
    ZetPlane frustum[6];
    ZetExtractFrustum(view, projection, frustum);
    zet_terrain::DisplaySettings settings;
    settings.stretch = 1.0f;
    settings.heightScale = 1.0f;
    zet_terrain::RenderCounts counts;
    EXPECT_EQ(zet_terrain::CTerrainDisplay::CountVisiblePatches(page, bounds, settings, frustum, counts), 0);
    EXPECT_EQ(counts.pagesCulled, 1);
    // Lower the eye to 150: the hill tops come into view.
    const D3DXVECTOR3 lowEye(-50.0f, 150.0f, 512.0f);
    const D3DXVECTOR3 lowAt(1000.0f, 150.0f, 512.0f);
    D3DXMatrixLookAtLH(&view, &lowEye, &lowAt, &up);
    ZetExtractFrustum(view, projection, frustum);
    EXPECT_GT(zet_terrain::CTerrainDisplay::CountVisiblePatches(page, bounds, settings, frustum, counts), 0);
}

} // namespace

// The pixel cost's cheaper paths against the full ones, on the graphics
// device headless and read back: pages drawn from their four stages blended
// once at load must show the picture the base three-texture program draws
// from the four stages, on the default terrain in terrainview's default
// view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "gfx/core/frustum.h"
#include "gfx/device/terrainhost.h"
#include "gfx/services/spritemanager.h"
#include "gfx/services/texturemanager.h"
#include "gfx/terrain/pageblend.h"
#include "gfx/terrain/terrain.h"
#include "math/zetplane.h"
#include "lookathost.h"
#include "zetdevicetest.h"

namespace
{

using zet_terrain::Texels;

class TerrainPixels : public zet_test::ZetDeviceTest
{
protected:
    static constexpr int kViewWidth = 1024;
    static constexpr int kViewHeight = 768;
    int BackBufferWidth() const override { return kViewWidth; }
    int BackBufferHeight() const override { return kViewHeight; }

    void SetUp() override
    {
        ZetDeviceTest::SetUp();
        m_terrain = static_cast<CZetTerrain*>(m_Zet.GetTerrainManager());
        ASSERT_NE(m_terrain, nullptr);
        // The run tree's media, read where the test runs.
        std::filesystem::create_directory_symlink(std::filesystem::path(ZET_RUN_BIN) / "Media", "Media");
        // terrainview's camera: near 4, far 16000.
        m_host = std::make_unique<zet_test::LookAtHost>(m_Zet, static_cast<float>(kViewWidth) / kViewHeight, 4.0f,
                                                        16000.0f);
        m_terrain->AttachDisplay(m_host.get());
        // Read-write buffers: the stage levels are rescaled below.
        m_terrain->SetBufferFlag(0);
        ASSERT_TRUE(m_terrain->LoadScript("Media/Terrain/t0001.ss", true));
        m_terrain->SetDetailDistance(1100.0f);
    }
    void TearDown() override
    {
        m_terrain->AttachDisplay(nullptr);
        ZetDeviceTest::TearDown();
    }

    // terrainview's default view of the ground against black.
    std::vector<DWORD> DefaultView(bool preblended)
    {
        m_terrain->SetPreblendedTextures(preblended);
        m_host->Look(D3DXVECTOR3(2000.0f, 1200.0f, 2000.0f), D3DXVECTOR3(2800.0f, 0.0f, 2800.0f));
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        m_Zet.SetClearColor(black);
        EXPECT_EQ(m_Zet.BeginRendering(true, true, false), D3D_OK);
        ZetVector origin(0.0f, 0.0f, 0.0f);
        EXPECT_GT(m_terrain->Render(&origin, 0, 0, false, 2), 0);
        EXPECT_EQ(m_Zet.EndRendering(), D3D_OK);
        return ReadBackBuffer();
    }

    int BlendedPages() const
    {
        int count = 0;
        for (int page = 0; page < 16; ++page)
            count += m_terrain->GetDisplay()->HasBlendedTexture(page) ? 1 : 0;
        return count;
    }

    CZetTerrain* m_terrain = nullptr;
    std::unique_ptr<zet_test::LookAtHost> m_host;
};

// How far two pictures part: the largest channel difference, and the share
// of pixels with a channel more than the tolerance apart.
struct Difference
{
    int largest = 0;
    double shareBeyond = 0.0;
    double meanChannel = 0.0;
};

Difference Compare(const std::vector<DWORD>& a, const std::vector<DWORD>& b, int tolerance)
{
    Difference d;
    std::size_t beyond = 0;
    double sum = 0.0;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
    {
        int worst = 0;
        for (int shift : {0, 8, 16})
        {
            const int diff = std::abs(static_cast<int>(a[k] >> shift & 0xFF) - static_cast<int>(b[k] >> shift & 0xFF));
            worst = std::max(worst, diff);
            sum += diff;
        }
        d.largest = std::max(d.largest, worst);
        beyond += worst > tolerance ? 1 : 0;
    }
    d.shareBeyond = a.empty() ? 0.0 : static_cast<double>(beyond) / static_cast<double>(a.size());
    d.meanChannel = a.empty() ? 0.0 : sum / (3.0 * static_cast<double>(a.size()));
    return d;
}

} // namespace

// Filtering the mix instead of mixing filtered texels parts pixels by the
// products of neighbouring texels' differences: a few steps of 255, more
// only where a blend edge and a base texture's edge cross in a magnified
// texel. Stated bounds: no channel of 1 pixel in 1000 more than 8 apart,
// none more than 48, the mean channel difference below 0.5.
TEST_F(TerrainPixels, BlendedStagesDrawTheDefaultViewAsTheFourStagesDo)
{
    EXPECT_EQ(BlendedPages(), 16);
    const std::vector<DWORD> full = DefaultView(false);
    const std::vector<DWORD> blended = DefaultView(true);
    ASSERT_EQ(full.size(), static_cast<std::size_t>(kViewWidth) * kViewHeight);
    ASSERT_EQ(blended.size(), full.size());
    // The view is all ground: nothing of the black behind it shows.
    EXPECT_EQ(std::count(full.begin(), full.end(), 0u), 0);
    EXPECT_EQ(std::count(blended.begin(), blended.end(), 0u), 0);
    const Difference d = Compare(full, blended, 8);
    EXPECT_LE(d.shareBeyond, 0.001);
    EXPECT_LE(d.largest, 48);
    EXPECT_LT(d.meanChannel, 0.5);
}

// Stages that repeat across the page mix differently at every repetition:
// such pages keep their four stages, and blend again once the levels are
// back at 1.
TEST_F(TerrainPixels, RepeatedStagesAreDrawnFromTheirFourStages)
{
    const std::vector<DWORD> before = DefaultView(false);
    ASSERT_EQ(m_terrain->SetTexStageLevel(2, 4.0f, 4.0f), 0);
    EXPECT_EQ(BlendedPages(), 0);
    const std::vector<DWORD> full = DefaultView(false);
    EXPECT_EQ(DefaultView(true), full);
    EXPECT_GT(Compare(before, full, 8).shareBeyond, 0.05) << "the repeated stage shows";
    m_terrain->SetTexStageLevel(2, 1.0f, 1.0f);
    EXPECT_EQ(BlendedPages(), 16);
    EXPECT_LT(Compare(before, DefaultView(true), 8).shareBeyond, 0.001);
}

// The mix at each texel, as the base three-texture program makes it from
// the page texture's red and blue, at the largest input's size.
TEST(PageBlend, TexelsMixTheBaseTexturesByThePageTexture)
{
    const auto solid = [](unsigned side, std::uint32_t argb)
    {
        Texels t;
        t.width = t.height = side;
        t.argb.assign(static_cast<std::size_t>(side) * side, argb);
        return t;
    };
    const Texels base0 = solid(4, 0xFFC80000u);
    const Texels base1 = solid(4, 0xFF00C800u);
    const Texels base2 = solid(2, 0x800000C8u);
    const struct
    {
        std::uint32_t page;
        std::uint32_t mixed;
    } cases[] = {
        {0xFF000000u, 0xFFC80000u}, // no red, no blue: base 0
        {0xFFFF0000u, 0xFF00C800u}, // red: base 1
        {0xFF0000FFu, 0x800000C8u}, // blue: base 2, its alpha too
        {0xFF800000u, 0xFF646400u}, // half red: bases 0 and 1 halved
        {0xFFFF0080u, 0xC0006464u}, // red and half blue: bases 1 and 2
    };
    for (const auto& c : cases)
    {
        const Texels mixed = zet_terrain::BlendPageTexels(solid(2, c.page), base0, base1, base2);
        ASSERT_EQ(mixed.width, 4u);
        ASSERT_EQ(mixed.height, 4u);
        for (std::uint32_t texel : mixed.argb)
            for (int shift : {0, 8, 16, 24})
                EXPECT_NEAR(static_cast<int>(texel >> shift & 0xFF), static_cast<int>(c.mixed >> shift & 0xFF), 1)
                    << std::hex << c.page << " gives " << texel;
    }
    // A page texture with a sharp edge is read bilinearly at the larger
    // size: the texels beside the edge mix both sides, the outer ones are
    // clamped, not wrapped round from the other border.
    Texels edge = solid(2, 0xFF000000u);
    edge.argb[1] = edge.argb[3] = 0xFFFF0000u;
    const Texels mixed = zet_terrain::BlendPageTexels(edge, base0, base1, base2);
    EXPECT_EQ(mixed.argb[0], 0xFFC80000u);
    EXPECT_EQ(mixed.argb[3], 0xFF00C800u);
    EXPECT_NEAR(static_cast<int>(mixed.argb[1] >> 16 & 0xFF), 150, 1);
    // An empty input gives nothing, nor does a mix larger than the limit
    // (a page keeps its four stages then).
    EXPECT_TRUE(zet_terrain::BlendPageTexels(Texels{}, base0, base1, base2).argb.empty());
    Texels wide;
    wide.width = 1025;
    wide.height = 1024;
    wide.argb.assign(std::size_t{1025} * 1024, 0xFF000000u);
    EXPECT_TRUE(zet_terrain::BlendPageTexels(solid(2, 0xFF000000u), wide, base1, base2).argb.empty());
    wide.width = 1024;
    wide.argb.resize(std::size_t{1024} * 1024);
    EXPECT_EQ(zet_terrain::BlendPageTexels(solid(2, 0xFF000000u), wide, base1, base2).argb.size(),
              zet_terrain::kMaxBlendedTexels);
}

// The terrain drawn on the graphics device, headless, and read back: a small
// synthetic terrain (a ramp rising along x, flat along z) written as data
// files, loaded through a script and drawn from straight above with the
// device's screen projection, one world unit per pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "corona/corona.h"
#include "gfx/core/frustum.h"
#include "gfx/device/terrainhost.h"
#include "gfx/services/spritemanager.h"
#include "gfx/services/texturemanager.h"
#include "gfx/terrain/terrain.h"
#include "gfx/terrain/terrainfile.h"
#include "gfx/terrain/terraingrid.h"
#include "math/zetplane.h"
#include "syntheticterrain.h"
#include "zetdevicetest.h"

namespace
{

using namespace zet_test_terrain;

// The device's host with a camera of its own: straight above (x, z), one
// world unit per pixel through the device's screen projection, so pixel
// (px, py) shows world (x + px, z + py).
class TopDownHost final : public zet_terrain::ITerrainHost
{
public:
    TopDownHost(CZet& zet) : m_zet(zet), m_inner(zet, GetTexturePoolInstance(), GetSpriteManagerInstance()) {}

    void LookDown(float x, float z)
    {
        const D3DXVECTOR3 eye(x, 1000.0f, z);
        const D3DXVECTOR3 at(x, 0.0f, z);
        const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
        D3DXMatrixLookAtLH(&m_view, &eye, &at, &up);
    }

    IDirect3DDevice9* GetDevice() override { return m_inner.GetDevice(); }
    const D3DXMATRIX& GetViewMatrix() override { return m_view; }
    const D3DXMATRIX& GetProjectionMatrix() override { return m_zet.GetProjectionMatrix(); }
    void GetFrustum(ZetPlane* planes) override { ZetExtractFrustum(m_view, m_zet.GetProjectionMatrix(), planes); }
    int ActivateVShader(int index) override { return m_inner.ActivateVShader(index); }
    int ActivatePShader(int index) override { return m_inner.ActivatePShader(index); }
    int LoadTexture(const std::wstring& file, bool keepSize) override
    {
        ++m_loads[file];
        return m_inner.LoadTexture(file, keepSize);
    }
    // How often each file was asked for.
    std::map<std::wstring, int> m_loads;
    int ReloadTexture(int id, const std::wstring& file) override { return m_inner.ReloadTexture(id, file); }
    IDirect3DTexture9* GetTexture(int id) override { return m_inner.GetTexture(id); }
    void AddSprite(int id, float x, float y, int width, int height, const D3DXCOLOR& colour) override
    {
        m_inner.AddSprite(id, x, y, width, height, colour);
    }
    void QueueText(int x, int y, const char* text) override { m_inner.QueueText(x, y, text); }

private:
    CZet& m_zet;
    CZetTerrainHost m_inner;
    D3DXMATRIX m_view;
};

class TerrainDisplay : public zet_test::ZetDeviceTest
{
protected:
    void SetUp() override
    {
        ZetDeviceTest::SetUp();
        m_terrain = static_cast<CZetTerrain*>(m_Zet.GetTerrainManager());
        ASSERT_NE(m_terrain, nullptr);
        // The display loads the grid texture when it is attached.
        std::filesystem::create_directory("Media");
        WritePng("Media/Grid.png", 8, 8, 0xFFFFFFFFu);
        m_host = std::make_unique<TopDownHost>(m_Zet);
        m_terrain->AttachDisplay(m_host.get());
    }
    void TearDown() override
    {
        m_terrain->AttachDisplay(nullptr);
        ZetDeviceTest::TearDown();
    }

    void Load(int waterFrames, int bufferFlag = 0)
    {
        WriteSyntheticTerrain(waterFrames);
        m_terrain->SetBufferFlag(bufferFlag);
        zet_test::LogTail log;
        ASSERT_TRUE(m_terrain->LoadScript("syn.ss", true)) << log.Text();
    }

    // One frame: ground (and water, grid) drawn; returns Render's count.
    int Frame(float x, float z, bool water = false, bool grid = false, ZetVector gridOrigin = {})
    {
        m_host->LookDown(x, z);
        const float black[4] = {0, 0, 0, 1};
        m_Zet.SetClearColor(black);
        EXPECT_EQ(m_Zet.BeginRendering(true, true, false), D3D_OK);
        const int triangles = m_terrain->Render(&gridOrigin, 0, 0, grid, 2);
        if (water)
            m_terrain->RenderWater(0, 0.0f);
        m_Zet.Render2D();
        EXPECT_EQ(m_Zet.EndRendering(), D3D_OK);
        m_pixels = ReadBackBuffer();
        return triangles;
    }

    DWORD Pixel(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * kWidth + x]; }
    static int Red(DWORD p) { return static_cast<int>(p >> 16 & 0xFF); }
    static int Green(DWORD p) { return static_cast<int>(p >> 8 & 0xFF); }
    static int Blue(DWORD p) { return static_cast<int>(p & 0xFF); }

    CZetTerrain* m_terrain = nullptr;
    std::unique_ptr<TopDownHost> m_host;
    std::vector<DWORD> m_pixels;
};

// Expected channel: base texture value 200 lit by light L plus the shader's
// constant 0.2, saturated.
int Lit(int light)
{
    return static_cast<int>(std::lround(200.0 * std::min(1.0, light / 255.0 + 0.2)));
}

TEST_F(TerrainDisplay, PagesAreDrawnWithTheirBlendAndLightMap)
{
    Load(1);
    ASSERT_TRUE(m_terrain->IsLoaded());
    EXPECT_EQ(m_terrain->GetDisplay()->GetTextureSets(0).size(), 1u);

    // Page (0, 0), bright half: red page texture picks base texture 1.
    EXPECT_GT(Frame(100, 100), 0);
    const DWORD bright = Pixel(128, 64);
    EXPECT_NEAR(Green(bright), Lit(200), 4) << std::hex << bright;
    EXPECT_LE(Red(bright) + Blue(bright), 4) << std::hex << bright;

    // Page (0, 2), dim half: half red mixes base textures 0 and 1.
    Frame(100, 2100);
    const DWORD dim = Pixel(128, 64);
    EXPECT_NEAR(Red(dim), Lit(100) / 2, 5) << std::hex << dim;
    EXPECT_NEAR(Green(dim), Lit(100) / 2, 5) << std::hex << dim;
    EXPECT_LE(Blue(dim), 4) << std::hex << dim;

    // Page (1, 0): blue page texture picks base texture 2.
    Frame(1100, 100);
    const DWORD blue = Pixel(128, 64);
    EXPECT_NEAR(Blue(blue), Lit(200), 4) << std::hex << blue;
    EXPECT_LE(Red(blue) + Green(blue), 4) << std::hex << blue;

    // A new base texture 0 replaces the file behind the pages' texture id.
    m_terrain->SetTextures("", "b2.png", "", false);
    Frame(100, 2100);
    const DWORD swapped = Pixel(128, 64);
    EXPECT_LE(Red(swapped), 4) << std::hex << swapped;
    EXPECT_NEAR(Blue(swapped), Lit(100) / 2, 5) << std::hex << swapped;
    EXPECT_NEAR(Green(swapped), Lit(100) / 2, 5) << std::hex << swapped;

    // SetColor replaces the baked light on read-write buffers.
    m_terrain->SetColor(0.0f, 0.0f, 0.0f, 1.0f);
    Frame(100, 100);
    EXPECT_NEAR(Green(Pixel(128, 64)), Lit(0), 4);
    // The low level is drawn from vertices of its own, rewritten alike.
    m_terrain->SetLowDetail(1);
    Frame(100, 100);
    EXPECT_NEAR(Green(Pixel(128, 64)), Lit(0), 4);
}

// No water frames, no texture sets: the ground is drawn, and nothing of the
// base textures (nor of what was bound before) shows on it.
TEST_F(TerrainDisplay, WithoutWaterFramesTheGroundIsDrawnUntextured)
{
    Load(0);
    ASSERT_TRUE(m_terrain->IsLoaded());
    EXPECT_TRUE(m_terrain->GetDisplay()->GetTextureSets(0).empty());
    EXPECT_TRUE(m_terrain->GetDisplay()->GetTextureSets(15).empty());
    EXPECT_GT(Frame(100, 100), 0);
    const DWORD ground = Pixel(128, 64);
    EXPECT_LT(Green(ground), Lit(200) / 2) << std::hex << ground;
    EXPECT_EQ(Red(ground), Blue(ground)) << std::hex << ground;
    // The water has nothing to cycle through and still draws.
    m_terrain->SetWaterLevel(250.0f);
    Frame(100, 100, true);
    EXPECT_NE(Pixel(128, 64), ground) << std::hex << ground;
}

TEST_F(TerrainDisplay, PageTexturesDoNotRepeatAcrossThePageBorders)
{
    WriteSyntheticTerrain(1);
    // Page (0, 0): the left half of its blend map red (base texture 1,
    // green), the right half black (base texture 0, red).
    WritePng("syn00.png", 16, 16, [](int x, int) { return x < 8 ? 0xFFFF0000u : 0xFF000000u; });
    ASSERT_TRUE(m_terrain->LoadScript("syn.ss", true));
    // Within the last half texel of either border the sampler must not reach
    // for the texel of the opposite border.
    Frame(900, 100);
    const DWORD right = Pixel(120, 64); // x = 1020
    EXPECT_LE(Green(right), 4) << std::hex << right;
    EXPECT_GT(Red(right), 100) << std::hex << right;
    Frame(-100, 100);
    const DWORD left = Pixel(104, 64); // x = 4
    EXPECT_LE(Red(left), 4) << std::hex << left;
    EXPECT_GT(Green(left), 100) << std::hex << left;
}

TEST_F(TerrainDisplay, AResetDeviceStillDrawsTheTerrain)
{
    Load(1);
    Frame(100, 100);
    const DWORD before = Pixel(128, 64);
    m_Zet.OnLostDevice();
    DXUTDeviceSettings settings = DXUTGetDeviceSettings();
    ASSERT_EQ(Device()->Reset(&settings.pp), D3D_OK);
    m_Zet.OnResetDevice(kWidth, kHeight);
    EXPECT_EQ(Frame(100, 100), 15 * 8);
    EXPECT_EQ(Pixel(128, 64), before);
}

TEST_F(TerrainDisplay, CullingAndDetailDecideTheTrianglesDrawn)
{
    Load(1);
    // The view covers x 100..356, z 100..228 of page (0, 0): patches 1..5
    // across and 1..3 deep, 8 triangles each at high detail, 2 at low.
    EXPECT_EQ(Frame(100, 100), 15 * 8);
    EXPECT_EQ(m_terrain->GetDisplay()->GetLastCounts().drawCalls, 15);
    // 15 of the 16 pages lie wholly outside and are culled whole; three
    // quadrants of the page in view are culled.
    EXPECT_EQ(m_terrain->GetDisplay()->GetLastCounts().pagesCulled, 15);
    EXPECT_EQ(m_terrain->GetDisplay()->GetLastCounts().quadrantsCulled, 3);
    m_terrain->SetLowDetail(1);
    EXPECT_EQ(Frame(100, 100), 15 * 2);
    m_terrain->SetLowDetail(0);
    // Across the corner of four pages every page adds its patches.
    EXPECT_EQ(Frame(1000, 1000), (1 + 4 + 2 + 8) * 8);
    // Nothing of the terrain in view: nothing drawn.
    EXPECT_EQ(Frame(-1000, -1000), 0);
    EXPECT_EQ(Pixel(128, 64), 0u);
}

TEST_F(TerrainDisplay, HeightIsFoundOnTheRampWithItsNormal)
{
    Load(1);
    ZetVector normal;
    EXPECT_NEAR(m_terrain->GetHeight(96.0f, 300.0f, &normal), 3.0f, 1e-3f);
    EXPECT_NEAR(m_terrain->GetHeight(100.5f, 300.0f, &normal), 100.5f / 32.0f, 1e-3f);
    EXPECT_NEAR(m_terrain->GetHeight(2100.0f, 1500.0f, nullptr), 2100.0f / 32.0f, 1e-3f);
    // The last triangle's edges crossed, not normalised.
    EXPECT_NEAR(normal.x, -32.0f, 1e-3f);
    EXPECT_NEAR(normal.y, 1024.0f, 1e-3f);
    EXPECT_NEAR(normal.z, 0.0f, 1e-3f);
    // Outside every page.
    EXPECT_EQ(m_terrain->GetHeight(-5.0f, 10.0f, &normal), 255.0f);
    EXPECT_EQ(normal.y, 1.0f);
    // Stretch and height scale: world x 201 is sample 100.5.
    m_terrain->SetStretch(2.0f);
    m_terrain->SetHeightScale(1.5f);
    EXPECT_NEAR(m_terrain->GetHeight(201.0f, 600.0f, nullptr), 1.5f * 100.5f / 32.0f, 1e-3f);
}

TEST_F(TerrainDisplay, WaterCoversGroundBelowItsLevelOnlyAndIsCulledPerPage)
{
    // Water level 40 lies at x = 1280 on the ramp: the view spans 1180..1436.
    for (int frames : {0, 1})
    {
        Load(frames);
        EXPECT_EQ(m_terrain->GetDisplay()->GetWaterVertexCount(5), 1024u);
        Frame(1180, 100, false);
        const DWORD groundLow = Pixel(50, 64);
        const DWORD groundHigh = Pixel(200, 64);
        Frame(1180, 100, true);
        // Only page (1, 0) lies in view; the water of the others is culled.
        // Of its quads, those over ground wholly above the water's crest are
        // left out: the columns from x = 1344 on (ground 42 and up).
        EXPECT_EQ(m_terrain->GetDisplay()->GetLastCounts().waterPagesCulled, 15);
        EXPECT_EQ(m_terrain->GetDisplay()->GetLastCounts().waterTriangles, 5 * 16 * 2);
        // Yellow water at alpha 128/255 over the blue ground of page (1, 0);
        // the white water texture leaves its colour as it is.
        const double a = 128.0 / 255.0;
        const DWORD under = Pixel(50, 64);
        EXPECT_NEAR(Red(under), 255 * a + Red(groundLow) * (1 - a), 4) << frames << std::hex << " " << under;
        EXPECT_NEAR(Blue(under), Blue(groundLow) * (1 - a), 4) << frames << std::hex << " " << under;
        EXPECT_EQ(Pixel(200, 64), groundHigh) << frames << " ground above the water hides it";
    }
}

TEST_F(TerrainDisplay, WaterWavesAndCyclesItsFrames)
{
    Load(3);
    const zet_terrain::WaterState& water = m_terrain->GetWaterState();
    EXPECT_EQ(water.frameCount, 3);
    float previous = water.waveOffset;
    int reversals = 0;
    bool rising = true;
    for (int k = 0; k < 1300; ++k)
    {
        m_terrain->RenderWater(0, 400.0f);
        EXPECT_NEAR(std::fabs(water.waveOffset - previous), 0.0008f, 1e-5f);
        EXPECT_LE(std::fabs(water.waveOffset), 0.2509f);
        if (water.rising != rising)
            ++reversals;
        rising = water.rising;
        previous = water.waveOffset;
    }
    EXPECT_EQ(reversals, 2);
    // Frame time 1000: after a change, every third call of 400 moves one
    // frame on.
    const int start = water.frame;
    for (int k = 0; k < 4 && water.frame == start; ++k)
        m_terrain->RenderWater(0, 400.0f);
    const int frame = water.frame;
    EXPECT_NE(frame, start);
    m_terrain->RenderWater(0, 400.0f);
    m_terrain->RenderWater(0, 400.0f);
    EXPECT_EQ(water.frame, frame);
    m_terrain->RenderWater(0, 400.0f);
    EXPECT_EQ(water.frame, (frame + 1) % 3);
}

TEST_F(TerrainDisplay, GridBandsAreColouredAndGapsFilled)
{
    Load(1);
    const ZetTerrainGrid& grid = *m_terrain->GetGrid();
    EXPECT_EQ(grid.columns, 163);
    EXPECT_EQ(grid.rows, 227);
    // Row 2 holds the vertices of z 4032. Column 127 (x 3175..3200) has no
    // vertex of its own and lies between 99 (x 3168) and 100 (x 3200).
    const int row = 2 * grid.columns;
    EXPECT_EQ(grid.cellHeights[row + 126], 99);
    EXPECT_EQ(grid.cellHeights[row + 127], 99);
    EXPECT_EQ(grid.cellHeights[row + 128], 100);
    EXPECT_EQ(grid.cellHeights[row + 129], 101);

    // Column j at x (j - 120) * 25, row i at y i * 18; no ground in view.
    const ZetVector origin(-120.0f * 25.0f, -160.0f, 0.0f);
    Frame(-1000, -1000, false, true, origin);
    const int y = 2 * 18 + 12;
    const DWORD outside = Pixel(6 * 25 + 12, y); // column 126: 99
    const DWORD edge = Pixel(8 * 25 + 12, y);    // column 128: 100, the band's edge
    const DWORD inside = Pixel(9 * 25 + 12, y);  // column 129: 101
    EXPECT_GT(Red(outside), 30) << std::hex << outside;
    EXPECT_EQ(Green(outside), 0) << std::hex << outside;
    EXPECT_GT(Red(edge), 30) << std::hex << edge;
    EXPECT_GT(Green(inside), 30) << std::hex << inside;
    EXPECT_EQ(Red(inside), 0) << std::hex << inside;
}

TEST_F(TerrainDisplay, VertexEditsNeedReadWriteBuffers)
{
    Load(1, 1); // write-only
    {
        zet_test::LogTail log;
        m_terrain->SetColor(0.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(m_terrain->SetTexStageLevel(1, 3.7f, 5.0f), 0);
        const std::string text = log.Text();
        const std::size_t colour = text.find("t set Color, please set Bufferflag to READWRITE\n");
        EXPECT_NE(colour, std::string::npos) << text;
        EXPECT_NE(text.find("t set TexStageLevel, please set Bufferflag to READWRITE\n", colour), std::string::npos)
            << text;
    }
    EXPECT_EQ(m_terrain->GetPage(0, 0)->vertices[4].colour, 0xFFC8C8C8u) << "the baked light stays";
    EXPECT_EQ(m_terrain->GetPage(0, 0)->vertices[4].tex[1][0], 32.0f / 1024.0f);
    // Write-only buffers cannot be read back: the grid stays unsampled.
    EXPECT_EQ(m_terrain->GetGrid()->cellHeights[2 * 163 + 126], -1);

    Load(1, 0); // read-write
    EXPECT_EQ(m_terrain->SetTexStageLevel(8, 2.0f, 2.0f), 2);
    EXPECT_EQ(m_terrain->SetTexStageLevel(1, 3.7f, 5.0f), 0);
    for (const TerrainVertex& v : m_terrain->GetPage(2, 1)->vertices)
    {
        ASSERT_EQ(v.tex[1][0], 3.0f * v.tex[0][0]);
        ASSERT_EQ(v.tex[1][1], 5.0f * v.tex[0][1]);
        ASSERT_EQ(v.tex[2][0], v.tex[0][0]);
    }
}

TEST_F(TerrainDisplay, AMissingPageFailsTheLoadAtThatPage)
{
    WriteSyntheticTerrain(1);
    std::filesystem::remove("syn12.MTD");
    zet_test::LogTail log;
    EXPECT_FALSE(m_terrain->LoadData(L"syn"));
    EXPECT_NE(log.Text().find("Page[5] loading ready\n"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("Page[6] loading failed\n"), std::string::npos) << log.Text();
    EXPECT_NE(m_terrain->GetPage(1, 1), nullptr);
    EXPECT_EQ(m_terrain->GetPage(1, 2), nullptr);
    EXPECT_GT(m_terrain->GetDisplay()->GetBufferBytes(), 0u);
}

// A device named as base texture and water frames: refused at once (it
// used to be read to the 2 GiB limit), and asked for once in the load, not
// once per page and frame.
TEST_F(TerrainDisplay, ATextureThatFailsIsRefusedAtOnceAndNotReadAgain)
{
    WriteSyntheticTerrain(4);
    std::FILE* out = std::fopen("syn.ss", "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("Zet Script syn x 0 y 0 z 0 h 1 s 1 a Z:/dev/zero b b1.png c b2.png n 4 w Z:/dev/zero "
               "w Z:/dev/zero w Z:/dev/zero w Z:/dev/zero ft 1000 a 128 r 255 g 255 b 0",
               out);
    std::fclose(out);
    ASSERT_TRUE(m_terrain->LoadScript("syn.ss", true));
    EXPECT_EQ(m_host->m_loads[L"Z:/dev/zero"], 1);
    EXPECT_EQ(m_host->m_loads[L"b1.png"], 1);
    const auto& sets = m_terrain->GetDisplay()->GetTextureSets(0);
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_LT(sets[0].base[0], 0);
    EXPECT_GE(sets[0].base[1], 0);
    EXPECT_LT(sets[3].water, 0);
}

TEST(TerrainGrid, GapsAreFilledByLinearSteps)
{
    struct Case
    {
        std::vector<int> row;
        std::vector<int> filled;
    };
    const Case cases[] = {
        {{10, -1, -1, 40}, {10, 20, 30, 40}},
        {{-1, -1, 7, -1}, {7, 7, 7, 7}},
        {{5, -1, -1}, {5, 5, 5}},
        {{-1, -1}, {-1, -1}},
        {{0, -1, 3}, {0, 1, 3}},
    };
    for (Case c : cases)
    {
        zet_terrain::FillGridRow(c.row);
        EXPECT_EQ(c.row, c.filled);
    }
}

} // namespace

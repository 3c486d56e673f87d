// Pixels drawn by the device compared with what Direct3D 9 produces, worked
// out by hand.
#include "d3d9testutil.h"

#include <bit>
#include <cmath>
#include <string>
#include <tuple>

namespace zet_test
{
namespace
{

using DrawingTest = D3D9Test;

TEST_F(DrawingTest, PretransformedQuadCoversDirect3DPixels)
{
    // A sprite at (10, 20) of 32 x 16 pixels is drawn from 9.5 to 42 and 19.5
    // to 36: Direct3D fills the pixels whose centres (integer coordinates)
    // lie inside, columns 10..41 and rows 20..35.
    ClearTo(0xFF000000);
    ASSERT_EQ(DrawQuad(m_Device, 9.5f, 19.5f, 42.0f, 36.0f, 0xFFFFFFFF), D3D_OK);
    m_Headless.ReadBackBuffer();
    EXPECT_EQ(m_Headless.Pixel(9, 25), 0xFF000000u);
    EXPECT_EQ(m_Headless.Pixel(10, 25), 0xFFFFFFFFu);
    EXPECT_EQ(m_Headless.Pixel(41, 25), 0xFFFFFFFFu);
    EXPECT_EQ(m_Headless.Pixel(42, 25), 0xFF000000u);
    EXPECT_EQ(m_Headless.Pixel(20, 19), 0xFF000000u);
    EXPECT_EQ(m_Headless.Pixel(20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(m_Headless.Pixel(20, 35), 0xFFFFFFFFu);
    EXPECT_EQ(m_Headless.Pixel(20, 36), 0xFF000000u);
}

// Where a pre-transformed quad's horizontal edges lie decides its rows: a
// pixel centre on an edge belongs to the quad below a top edge and not above
// a bottom one, an edge within the rasteriser's 1/256 snapping of a row of
// centres counts as on it, and edges off the rows leave only the centres
// inside. Run on both kinds of back buffer: with a depth buffer the window's
// own framebuffer lacks, the device draws offscreen and copies at Present.
struct EdgeCase
{
    const char* name;
    float top, bottom;
    UINT firstRow, lastRow;
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class EdgeRowTest : public ::testing::TestWithParam<std::tuple<bool, EdgeCase>>
{
};

TEST_P(EdgeRowTest, HorizontalEdgesKeepTheTopLeftRule)
{
    const auto& [depth, c] = GetParam();
    HeadlessDevice headless(64, 64, depth);
    ASSERT_TRUE(headless.Ok()) << headless.Error();
    IDirect3DDevice9* device = headless.Device();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(DrawQuad(device, 10.5f, c.top, 30.5f, c.bottom, 0xFFFFFFFF), D3D_OK);
    headless.ReadBackBuffer();
    EXPECT_EQ(headless.Pixel(20, c.firstRow - 1), 0xFF000000u);
    EXPECT_EQ(headless.Pixel(20, c.firstRow), 0xFFFFFFFFu);
    EXPECT_EQ(headless.Pixel(20, c.lastRow), 0xFFFFFFFFu);
    EXPECT_EQ(headless.Pixel(20, c.lastRow + 1), 0xFF000000u);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeRowTest,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(EdgeCase{"OnRows", 20.0f, 36.0f, 20, 35},
                                         EdgeCase{"BetweenRows", 19.5f, 35.5f, 20, 35},
                                         EdgeCase{"SnappedOntoRows", 20.001f, 36.001f, 20, 35},
                                         EdgeCase{"JustBelowRows", 20.01f, 36.01f, 21, 36},
                                         EdgeCase{"JustAboveRows", 19.99f, 35.99f, 20, 35},
                                         EdgeCase{"NearTheBottom", 50.0f, 63.0f, 50, 62})),
    [](const auto& info)
    { return std::string(std::get<0>(info.param) ? "Offscreen" : "Window") + std::get<1>(info.param).name; });

TEST_F(DrawingTest, TexelsMapOneToOneOntoHalfPixelShiftedQuad)
{
    // A 32 x 16 texture on a quad from 9.5 to 41.5: pixel (10 + i, 20 + j)
    // samples exactly texel (i, j), even with point filtering.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(32, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < 16; ++y)
        for (UINT x = 0; x < 32; ++x)
            reinterpret_cast<DWORD*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch)[x] =
                D3DCOLOR_ARGB(255, x * 8, y * 16, 0x55);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    ClearTo(0xFF000000);
    m_Device->SetTexture(0, texture);
    ASSERT_EQ(DrawQuad(m_Device, 9.5f, 19.5f, 41.5f, 35.5f, 0xFFFFFFFF), D3D_OK);
    m_Headless.ReadBackBuffer();
    for (UINT j = 0; j < 16; j += 5)
        for (UINT i = 0; i < 32; i += 3)
            EXPECT_EQ(m_Headless.Pixel(10 + i, 20 + j), D3DCOLOR_ARGB(255, i * 8, j * 16, 0x55))
                << "texel " << i << ", " << j;
    m_Device->SetTexture(0, nullptr);
    texture->Release();
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

TEST_F(DrawingTest, WorldTriangleGoesThroughViewAndProjection)
{
    // The camera stands at z = -5 looking along +z (view: translate by +5);
    // a left-handed orthographic projection 4 units wide and high, depth 1..10.
    D3DMATRIX view = Identity();
    view._43 = 5.0f;
    D3DMATRIX projection = Identity();
    projection._11 = 2.0f / 4.0f;
    projection._22 = 2.0f / 4.0f;
    projection._33 = 1.0f / 9.0f;
    projection._43 = -1.0f / 9.0f;
    const D3DMATRIX world = Identity();
    m_Device->SetTransform(D3DTS_WORLD, &world);
    m_Device->SetTransform(D3DTS_VIEW, &view);
    m_Device->SetTransform(D3DTS_PROJECTION, &projection);
    m_Device->SetFVF(kWorldFvf);

    // Clockwise on screen: bottom left, top, bottom right; screen positions
    // (16, 48), (32, 16), (48, 48).
    const WorldVertex clockwise[3] = {{-1, -1, 0, 0xFF00FF00}, {0, 1, 0, 0xFF00FF00}, {1, -1, 0, 0xFF00FF00}};
    ClearTo(0xFF000000);
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(WorldVertex)), D3D_OK);
    m_Headless.ReadBackBuffer();
    EXPECT_EQ(m_Headless.Pixel(32, 40), 0xFF00FF00u);
    EXPECT_EQ(m_Headless.Pixel(18, 46), 0xFF00FF00u);
    EXPECT_EQ(m_Headless.Pixel(32, 12), 0xFF000000u);
    EXPECT_EQ(m_Headless.Pixel(32, 50), 0xFF000000u);
    EXPECT_EQ(m_Headless.Pixel(20, 24), 0xFF000000u);

    // The default cull mode (CCW) drops the counter-clockwise one.
    const WorldVertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
    ClearTo(0xFF000000);
    m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(WorldVertex));
    EXPECT_EQ(Read(32, 40), 0xFF000000u);
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(WorldVertex));
    EXPECT_EQ(Read(32, 40), 0xFF00FF00u);
}

struct BlendCase
{
    const char* name;
    DWORD src, dest, background, colour, expected;
};

class BlendTest : public D3D9Test, public ::testing::WithParamInterface<BlendCase>
{
};

TEST_P(BlendTest, FramebufferBlendArithmetic)
{
    const BlendCase& c = GetParam();
    ClearTo(c.background);
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_SRCBLEND, c.src);
    m_Device->SetRenderState(D3DRS_DESTBLEND, c.dest);
    DrawQuad(m_Device, 0, 0, 64, 64, c.colour);
    const DWORD got = Read(30, 30);
    EXPECT_TRUE(ColourNear(got, c.expected)) << Hex(got) << " expected " << Hex(c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Blending, BlendTest,
    ::testing::Values(
        // red at alpha 128 over blue: 255 * 128/255 red, 255 * 127/255 blue
        BlendCase{"over", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF0000FF, 0x80FF0000, 0xFF80007F},
        // additive, clamped at 255
        BlendCase{"add", D3DBLEND_ONE, D3DBLEND_ONE, 0xFF4040C0, 0xFF204080, 0xFF6080FF},
        BlendCase{"zero", D3DBLEND_ZERO, D3DBLEND_ONE, 0xFF123456, 0xFFFFFFFF, 0xFF123456},
        BlendCase{"modulate", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0xFF808080, 0xFF80FF00, 0xFF408000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, DepthTestKeepsNearerQuad)
{
    struct Case
    {
        DWORD zenable, zwrite, zfunc, expected;
    };
    // Red at depth 0.3 first, then green at 0.7.
    const Case cases[] = {{TRUE, TRUE, D3DCMP_LESSEQUAL, 0xFFFF0000},
                          {TRUE, TRUE, D3DCMP_GREATER, 0xFF000000}, // nothing beats the cleared 1.0
                          {FALSE, TRUE, D3DCMP_LESSEQUAL, 0xFF00FF00},
                          {TRUE, FALSE, D3DCMP_LESSEQUAL, 0xFF00FF00}};
    for (const Case& c : cases)
    {
        ClearTo(0xFF000000);
        m_Device->SetRenderState(D3DRS_ZENABLE, c.zenable);
        m_Device->SetRenderState(D3DRS_ZWRITEENABLE, c.zwrite);
        m_Device->SetRenderState(D3DRS_ZFUNC, c.zfunc);
        DrawQuad(m_Device, 0, 0, 64, 64, 0xFFFF0000, 0.3f);
        DrawQuad(m_Device, 0, 0, 64, 64, 0xFF00FF00, 0.7f);
        EXPECT_EQ(Read(20, 20), c.expected)
            << "zenable " << c.zenable << " zwrite " << c.zwrite << " zfunc " << c.zfunc;
    }
}

TEST_F(DrawingTest, DepthClearsHoldWhateverTheLastFrameLeft)
{
    // The device may put off a whole-buffer depth clear while no depth test
    // could tell; every case here leaves depths in the buffer a frame
    // earlier that would change the outcome had the clear been skipped.
    struct Case
    {
        const char* name;
        float leftZ;     // the quad the last frame left behind (both corners)
        float leftSlope; // added to its bottom corners' depth
        float clearZ;
        DWORD zfunc;
        float z;
        DWORD expected;
    };
    const Case cases[] = {
        {"farther than what was left", 0.2f, 0.0f, 1.0f, D3DCMP_LESSEQUAL, 0.5f, 0xFF00FF00},
        {"as near as what was left", 0.0f, 0.0f, 1.0f, D3DCMP_LESSEQUAL, 0.0f, 0xFF00FF00},
        {"equal to what was left", 0.5f, 0.0f, 1.0f, D3DCMP_EQUAL, 0.5f, 0xFF000000},
        {"greater, cleared to 0", 0.8f, 0.0f, 0.0f, D3DCMP_GREATER, 0.5f, 0xFF00FF00},
        {"less, one step nearer", 0.5f, 0.0f, 1.0f, D3DCMP_LESS, 0.5f, 0xFF00FF00},
        {"on a sloped leftover", 0.2f, 0.4f, 1.0f, D3DCMP_LESSEQUAL, 0.6f, 0xFF00FF00},
    };
    for (const Case& c : cases)
    {
        // A reset buffer holds nothing known: its first clear is carried out.
        ASSERT_EQ(m_Device->Reset(&m_Headless.Parameters()), D3D_OK);
        m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        ClearTo(0xFF000000);
        ScreenVertex left[6];
        Quad(left, 0, 0, 64, 64, 0xFFFF0000, c.leftZ);
        left[2].z = left[3].z = left[4].z = c.leftZ + c.leftSlope;
        m_Device->SetFVF(kScreenFvf);
        ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, left, sizeof(ScreenVertex)), D3D_OK);
        ASSERT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, c.clearZ, 0);
        m_Device->SetRenderState(D3DRS_ZFUNC, c.zfunc);
        DrawQuad(m_Device, 0, 0, 64, 64, 0xFF00FF00, c.z);
        EXPECT_EQ(Read(20, 50), c.expected) << c.name;
    }
    m_Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
}

TEST_F(DrawingTest, PartialDepthClearLandsOnTheWaitingWholeOne)
{
    // A whole clear to 1.0 the device puts off, then the left half cleared
    // to 0.0: the left half must keep 0.0, the right half 1.0.
    ClearTo(0xFF000000);
    DrawQuad(m_Device, 0, 0, 64, 64, 0xFFFF0000, 0.5f);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    const D3DRECT leftHalf{0, 0, 32, 64};
    m_Device->Clear(1, &leftHalf, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
    DrawQuad(m_Device, 0, 0, 64, 64, 0xFF00FF00, 0.5f);
    EXPECT_EQ(Read(10, 10), 0xFF000000u);
    EXPECT_EQ(Read(50, 10), 0xFF00FF00u);
}

TEST_F(DrawingTest, SelectArg2PassesVertexColourWhereModulateMultiplies)
{
    IDirect3DTexture9* grey = MakeTexture(m_Device, 4, 4, D3DFMT_A8R8G8B8, {0x80, 0x80, 0x80, 0xFF});
    ASSERT_NE(grey, nullptr);
    m_Device->SetTexture(0, grey);
    ClearTo(0xFF000000);
    DrawQuad(m_Device, 0, 0, 64, 64, 0xFFFF4000);
    EXPECT_TRUE(ColourNear(Read(5, 5), 0xFF802000)) << Hex(Read(5, 5));

    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    DrawQuad(m_Device, 0, 0, 64, 64, 0xFFFF4000);
    EXPECT_EQ(Read(5, 5), 0xFFFF4000u);

    // Without a texture, MODULATE shows the vertex colour as it is.
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_Device->SetTexture(0, nullptr);
    DrawQuad(m_Device, 0, 0, 64, 64, 0xFF2080C0);
    EXPECT_EQ(Read(5, 5), 0xFF2080C0u);
    grey->Release();
}

struct FormatCase
{
    const char* name;
    D3DFORMAT format;
    std::vector<unsigned char> texel;
    DWORD colour; // sampled colour, alpha shown separately
    BYTE alpha;
};

class FormatTest : public D3D9Test, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(FormatTest, LockedTexelsSampleAsDirect3DDecodesThem)
{
    const FormatCase& c = GetParam();
    IDirect3DTexture9* texture = MakeTexture(m_Device, 5, 3, c.format, c.texel);
    ASSERT_NE(texture, nullptr);
    m_Device->SetTexture(0, texture);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    ClearTo(0xFF000000);
    DrawQuad(m_Device, 0, 0, 64, 64, 0xFFFFFFFF);
    const DWORD colour = Read(30, 30) & 0x00FFFFFF;
    EXPECT_TRUE(ColourNear(colour, c.colour, 3)) << Hex(colour) << " expected " << Hex(c.colour);
    // The texel's alpha, replicated into the colour channels.
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
    DrawQuad(m_Device, 0, 0, 64, 64, 0xFFFFFFFF);
    const DWORD alpha = Read(30, 30) & 0xFF;
    EXPECT_NEAR(static_cast<int>(alpha), c.alpha, 3);
    m_Device->SetTexture(0, nullptr);
    texture->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatTest,
    ::testing::Values(FormatCase{"A8R8G8B8", D3DFMT_A8R8G8B8, {0x40, 0x80, 0xFF, 0x80}, 0xFF8040, 0x80},
                      FormatCase{"X8R8G8B8", D3DFMT_X8R8G8B8, {0x33, 0x22, 0x11, 0x00}, 0x112233, 0xFF},
                      FormatCase{"L8", D3DFMT_L8, {0x7F}, 0x7F7F7F, 0xFF},
                      // 0x8F4C: alpha 8, red F, green 4, blue C
                      FormatCase{"A4R4G4B4", D3DFMT_A4R4G4B4, {0x4C, 0x8F}, 0xFF44CC, 0x88},
                      // 0x7C1F: alpha 0, red 31, green 0, blue 31
                      FormatCase{"A1R5G5B5", D3DFMT_A1R5G5B5, {0x1F, 0x7C}, 0xFF00FF, 0x00},
                      // 0x07E0: green 63
                      FormatCase{"R5G6B5", D3DFMT_R5G6B5, {0xE0, 0x07}, 0x00FF00, 0xFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, Dxt1BlockDecodesToItsEndpointColours)
{
    // One 4 x 4 block: colour 0 pure red (0xF800), colour 1 pure blue
    // (0x001F); the top two rows pick colour 0, the bottom two colour 1.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 8);
    const unsigned char block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x55, 0x55};
    std::memcpy(locked.pBits, block, 8);
    texture->UnlockRect(0);
    m_Device->SetTexture(0, texture);
    ClearTo(0xFF000000);
    DrawQuad(m_Device, -0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    m_Headless.ReadBackBuffer();
    EXPECT_EQ(m_Headless.Pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(m_Headless.Pixel(10, 50), 0xFF0000FFu);
    m_Device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DrawingTest, PalettisedTextureLooksUpTheCurrentPalette)
{
    std::vector<PALETTEENTRY> palette(256, PALETTEENTRY{0, 0, 0, 255});
    palette[3] = PALETTEENTRY{0x10, 0x80, 0xF0, 255};
    ASSERT_EQ(m_Device->SetPaletteEntries(7, palette.data()), D3D_OK);
    ASSERT_EQ(m_Device->SetCurrentTexturePalette(7), D3D_OK);
    UINT current = 0;
    m_Device->GetCurrentTexturePalette(&current);
    EXPECT_EQ(current, 7u);
    EXPECT_EQ(m_Device->SetCurrentTexturePalette(8), D3DERR_INVALIDCALL);
    IDirect3DTexture9* texture = MakeTexture(m_Device, 4, 4, D3DFMT_P8, {3});
    ASSERT_NE(texture, nullptr);
    m_Device->SetTexture(0, texture);
    ClearTo(0xFF000000);
    DrawQuad(m_Device, 0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ(Read(30, 30), 0xFF1080F0u);
    // Changing the palette's entries changes the picture.
    palette[3] = PALETTEENTRY{0xFF, 0, 0, 255};
    m_Device->SetPaletteEntries(7, palette.data());
    DrawQuad(m_Device, 0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ(Read(30, 30), 0xFFFF0000u);
    m_Device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DrawingTest, PointSpritesCoverTheirSizeWithTheWholeTexture)
{
    // Left half red, right half green: a sprite shows the texture once.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    static_cast<DWORD*>(locked.pBits)[0] = 0xFFFF0000;
    static_cast<DWORD*>(locked.pBits)[1] = 0xFF00FF00;
    texture->UnlockRect(0);
    m_Device->SetTexture(0, texture);
    m_Device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    const float size = 8.0f;
    m_Device->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(size));
    ClearTo(0xFF000000);
    const ScreenVertex point{20, 20, 0, 1, 0xFFFFFFFF, 0, 0};
    m_Device->SetFVF(kScreenFvf);
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    m_Headless.ReadBackBuffer();
    EXPECT_EQ(m_Headless.Pixel(17, 20), 0xFFFF0000u);
    EXPECT_EQ(m_Headless.Pixel(22, 20), 0xFF00FF00u);
    EXPECT_EQ(m_Headless.Pixel(20, 12), 0xFF000000u);
    EXPECT_EQ(m_Headless.Pixel(28, 20), 0xFF000000u);
    m_Device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DrawingTest, LineStripFromMemoryUsesVertexColour)
{
    // The sprite manager's lines: SELECTARG2 on a stage with a texture bound.
    IDirect3DTexture9* texture = MakeTexture(m_Device, 1, 1, D3DFMT_A8R8G8B8, {0, 0, 0, 0});
    m_Device->SetTexture(0, texture);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    ClearTo(0xFF000000);
    const ScreenVertex line[3] = {
        {5, 10, 0, 1, 0xFFFFFF00, 0, 0}, {50, 10, 0, 1, 0xFFFFFF00, 0, 0}, {50, 40, 0, 1, 0xFFFFFF00, 0, 0}};
    m_Device->SetFVF(kScreenFvf);
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_LINESTRIP, 2, line, sizeof(ScreenVertex)), D3D_OK);
    m_Headless.ReadBackBuffer();
    EXPECT_EQ(m_Headless.Pixel(30, 10), 0xFFFFFF00u);
    EXPECT_EQ(m_Headless.Pixel(50, 25), 0xFFFFFF00u);
    EXPECT_EQ(m_Headless.Pixel(30, 25), 0xFF000000u);
    m_Device->SetTexture(0, nullptr);
    texture->Release();
}

} // namespace
} // namespace zet_test

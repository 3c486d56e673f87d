// Emitters drawn as point sprites on a headless device and read back at
// probe pixels: size and position, the texture across a sprite, normal
// against additive blending, fading, chunked drawing, the device state kept
// around a draw, and drawing on after a device reset.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/particles/particlesystemmanager.h"
#include "support/headlessdevice.h"
#include "support/pngfile.h"
#include "support/tempfolder.h"

namespace zet_test
{
namespace
{

// ARGB colours used to clear the back buffer, to fill textures and to compare probed pixels.
constexpr DWORD kBlack = 0xFF000000u;
constexpr DWORD kWhite = 0xFFFFFFFFu;

// Collects what the manager logs.
class RecordingLog : public IZetTextLog
{
public:
    void WriteText(const wchar_t* text) override { m_Text += text; }
    std::wstring m_Text;
};

class ParticleDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If there is no device, the test stops here and reports why.
        ASSERT_TRUE(m_Headless.Ok()) << m_Headless.Error();
        IDirect3DDevice9* device = m_Headless.Device();
        // World units are pixels: x right, y down, depth 0 to 1.
        D3DXMATRIX identity, projection;
        D3DXMatrixIdentity(&identity);
        // Top 0 and bottom 64 are given in that order, so y grows downward, and depth is mapped
        // from 0 to 1.
        D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, 64.0f, 64.0f, 0.0f, 0.0f, 1.0f);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        // The blend factors the graphics device leaves for sprites.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // A 4 by 4 opaque white texture, the default one for StillEmitter.
        WritePng("white.png", 4, 4, [](int, int) { return kWhite; });
        m_Manager.SetDevice(device);
        m_Manager.SetLog(&m_Log);
    }

    // An initialised emitter that releases still particles where it is put,
    // one per update, living long.
    int StillEmitter(const char* texture = "white.png", int maxParticles = 1000)
    {
        const int e = m_Manager.CreateEmitter();
        // With no spread and no air drag, every particle stays exactly where it was released.
        m_Manager.SetVelocitySpread(e, 0.0f);
        m_Manager.SetAirDrag(e, false);
        m_Manager.SetReleaseInterval(e, 0.0f);
        m_Manager.SetMaxParticles(e, maxParticles);
        // A lifetime of 100 lets particles outlive all the updates any test makes.
        m_Manager.SetLifetime(e, 100.0f);
        m_Manager.SetTextureFile(e, texture);
        // InitEmitter loads the texture file, and it returns S_OK only if that file loads.
        EXPECT_EQ(m_Manager.InitEmitter(e), S_OK);
        return e;
    }
    void Put(int e, float x, float y)
    {
        // Depth 0.5 lies inside the projection's depth range of 0 to 1.
        m_Manager.SetEmitPosition(e, ZetVector(x, y, 0.5f));
        // A short update releases one particle at the emit position.
        ASSERT_EQ(m_Manager.UpdateEmitter(e, 0.01f), S_OK);
    }
    void Clear(DWORD colour = kBlack)
    {
        // The depth buffer is also reset to 1, so each draw starts with no depth left over from an
        // earlier draw.
        m_Headless.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
    }
    DWORD RenderState(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        m_Headless.Device()->GetRenderState(state, &value);
        return value;
    }

    TempFolder m_Folder;
    HeadlessDevice m_Headless;
    RecordingLog m_Log;
    CParticleSystemManager m_Manager;
};

TEST_F(ParticleDrawing, ASpriteCoversItsPointSizeAroundItsPosition)
{
    const int e = StillEmitter();
    m_Manager.SetPointSize(e, 6.0f);
    // The maximum point size is 64, which is above every size the tests set.
    EXPECT_EQ(m_Manager.GetMaxPointSize(e), 64.0f);
    Put(e, 20.0f, 20.0f);
    Clear();
    ASSERT_EQ(m_Manager.RenderEmitter(e, false, false), S_OK);
    m_Headless.ReadBackBuffer();
    // Pixel centres from 17 to 22 lie inside 20 - 3 .. 20 + 3.
    for (UINT i : {17u, 22u})
    {
        EXPECT_EQ(m_Headless.Pixel(i, 20), kWhite) << "x " << i;
        EXPECT_EQ(m_Headless.Pixel(20, i), kWhite) << "y " << i;
    }
    // Pixels 16 and 23 lie just outside the sprite's span of 17 to 23.
    for (UINT i : {16u, 23u})
    {
        EXPECT_EQ(m_Headless.Pixel(i, 20), kBlack) << "x " << i;
        EXPECT_EQ(m_Headless.Pixel(20, i), kBlack) << "y " << i;
    }
}

TEST_F(ParticleDrawing, TheWholeTextureSpansTheSpriteTopLeftFirst)
{
    WritePng("quadrants.png", 8, 8,
             [](int x, int y)
             {
                 // Four 4 by 4 quarters: red top-left, green top-right, blue bottom-left, yellow
                 // bottom-right.
                 if (y < 4)
                     return x < 4 ? 0xFFFF0000u : 0xFF00FF00u;
                 return x < 4 ? 0xFF0000FFu : 0xFFFFFF00u;
             });
    const int e = StillEmitter("quadrants.png");
    m_Manager.SetPointSize(e, 16.0f);
    Put(e, 32.0f, 32.0f);
    Clear();
    ASSERT_EQ(m_Manager.RenderEmitter(e, false, false), S_OK);
    m_Headless.ReadBackBuffer();
    // A 16-pixel sprite at 32 covers 24 to 40. The probes at 26 and 37 fall into one quarter each,
    // which shows the texture's top-left lands at the sprite's top-left.
    EXPECT_EQ(m_Headless.Pixel(26, 26), 0xFFFF0000u);
    EXPECT_EQ(m_Headless.Pixel(37, 26), 0xFF00FF00u);
    EXPECT_EQ(m_Headless.Pixel(26, 37), 0xFF0000FFu);
    EXPECT_EQ(m_Headless.Pixel(37, 37), 0xFFFFFF00u);
}

TEST_F(ParticleDrawing, AdditiveBlendingAddsWhereNormalBlendingMixes)
{
    // Every texel of this texture has alpha 0x80, about one half.
    WritePng("half.png", 4, 4, [](int, int) { return 0x80FFFFFFu; });
    const int e = StillEmitter("half.png");
    m_Manager.SetPointSize(e, 8.0f);
    m_Manager.SetColor(e, 1.0f, 0.0f, 0.0f, 1.0f);
    Put(e, 20.0f, 20.0f);

    Clear(0xFF000080u);
    ASSERT_EQ(m_Manager.RenderEmitter(e, false, false), S_OK);
    m_Headless.ReadBackBuffer();
    // Normal blending mixes the two colours by half. Red 0xFF becomes about 0x80 and the
    // background's blue 0x80 becomes 0x40, each checked within 2.
    EXPECT_TRUE(ColourNear(m_Headless.Pixel(20, 20), 0xFF800040u, 2)) << std::hex << m_Headless.Pixel(20, 20);

    Clear(0xFF000080u);
    ASSERT_EQ(m_Manager.RenderEmitter(e, false, true), S_OK);
    m_Headless.ReadBackBuffer();
    // Additive blending keeps the background's blue at 0x80 and brings red up to full 0xFF.
    EXPECT_TRUE(ColourNear(m_Headless.Pixel(20, 20), 0xFFFF0080u, 2)) << std::hex << m_Headless.Pixel(20, 20);
    // The point 30,20 is outside the sprite's 16 to 24 span, so it keeps the clear colour.
    EXPECT_EQ(m_Headless.Pixel(30, 20), 0xFF000080u);
}

TEST_F(ParticleDrawing, TheDeviceStateIsAsBeforeAfterADraw)
{
    const int e = StillEmitter();
    m_Manager.SetPointSize(e, 5.0f);
    Put(e, 10.0f, 10.0f);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 3.0f, 4.0f, 0.0f);
    // A world transform is set before the draws, and each draw must leave it exactly as it was.
    m_Headless.Device()->SetTransform(D3DTS_WORLD, &world);
    for (bool additive : {false, true})
    {
        ASSERT_EQ(m_Manager.RenderEmitter(e, true, additive), S_OK);
        // After each draw, point sprites and alpha blending are off and z writes are on. The blend
        // factors are those set in SetUp, and the point size is 1.0, which is stored as the
        // float's bits and so read back through bit_cast.
        EXPECT_EQ(RenderState(D3DRS_POINTSPRITEENABLE), FALSE);
        EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), FALSE);
        EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), TRUE);
        EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
        EXPECT_EQ(RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
        EXPECT_EQ(RenderState(D3DRS_POINTSIZE), std::bit_cast<DWORD>(1.0f));
        D3DXMATRIX after;
        m_Headless.Device()->GetTransform(D3DTS_WORLD, &after);
        EXPECT_TRUE(after == world);
    }
}

TEST_F(ParticleDrawing, FadedParticlesAtHalfTheirLifeDrawAtHalfIntensity)
{
    const int e = StillEmitter();
    m_Manager.SetPointSize(e, 4.0f);
    // With a lifetime of 1 and room for a single particle, the extra update of 0.5 puts that
    // particle halfway through its life.
    m_Manager.SetLifetime(e, 1.0f);
    m_Manager.SetMaxParticles(e, 1);
    Put(e, 20.0f, 20.0f);
    m_Manager.UpdateEmitter(e, 0.5f);
    Clear();
    // With the second argument true, the half-aged white particle draws at about 0x7F in each
    // channel. With it false, as in the draw below, it draws at full white.
    ASSERT_EQ(m_Manager.RenderEmitter(e, true, true), S_OK);
    m_Headless.ReadBackBuffer();
    EXPECT_TRUE(ColourNear(m_Headless.Pixel(20, 20), 0xFF7F7F7Fu, 2)) << std::hex << m_Headless.Pixel(20, 20);
    Clear();
    ASSERT_EQ(m_Manager.RenderEmitter(e, false, true), S_OK);
    m_Headless.ReadBackBuffer();
    EXPECT_EQ(m_Headless.Pixel(20, 20), kWhite);
}

// Counts the white pixels of the whole back buffer.
int CountWhite(HeadlessDevice& headless)
{
    // Takes the pixels that ReadBackBuffer returns and counts them all, rather than probing single
    // pixels with Pixel.
    const std::vector<DWORD> pixels = headless.ReadBackBuffer();
    int count = 0;
    for (DWORD p : pixels)
        count += p == kWhite ? 1 : 0;
    return count;
}

TEST_F(ParticleDrawing, ManyParticlesAreDrawnInChunksAroundTheRing)
{
    // 600 one-pixel particles on a grid: chunks of 512 and 88 vertices.
    const int e = StillEmitter();
    // The grid has 30 columns and 20 rows at steps of 2 pixels, covering x 2 to 60 and y 2 to 40,
    // so no two particles share a pixel.
    for (int i = 0; i < 600; ++i)
        Put(e, static_cast<float>(2 + (i % 30) * 2), static_cast<float>(2 + (i / 30) * 2));
    ASSERT_EQ(m_Manager.GetActiveCount(e), 600);
    const CParticleEmitter& emitter = *m_Manager.GetEmitter(e);
    ASSERT_EQ(emitter.GetVertexBufferOffset(), 0u);
    // Each frame's chunks start one chunk on from the last: 512 and 1024,
    // then 1536 and 0 (the wrap discards), then 512 and 1024 again.
    const UINT lastChunk[] = {1024, 0, 1024};
    for (UINT expected : lastChunk)
    {
        Clear();
        ASSERT_EQ(m_Manager.RenderEmitter(e, false, false), S_OK);
        // Each frame draws all 600 particles, including the frame whose chunks wrap around the
        // ring.
        EXPECT_EQ(CountWhite(m_Headless), 600);
        EXPECT_EQ(emitter.GetVertexBufferOffset(), expected);
    }
}

TEST_F(ParticleDrawing, EmittersDrawOnAfterTheDeviceIsReset)
{
    const int e = StillEmitter();
    m_Manager.SetPointSize(e, 4.0f);
    Put(e, 20.0f, 20.0f);
    ASSERT_EQ(m_Manager.RenderEmitter(e, false, false), S_OK);

    // A reset fails while a default-pool buffer lives; the lost hook drops them.
    m_Manager.OnLostDevice();
    // The lost-device hook frees the state blocks and the emitter's vertex buffer, and the reset
    // hook creates the state blocks again.
    EXPECT_FALSE(m_Manager.HasStateBlocks());
    EXPECT_EQ(m_Manager.GetEmitter(e)->GetVertexBuffer(), nullptr);
    ASSERT_EQ(m_Headless.Device()->Reset(&m_Headless.Parameters()), D3D_OK);
    ASSERT_EQ(m_Manager.OnResetDevice(), S_OK);
    EXPECT_TRUE(m_Manager.HasStateBlocks());
    SetUp(); // the reset put the device's transforms back to their defaults

    Clear();
    ASSERT_EQ(m_Manager.RenderEmitter(e, false, false), S_OK);
    m_Headless.ReadBackBuffer();
    EXPECT_EQ(m_Headless.Pixel(20, 20), kWhite);
    // After the reset, one draw leaves the offset at 512, the same value as the first draw on a
    // fresh ring.
    EXPECT_EQ(m_Manager.GetEmitter(e)->GetVertexBufferOffset(), 512u) << "a fresh ring";
}

TEST_F(ParticleDrawing, RenderAllDrawsEveryEmitterAndLogsALastingFailureOnce)
{
    const int drawn = StillEmitter();
    m_Manager.SetPointSize(drawn, 4.0f);
    Put(drawn, 20.0f, 20.0f);
    const int never = m_Manager.CreateEmitter(); // never initialised: it cannot draw
    m_Manager.SetEnabled(never, true);
    Clear();
    // RenderAll still returns 0 even though emitter 1 cannot draw. Its failure is logged with its
    // position, and only once across both calls.
    EXPECT_EQ(m_Manager.RenderAll(false, false), 0);
    EXPECT_EQ(m_Manager.RenderAll(false, false), 0);
    m_Headless.ReadBackBuffer();
    EXPECT_EQ(m_Headless.Pixel(20, 20), kWhite);
    EXPECT_EQ(m_Log.m_Text, L" CParticleSystemManager::RenderAll() failed in Pos 1\n");
    // Drawing the uninitialised emitter on its own returns D3DERR_INVALIDCALL.
    EXPECT_EQ(m_Manager.RenderEmitter(never, false, false), D3DERR_INVALIDCALL);
}

TEST_F(ParticleDrawing, AMissingTextureFailsInitialisation)
{
    const int e = m_Manager.CreateEmitter();
    m_Manager.SetTextureFile(e, "no such file.png");
    // A texture file that does not exist makes InitEmitter return E_FAIL.
    EXPECT_EQ(m_Manager.InitEmitter(e), E_FAIL);
    // Loading again once the file is there succeeds on the same emitter.
    m_Manager.SetTextureFile(e, "white.png");
    EXPECT_EQ(m_Manager.InitEmitter(e), S_OK);
    // After the second InitEmitter, the emitter holds a texture.
    EXPECT_NE(m_Manager.GetEmitter(e)->GetTexture(), nullptr);
}

} // namespace
} // namespace zet_test

// The device itself: caps, status codes, state blocks, reset and loss, and
// programs in the shader blob format.
#include "d3d9testutil.h"

#include "d3d9/shaderblob.h"
#include "win32/windows.h"

#include <bit>

namespace zet_test
{
namespace
{

using DeviceTest = D3D9Test;

// Pins status codes and flag combinations to fixed numbers, so code that passes or compares raw
// values keeps matching the headers.
TEST(D3D9Values, StatusCodesHaveTheirDirect3DValues)
{
    EXPECT_EQ(static_cast<DWORD>(D3DERR_INVALIDCALL), 0x8876086Cu);
    EXPECT_EQ(static_cast<DWORD>(D3DERR_DEVICELOST), 0x88760868u);
    EXPECT_EQ(static_cast<DWORD>(D3DERR_DEVICENOTRESET), 0x88760869u);
    EXPECT_EQ(static_cast<DWORD>(D3DERR_NOTAVAILABLE), 0x8876086Au);
    EXPECT_EQ(static_cast<DWORD>(D3DERR_OUTOFVIDEOMEMORY), 0x8876017Cu);
    EXPECT_EQ(static_cast<DWORD>(E_OUTOFMEMORY), 0x8007000Eu);
    // The screen-vertex FVF that ScreenVertex and kScreenFvf use.
    EXPECT_EQ(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 0x144u);
    EXPECT_EQ(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 520u);
}

TEST_F(DeviceTest, CapsAndFormatsPassTheEnginesDeviceCheck)
{
    D3DCAPS9 caps{};
    ASSERT_EQ(m_Device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_GE(caps.VertexShaderVersion, D3DVS_VERSION(1, 1));
    EXPECT_GE(caps.PixelShaderVersion, D3DPS_VERSION(1, 1));
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_TRUE(caps.FVFCaps & D3DFVFCAPS_PSIZE);
    EXPECT_GE(caps.MaxPointSize, 64.0f);
    IDirect3D9* d3d = m_Headless.Direct3D();
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                     D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                     D3DFMT_X8R8G8B8),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5),
              D3D_OK);
    // L8 is refused for post-shader blending while X8R8G8B8 is accepted above, so callers querying
    // this usage can tell the two apart.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                     D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE, D3DFMT_L8),
              D3DERR_NOTAVAILABLE);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_GT(mode.Width, 0u);
}

TEST_F(DeviceTest, ReferenceCountsFollowComRules)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    // A new texture holds one reference; AddRef returns the new count, 2.
    EXPECT_EQ(texture->AddRef(), 2u);
    IDirect3DBaseTexture9* base = nullptr;
    // A successful QueryInterface adds one more, making 3.
    ASSERT_EQ(texture->QueryInterface(IID_IDirect3DBaseTexture9, reinterpret_cast<void**>(&base)), S_OK);
    // This Release brings the count back to 2, one each for texture and base.
    EXPECT_EQ(texture->Release(), 2u);
    void* nothing = nullptr;
    // A failed query hands out nothing and leaves the count alone.
    EXPECT_EQ(texture->QueryInterface(IID_IDirect3DVertexBuffer9, &nothing), E_NOINTERFACE);
    IDirect3DDevice9* owner = nullptr;
    // GetDevice adds a reference to the device, which is released straight after the comparison.
    ASSERT_EQ(texture->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, m_Device);
    owner->Release();
    base->Release();
    // base's Release brought the count to 1, so this last Release reaches 0 and frees the texture.
    EXPECT_EQ(texture->Release(), 0u);
}

// Returns 0 when GetRenderState fails, since value starts at 0.
DWORD Get(IDirect3DDevice9* device, D3DRENDERSTATETYPE state)
{
    DWORD value = 0;
    device->GetRenderState(state, &value);
    return value;
}

TEST_F(DeviceTest, RecordedBlockHoldsOnlyItsStatesAndLeavesTheDeviceAlone)
{
    // The particle manager's pattern: record a block, save everything,
    // apply the block, draw, restore everything.
    ASSERT_EQ(m_Device->BeginStateBlock(), D3D_OK);
    // Between BeginStateBlock and EndStateBlock these Set calls are only recorded; the checks
    // after EndStateBlock show the device kept its defaults.
    m_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    m_Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    IDirect3DStateBlock9* additive = nullptr;
    ASSERT_EQ(m_Device->EndStateBlock(&additive), D3D_OK);
    EXPECT_EQ(Get(m_Device, D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE)) << "recording changed the device";
    EXPECT_EQ(Get(m_Device, D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));

    // Set after recording, so it is in the device and in saved, but not in additive.
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    IDirect3DStateBlock9* saved = nullptr;
    // D3DSBT_ALL captures every state, including CULLMODE CW and the default mip filter, for the
    // restore below.
    ASSERT_EQ(m_Device->CreateStateBlock(D3DSBT_ALL, &saved), D3D_OK);

    ASSERT_EQ(additive->Apply(), D3D_OK);
    EXPECT_EQ(Get(m_Device, D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(Get(m_Device, D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(Get(m_Device, D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW)) << "not in the block";
    DWORD mip = 0;
    m_Device->GetSamplerState(0, D3DSAMP_MIPFILTER, &mip);
    EXPECT_EQ(mip, static_cast<DWORD>(D3DTEXF_LINEAR));

    // Additive blending shows in pixels while the block is applied.
    ClearTo(0xFF202020);
    // CULLMODE is still CW, which would drop DrawQuad's clockwise triangles, so culling is turned
    // off for this draw.
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    DrawQuad(m_Device, 0, 0, 64, 64, 0xFF101010);
    // With SRCBLEND and DESTBLEND both ONE, the quad adds to the clear: 0x20 + 0x10 = 0x30 per
    // channel.
    EXPECT_TRUE(ColourNear(Read(10, 10), 0xFF303030)) << Hex(Read(10, 10));

    // Restoring brings back every captured state, including CULLMODE CW over the NONE set for the
    // draw.
    ASSERT_EQ(saved->Apply(), D3D_OK);
    EXPECT_EQ(Get(m_Device, D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(Get(m_Device, D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(Get(m_Device, D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
    m_Device->GetSamplerState(0, D3DSAMP_MIPFILTER, &mip);
    EXPECT_EQ(mip, static_cast<DWORD>(D3DTEXF_NONE));

    // Capture refreshes only the recorded states.
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    ASSERT_EQ(additive->Capture(), D3D_OK);
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    m_Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    // Apply then sets SRCBLEND back to SRCALPHA and leaves FILLMODE at SOLID.
    additive->Apply();
    EXPECT_EQ(Get(m_Device, D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(Get(m_Device, D3DRS_FILLMODE), static_cast<DWORD>(D3DFILL_SOLID));

    // EndStateBlock without a matching BeginStateBlock is refused.
    EXPECT_EQ(m_Device->EndStateBlock(&saved), D3DERR_INVALIDCALL) << "not recording";
    additive->Release();
    saved->Release();
}

TEST_F(DeviceTest, AppliedBlockReachesTheNextDraw)
{
    // The sprite's pattern: save everything, change the texture, a stage
    // operation and a sampler state, draw, apply the saved block, draw
    // again. Red | blue across the quad: pixel 31 lies just left of the
    // middle, red when point-sampled, a mix when filtered.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // A single row has no pitch to step over, so the two texels are written by index.
    static_cast<DWORD*>(locked.pBits)[0] = 0xFFFF0000;
    static_cast<DWORD*>(locked.pBits)[1] = 0xFF0000FF;
    texture->UnlockRect(0);
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_Device->SetTexture(0, texture);
    // Point magnification, the bound texture and CULLMODE NONE are all captured in saved.
    m_Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    IDirect3DStateBlock9* saved = nullptr;
    ASSERT_EQ(m_Device->CreateStateBlock(D3DSBT_ALL, &saved), D3D_OK);

    m_Device->SetTexture(0, nullptr);
    // With no texture, SELECTARG2 shows the vertex colour, so the quad comes out green.
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    ClearTo(0xFF000000);
    // Edges at -0.5 line texels up with pixel centres at integers: pixel 31 gets u = 31.5 / 64 =
    // 0.492, texel coordinate 0.984, which point sampling takes from texel 0, red, while linear
    // filtering weights it about 52% red and 48% blue.
    DrawQuad(m_Device, -0.5f, -0.5f, 63.5f, 63.5f, 0xFF00FF00);
    EXPECT_EQ(Read(31, 10), 0xFF00FF00u);

    // Two rounds show a block still works after one Apply; each must rebind the texture and
    // restore the default stage operation and point filtering, so white times red gives red.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ(saved->Apply(), D3D_OK);
        DrawQuad(m_Device, -0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
        EXPECT_EQ(Read(31, 10), 0xFFFF0000u) << "round " << round;
    }
    // Set outside the block, so only the Apply below undoes it.
    m_Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    DrawQuad(m_Device, -0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    const DWORD mixed = Read(31, 10);
    // Blue (the low byte) and red both above 0x40 show that filtering mixed the two texels.
    EXPECT_TRUE((mixed & 0xFF) > 0x40 && ((mixed >> 16) & 0xFF) > 0x40) << Hex(mixed);
    ASSERT_EQ(saved->Apply(), D3D_OK);
    DrawQuad(m_Device, -0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    EXPECT_EQ(Read(31, 10), 0xFFFF0000u) << "point sampling again";

    // Unbound first so the texture is not left bound when the test releases it.
    m_Device->SetTexture(0, nullptr);
    saved->Release();
    texture->Release();
}

TEST_F(DeviceTest, StateBlockForgetsAReleasedTexture)
{
    IDirect3DTexture9* texture = MakeTexture(m_Device, 1, 1, D3DFMT_A8R8G8B8, {0, 0, 0, 0});
    m_Device->SetTexture(0, texture);
    IDirect3DStateBlock9* saved = nullptr;
    ASSERT_EQ(m_Device->CreateStateBlock(D3DSBT_ALL, &saved), D3D_OK);
    m_Device->SetTexture(0, nullptr);
    // The device no longer binds it and the test drops its own reference, leaving only what saved
    // holds.
    texture->Release();
    saved->Apply();
    IDirect3DBaseTexture9* bound = nullptr;
    // Apply must not bring the released texture back; bound stays null, so there is nothing to
    // Release.
    m_Device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    saved->Release();
}

TEST_F(DeviceTest, ResetNeedsDefaultPoolResourcesGoneAndRestoresDefaults)
{
    IDirect3DVertexBuffer9* dynamic = nullptr;
    // A DEFAULT-pool buffer must be released before Reset can succeed.
    ASSERT_EQ(m_Device->CreateVertexBuffer(256, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                           &dynamic, nullptr),
              D3D_OK);
    // A non-default state, so the test can show that Reset puts CULLMODE back to CCW.
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    D3DPRESENT_PARAMETERS parameters = m_Headless.Parameters();
    parameters.BackBufferWidth = 48;
    parameters.BackBufferHeight = 32;
    // Refused while dynamic is alive, and the failed Reset leaves the device waiting for a
    // successful one.
    EXPECT_EQ(m_Device->Reset(&parameters), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    dynamic->Release();
    ASSERT_EQ(m_Device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(Get(m_Device, D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 48u);
    EXPECT_EQ(desc.Height, 32u);
    // The back buffer locks for reading, as screenshots do.
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Index 47 is the last pixel of the first row of the 48-wide buffer, which the clear fills.
    EXPECT_EQ(static_cast<const DWORD*>(locked.pBits)[47], 0xFF123456u);
    back->UnlockRect();
    back->Release();
    D3DVIEWPORT9 viewport{};
    m_Device->GetViewport(&viewport);
    // The viewport follows the new back buffer width.
    EXPECT_EQ(viewport.Width, 48u);
}

TEST_F(DeviceTest, ScenesAndPresent)
{
    // EndScene without BeginScene and a nested BeginScene are both refused.
    EXPECT_EQ(m_Device->EndScene(), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_Device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_Device->BeginScene(), D3DERR_INVALIDCALL);
    ClearTo(0xFF00FF00);
    ASSERT_EQ(m_Device->EndScene(), D3D_OK);
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Only acceptance is checked, not any effect.
    EXPECT_EQ(m_Device->SetDialogBoxMode(TRUE), D3D_OK);
}

TEST(D3D9BackBuffer, WindowAndOffscreenBackBuffersDrawAlike)
{
    // Without a depth buffer the device draws straight into the window; with
    // D3DSWAPEFFECT_COPY it keeps its own buffer, which outlives Present.
    HeadlessDevice headless(64, 64, false);
    ASSERT_TRUE(headless.Ok()) << headless.Error();
    IDirect3DDevice9* device = headless.Device();
    for (D3DSWAPEFFECT effect : {D3DSWAPEFFECT_DISCARD, D3DSWAPEFFECT_COPY})
    {
        D3DPRESENT_PARAMETERS parameters = headless.Parameters();
        parameters.SwapEffect = effect;
        // Reset for each swap effect; it also puts render states back to their defaults, so
        // lighting is turned off again.
        ASSERT_EQ(device->Reset(&parameters), D3D_OK);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL)
            << "no depth buffer";
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // Under the top-left fill rule with pixel centres at integers, this covers pixels 10..41
        // across and 20..35 down; the four reads below test each edge.
        DrawQuad(device, 9.5f, 19.5f, 42.0f, 36.0f, 0xFF3366CC);
        if (effect == D3DSWAPEFFECT_COPY)
        {
            // Only COPY is presented before reading, since its buffer keeps the picture across
            // Present; DISCARD is read straight away.
            ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
        headless.ReadBackBuffer();
        EXPECT_EQ(headless.Pixel(9, 25), 0xFF000000u) << effect;
        EXPECT_EQ(headless.Pixel(10, 20), 0xFF3366CCu) << effect;
        EXPECT_EQ(headless.Pixel(41, 35), 0xFF3366CCu) << effect;
        EXPECT_EQ(headless.Pixel(42, 36), 0xFF000000u) << effect;
    }
}

// A device on a window of the win32 stand-in with the usual D24S8 depth
// buffer: the window's GL surface has that depth and stencil, so a device of
// the window's size draws straight into it. Checked by reading the window's
// own framebuffer (GL framebuffer 0) before any Present.
// A default-pool plain surface whose texel (x, y) is 0xFF, x, y, 0x40, and
// its colour at (x, y).
constexpr DWORD CopyTexel(int x, int y)
{
    // Alpha 0xFF, red x, green y, blue 0x40, so x and y must stay below 256; for example
    // CopyTexel(7, 5) is 0xFF070540.
    return 0xFF000040u | static_cast<DWORD>(x) << 16 | static_cast<DWORD>(y) << 8;
}

// Fills every texel with CopyTexel(x, y), so any copied pixel names where it came from; Pitch / 4
// turns the byte pitch into DWORDs. Returns null when the surface cannot be made.
IDirect3DSurface9* MakeCopySource(IDirect3DDevice9* device, UINT width, UINT height, D3DPOOL pool)
{
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, pool, &surface, nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, 0)))
    {
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                static_cast<DWORD*>(locked.pBits)[y * (locked.Pitch / 4) + x] =
                    CopyTexel(static_cast<int>(x), static_cast<int>(y));
        surface->UnlockRect();
    }
    return surface;
}

class WindowSurfaceTest : public ::testing::Test
{
protected:
    // The window and the back buffer share this size.
    static constexpr UINT kWidth = 64, kHeight = 48;

    void SetUp() override
    {
        // The final 0 keeps any SDL_VIDEODRIVER already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"ZetSurfaceTest";
        // Registering again fails while the class is still registered, so TearDown unregisters it
        // for the next test.
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
        m_Window = CreateWindowExW(0, L"ZetSurfaceTest", L"surface", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Window, nullptr);
        m_Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_Direct3D, nullptr);
        m_Parameters = WindowedParameters(m_Window, kWidth, kHeight, true);
        ASSERT_EQ(m_Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_Window,
                                           D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_Parameters, &m_Device),
                  D3D_OK);
        m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    void TearDown() override
    {
        // SetUp may stop at any ASSERT, so each handle is released only if it was made.
        if (m_Device != nullptr)
            m_Device->Release();
        if (m_Direct3D != nullptr)
            m_Direct3D->Release();
        if (m_Window != nullptr)
            DestroyWindow(m_Window);
        UnregisterClassW(L"ZetSurfaceTest", nullptr);
    }

    // A pixel of the window's own framebuffer, as 0xAARRGGBB, rows top down.
    DWORD WindowPixel(int x, int y, int surfaceHeight)
    {
        using BindFramebuffer = void (*)(unsigned, unsigned);
        using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
        // Both GL functions are looked up through SDL on each call and used as plain function
        // pointers.
        const auto bind = reinterpret_cast<BindFramebuffer>(SDL_GL_GetProcAddress("glBindFramebuffer"));
        const auto read = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
        constexpr unsigned kReadFramebuffer = 0x8CA8, kBgra = 0x80E1, kUnsignedByte = 0x1401;
        unsigned char bgra[4]{};
        // Binding framebuffer 0 for reading targets the window's own surface, not any framebuffer
        // the device made.
        bind(kReadFramebuffer, 0);
        // GL counts rows from the bottom, so y is flipped: y = 10 in a 48-high surface reads GL
        // row 37. BGRA order with unsigned bytes puts blue in bgra[0].
        read(x, surfaceHeight - 1 - y, 1, 1, kBgra, kUnsignedByte, bgra);
        // The alpha GL returns is ignored; the result always carries 0xFF alpha.
        return 0xFF000000u | static_cast<DWORD>(bgra[2]) << 16 | static_cast<DWORD>(bgra[1]) << 8 | bgra[0];
    }

    HWND m_Window = nullptr;
    IDirect3D9* m_Direct3D = nullptr;
    IDirect3DDevice9* m_Device = nullptr;
    D3DPRESENT_PARAMETERS m_Parameters{};
};

TEST_F(WindowSurfaceTest, DeviceOfTheWindowsSizeDrawsStraightIntoIt)
{
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Depth 0.5 for the first quad, nearer than the 0.75 of the second.
    DrawQuad(m_Device, 9.5f, 9.5f, 30.0f, 20.0f, 0xFF3366CC, 0.5f);
    // Behind the first quad: the depth buffer of the window keeps it out.
    DrawQuad(m_Device, 9.5f, 9.5f, 30.0f, 20.0f, 0xFFFF0000, 0.75f);
    // No Present: the pixel is read straight from the window's framebuffer.
    EXPECT_EQ(WindowPixel(15, 15, kHeight), 0xFF3366CCu);
    // Outside both quads the clear colour stays.
    EXPECT_EQ(WindowPixel(40, 30, kHeight), 0xFF000000u);
}

TEST_F(WindowSurfaceTest, StretchRectLandsTheRightWayUpInTheWindow)
{
    IDirect3DSurface9* source = MakeCopySource(m_Device, 8, 6, D3DPOOL_DEFAULT);
    IDirect3DSurface9* back = nullptr;
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    const RECT there{20, 10, 28, 16};
    // The rectangle has the source's size, so nothing is stretched; texels land one for one on
    // pixels 20..27 across and 10..15 down.
    ASSERT_EQ(m_Device->StretchRect(source, nullptr, back, &there, D3DTEXF_NONE), D3D_OK);
    // With the flip in WindowPixel, an upside-down copy would show CopyTexel(0, 5) here instead.
    EXPECT_EQ(WindowPixel(20, 10, kHeight), CopyTexel(0, 0));
    EXPECT_EQ(WindowPixel(27, 15, kHeight), CopyTexel(7, 5));
    // Column 19 lies just left of the rectangle.
    EXPECT_EQ(WindowPixel(19, 10, kHeight), 0xFF000000u);
    back->Release();
    source->Release();
}

TEST_F(WindowSurfaceTest, GrownWindowKeepsTheWholePicture)
{
    // A window grown after it was made: on the offscreen driver its surface
    // keeps the first size, so the device must keep its own buffer; the
    // whole back buffer, beyond the first size too, holds the picture.
    constexpr UINT kGrownWidth = 96, kGrownHeight = 80;
    // The window grows to 96 x 80, and the device is then reset to match.
    ASSERT_TRUE(SetWindowPos(m_Window, nullptr, 0, 0, kGrownWidth, kGrownHeight, SWP_NOMOVE | SWP_NOZORDER));
    m_Parameters.BackBufferWidth = kGrownWidth;
    m_Parameters.BackBufferHeight = kGrownHeight;
    ASSERT_EQ(m_Device->Reset(&m_Parameters), D3D_OK);
    // Reset restored the default states, so lighting is turned off again.
    m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // The quad lies wholly outside the first 64 x 48 size, covering pixels 70..89 across and
    // 60..74 down.
    DrawQuad(m_Device, 69.5f, 59.5f, 90.0f, 75.0f, 0xFF3366CC);
    ASSERT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(m_Device->CreateOffscreenPlainSurface(kGrownWidth, kGrownHeight, D3DFMT_X8R8G8B8,
                                                    D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    // The back buffer is copied to system memory, where it can be locked and read.
    ASSERT_EQ(m_Device->GetRenderTargetData(back, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto pixel = [&](int x, int y)
    { return static_cast<const DWORD*>(locked.pBits)[y * (locked.Pitch / 4) + x] | 0xFF000000u; };
    EXPECT_EQ(pixel(80, 70), 0xFF3366CCu);
    // (60, 50) lies above and to the left of the quad, so it keeps the clear colour.
    EXPECT_EQ(pixel(60, 50), 0xFF000000u);
    copy->UnlockRect();
    copy->Release();
    back->Release();
}

// StretchRect puts a rectangle of a plain surface into the back buffer the
// right way up, at its place, whatever scissor says; rows written later
// reach later copies; a stretched copy repeats texels.
TEST_F(DeviceTest, StretchRectCopiesAPlainSurfaceIntoTheBackBuffer)
{
    IDirect3DSurface9* source = MakeCopySource(m_Device, 8, 6, D3DPOOL_DEFAULT);
    IDirect3DSurface9* back = nullptr;
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ClearTo(0xFF000000u);
    // The scissor limits draws to pixels 0..1, and StretchRect must ignore it.
    m_Device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    const RECT scissor{0, 0, 2, 2};
    m_Device->SetScissorRect(&scissor);
    // part is 4 x 4 texels from (2, 1) and there is the same size at (10, 20), so pixel (10 + x,
    // 20 + y) gets CopyTexel(2 + x, 1 + y).
    const RECT part{2, 1, 6, 5}, there{10, 20, 14, 24};
    ASSERT_EQ(m_Device->StretchRect(source, &part, back, &there, D3DTEXF_NONE), D3D_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Hex(Read(10 + x, 20 + y)), Hex(CopyTexel(2 + x, 1 + y))) << x << "," << y;
    EXPECT_EQ(Hex(Read(9, 20)), Hex(0xFF000000u));
    // The right and bottom edges of a RECT are exclusive, so column 14 lies outside the copy.
    EXPECT_EQ(Hex(Read(14, 23)), Hex(0xFF000000u));
    // Drawing goes on as before, scissored.
    DrawQuad(m_Device, 0.0f, 0.0f, 30.0f, 30.0f, 0xFF00FF00u);
    // (1, 1) lies inside the scissor and turns green; (11, 21) lies outside it and keeps the
    // copied texel (3, 2).
    EXPECT_EQ(Hex(Read(1, 1)), Hex(0xFF00FF00u));
    EXPECT_EQ(Hex(Read(11, 21)), Hex(CopyTexel(3, 2)));

    D3DLOCKED_RECT locked{};
    const RECT one{3, 2, 4, 3};
    // Locking a one-texel rectangle makes pBits point at texel (3, 2).
    ASSERT_EQ(source->LockRect(&locked, &one, 0), D3D_OK);
    *static_cast<DWORD*>(locked.pBits) = 0xFFFFFFFFu;
    ASSERT_EQ(source->UnlockRect(), D3D_OK);
    const RECT twice{30, 30, 46, 42};
    // 8 x 6 stretched into 16 x 12 doubles each texel; reading (30 + 2x + 1, 30 + 2y + 1) samples
    // the second pixel of each 2 x 2 block, and the white texel shows that the write reached this
    // copy.
    ASSERT_EQ(m_Device->StretchRect(source, nullptr, back, &twice, D3DTEXF_POINT), D3D_OK);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const DWORD expected = x == 3 && y == 2 ? 0xFFFFFFFFu : CopyTexel(x, y);
            EXPECT_EQ(Hex(Read(30 + 2 * x + 1, 30 + 2 * y + 1)), Hex(expected)) << x << "," << y;
        }
    back->Release();
    source->Release();
}

TEST_F(DeviceTest, StretchRectRefusesWhatItCannotCopy)
{
    IDirect3DSurface9* source = MakeCopySource(m_Device, 8, 6, D3DPOOL_DEFAULT);
    IDirect3DSurface9* system = MakeCopySource(m_Device, 8, 6, D3DPOOL_SYSTEMMEM);
    IDirect3DSurface9* back = nullptr;
    ASSERT_NE(source, nullptr);
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // outside ends at column 9 of an 8-wide surface, empty has zero width, and offScreen runs far
    // below the back buffer.
    const RECT outside{4, 4, 9, 6}, empty{3, 3, 3, 5}, offScreen{0, 0, 8, 6000};
    struct Case
    {
        const char* what;
        IDirect3DSurface9* from;
        const RECT* fromRect;
        IDirect3DSurface9* to;
        const RECT* toRect;
        D3DTEXTUREFILTERTYPE filter;
    };
    const Case cases[] = {
        {"no source", nullptr, nullptr, back, nullptr, D3DTEXF_NONE},
        {"no destination", source, nullptr, nullptr, nullptr, D3DTEXF_NONE},
        {"system-memory source", system, nullptr, back, nullptr, D3DTEXF_NONE},
        {"back buffer as source", back, nullptr, back, nullptr, D3DTEXF_NONE},
        {"plain surface as destination", source, nullptr, system, nullptr, D3DTEXF_NONE},
        {"source rectangle outside", source, &outside, back, nullptr, D3DTEXF_NONE},
        {"empty source rectangle", source, &empty, back, nullptr, D3DTEXF_NONE},
        {"destination rectangle outside", source, nullptr, back, &offScreen, D3DTEXF_NONE},
        {"anisotropic filter", source, nullptr, back, nullptr, D3DTEXF_ANISOTROPIC},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Device->StretchRect(c.from, c.fromRect, c.to, c.toRect, c.filter), D3DERR_INVALIDCALL) << c.what;
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(source->LockRect(&locked, nullptr, 0), D3D_OK);
    // A source that is still locked cannot be copied from.
    EXPECT_EQ(m_Device->StretchRect(source, nullptr, back, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL) << "locked";
    source->UnlockRect();
    back->Release();
    system->Release();
    source->Release();
}

TEST_F(DeviceTest, DeviceIsLostWhenItsWindowGoes)
{
    // A window handle that no longer names the window: present reports the
    // loss, and a reset on a new window recovers.
    win32::ForgetWindow(m_Headless.Window());
    // Forgetting the handle is enough for Present to report the device lost and for
    // TestCooperativeLevel to ask for a reset.
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // A new handle for the same SDL window.
    HWND again = win32::HwndOf(m_Headless.SdlWindow());
    D3DPRESENT_PARAMETERS parameters = m_Headless.Parameters();
    parameters.hDeviceWindow = again;
    // A Reset naming the new window clears the loss, and Present works again.
    ASSERT_EQ(m_Device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// The base terrain pair, written by hand in the blob format: position by the
// matrix in c0..c3, colour 0 in v4, texture coordinates in v5..v8; the pixel
// program blends texture 1 to 2 by texture 0's red, then towards texture 3
// by its blue, and multiplies by diffuse plus specular.
std::vector<DWORD> TerrainVertexProgram()
{
    // v0 is transformed by c0..c3 one row at a time, one dot product per output component; colour
    // 0 is copied to oD0 and c19 becomes the specular colour oD1.
    const char* body =
        "void zet_main()\n{\n"
        "    zet_oPos = vec4(dot(zet_v0, zet_c[0]), dot(zet_v0, zet_c[1]), dot(zet_v0, zet_c[2]),\n"
        "                    dot(zet_v0, zet_c[3]));\n"
        "    zet_oD0 = zet_v4;\n    zet_oD1 = zet_c[19];\n"
        "    zet_oT0 = zet_v5;\n    zet_oT1 = zet_v6;\n    zet_oT2 = zet_v7;\n    zet_oT3 = zet_v8;\n}\n";
    // Each entry maps an input register to a declaration usage and index, and they must agree with
    // the vertex declaration the test builds: v0 position, v4 colour, v5..v8 texture coordinates
    // 0..3.
    return d3d9blob::Build(D3DVS_VERSION(1, 1),
                           {{0, D3DDECLUSAGE_POSITION, 0},
                            {4, D3DDECLUSAGE_COLOR, 0},
                            {5, D3DDECLUSAGE_TEXCOORD, 0},
                            {6, D3DDECLUSAGE_TEXCOORD, 1},
                            {7, D3DDECLUSAGE_TEXCOORD, 2},
                            {8, D3DDECLUSAGE_TEXCOORD, 3}},
                           body);
}

std::vector<DWORD> TerrainPixelProgram()
{
    // The dot with c1 picks t0's red and the dot with c2 its blue; mix(a, b, k) is a + (b - a) k,
    // so r1 = R t1 + (1 - R) t2 and the result is B r1 + (1 - B) t3, scaled by clamped diffuse
    // plus specular.
    const char* body =
        "void zet_main()\n{\n"
        "    vec4 c1 = vec4(1.0, 0.0, 0.0, 0.0);\n    vec4 c2 = vec4(0.0, 0.0, 1.0, 0.0);\n"
        "    vec4 t0 = texture(zet_s0, zet_oT0.xy);\n    vec4 t1 = texture(zet_s1, zet_oT1.xy);\n"
        "    vec4 t2 = texture(zet_s2, zet_oT2.xy);\n    vec4 t3 = texture(zet_s3, zet_oT3.xy);\n"
        "    vec4 r1 = vec4(dot(t0.rgb, c1.rgb));\n    r1 = mix(t2, t1, r1);\n"
        "    zet_r0 = vec4(dot(t0.rgb, c2.rgb));\n    zet_r0 = mix(t3, r1, zet_r0);\n"
        "    zet_r0.rgb = zet_r0.rgb * (clamp(zet_oD0.rgb, 0.0, 1.0) + clamp(zet_oD1.rgb, 0.0, 1.0));\n"
        "}\n";
    // The pixel program gets an empty input list.
    return d3d9blob::Build(D3DPS_VERSION(1, 1), {}, body);
}

struct TerrainVertex
{
    // The layout must match the declaration offsets: position in the first 12 bytes, colour at 12,
    // and texture coordinate pairs at 16, 24, 32 and 40, 48 bytes in all.
    float x, y, z;
    DWORD colour;
    float uv[4][2];
};

TEST_F(DeviceTest, HandWrittenShaderBlobsDrawTheTerrainBlend)
{
    const std::vector<DWORD> vs = TerrainVertexProgram(), ps = TerrainPixelProgram();
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    ASSERT_EQ(m_Device->CreateVertexShader(vs.data(), &vertexShader), D3D_OK);
    ASSERT_EQ(m_Device->CreatePixelShader(ps.data(), &pixelShader), D3D_OK);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                          {0, 32, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 2},
                                          {0, 40, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 3},
                                          D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_Device->CreateVertexDeclaration(elements, &declaration), D3D_OK);

    // Blend map: red 0.25 and blue 0.5; base textures red, green, blue.
    IDirect3DTexture9* blend = MakeTexture(m_Device, 2, 2, D3DFMT_A8R8G8B8, {0x80, 0x00, 0x40, 0xFF});
    IDirect3DTexture9* base0 = MakeTexture(m_Device, 2, 2, D3DFMT_A8R8G8B8, {0x00, 0x00, 0xFF, 0xFF});
    IDirect3DTexture9* base1 = MakeTexture(m_Device, 2, 2, D3DFMT_A8R8G8B8, {0x00, 0xFF, 0x00, 0xFF});
    IDirect3DTexture9* base2 = MakeTexture(m_Device, 2, 2, D3DFMT_A8R8G8B8, {0xFF, 0x00, 0x00, 0xFF});
    IDirect3DTexture9* textures[4] = {blend, base0, base1, base2};
    // Stage i samples textures[i], matching zet_s0..zet_s3 in the pixel program.
    for (DWORD i = 0; i < 4; ++i)
        m_Device->SetTexture(i, textures[i]);

    // c0..c3: the transposed matrix that maps the quad -1..1 onto clip space.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The identity passes the -1..1 positions through unchanged, so the quad fills the whole
    // target.
    m_Device->SetVertexShaderConstantF(0, identity, 4);
    // c19 = (0.2, 0.2, 0.2, 1): vertex colour 0.6 grey + 0.2 = 0.8
    const float c19[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    m_Device->SetVertexShaderConstantF(19, c19, 1);
    m_Device->SetVertexDeclaration(declaration);
    m_Device->SetVertexShader(vertexShader);
    m_Device->SetPixelShader(pixelShader);
    // Zeroed, so every texture coordinate is (0, 0); each texture is a single colour, so only the
    // blend weights matter.
    TerrainVertex quad[4] = {};
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i)
    {
        quad[i].x = corners[i][0];
        quad[i].y = corners[i][1];
        quad[i].z = 0.5f;
        // 0x99 is 0.6 per channel.
        quad[i].colour = 0xFF999999;
    }
    ClearTo(0xFF000000);
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The strip order top left, top right, bottom left, bottom right gives two triangles over the
    // quad, and with culling off their winding does not matter.
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TerrainVertex)), D3D_OK);
    // (B (R t0 + (1 - R) t1) + (1 - B) t2) * 0.8 with R = 0.25, B = 0.5:
    // red 0.125, green 0.375, blue 0.5, times 0.8.
    const DWORD got = Read(32, 32);
    // Times 0.8 gives 0.1, 0.3 and 0.4, which are 25.5, 76.5 and 102 out of 255; the margin of 3
    // allows for rounding.
    EXPECT_TRUE(ColourNear(got, D3DCOLOR_XRGB(26, 77, 102), 3)) << Hex(got);

    // A pixel program works over fixed-function vertex processing too.
    m_Device->SetVertexShader(nullptr);
    // Fixed-function vertices need the FVF back, and setting it replaces the vertex declaration
    // set above.
    m_Device->SetFVF(kScreenFvf);
    m_Device->SetTexture(0, blend);
    const std::vector<DWORD> flat =
        d3d9blob::Build(D3DPS_VERSION(1, 1), {}, "void zet_main() { zet_r0 = zet_pc[0]; }");
    IDirect3DPixelShader9* constant = nullptr;
    ASSERT_EQ(m_Device->CreatePixelShader(flat.data(), &constant), D3D_OK);
    const float yellow[4] = {1, 1, 0, 1};
    m_Device->SetPixelShaderConstantF(0, yellow, 1);
    m_Device->SetPixelShader(constant);
    DrawQuad(m_Device, 0, 0, 64, 64, 0xFFFFFFFF);
    // Yellow, whatever blend and the white vertex colour would give.
    EXPECT_EQ(Read(32, 32), 0xFFFFFF00u);

    m_Device->SetPixelShader(nullptr);
    m_Device->SetVertexDeclaration(nullptr);
    // Each stage is unbound before the test drops its own reference.
    for (DWORD i = 0; i < 4; ++i)
    {
        m_Device->SetTexture(i, nullptr);
        textures[i]->Release();
    }
    constant->Release();
    declaration->Release();
    vertexShader->Release();
    pixelShader->Release();
}

TEST_F(DeviceTest, BadShaderBlobsAreRejected)
{
    IDirect3DVertexShader9* shader = nullptr;
    // Only the first word is set, and the zeros after it form no valid program.
    const DWORD garbage[8] = {0xFFFE0101, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(m_Device->CreateVertexShader(garbage, &shader), D3DERR_INVALIDCALL);
    // A null blob is refused.
    EXPECT_EQ(m_Device->CreateVertexShader(nullptr, &shader), D3DERR_INVALIDCALL);
    const std::vector<DWORD> pixel =
        d3d9blob::Build(D3DPS_VERSION(1, 1), {}, "void zet_main() { zet_r0 = 1.0; }");
    // A blob carrying a pixel program's version is refused for a vertex shader.
    EXPECT_EQ(m_Device->CreateVertexShader(pixel.data(), &shader), D3DERR_INVALIDCALL) << "pixel program";
    const std::vector<DWORD> broken =
        d3d9blob::Build(D3DVS_VERSION(1, 1), {}, "void zet_main() { nonsense; }");
    // Text that the compiler rejects also fails creation.
    EXPECT_EQ(m_Device->CreateVertexShader(broken.data(), &shader), D3DERR_INVALIDCALL);
    std::vector<DWORD> lying = d3d9blob::Build(D3DVS_VERSION(1, 1), {}, "void zet_main() {}");
    lying[4] = 1000; // text longer than the blob
    EXPECT_EQ(m_Device->CreateVertexShader(lying.data(), &shader), D3DERR_INVALIDCALL);
    // None of the failed calls may have written a shader into the pointer.
    EXPECT_EQ(shader, nullptr);
}

} // namespace
} // namespace zet_test

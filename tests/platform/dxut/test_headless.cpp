// The framework end to end on SDL's offscreen driver: a real window, a real
// device, the real message queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dxut/dxut.h"
#include "state.h"

namespace
{
// Counters and sizes recorded by the callbacks below. SetUp resets g to defaults, so each test
// starts from zero.
struct Counts
{
    int created = 0, reset = 0, lost = 0, destroyed = 0, moves = 0, renders = 0, screenshots = 0;
    int createdWidth = 0, createdHeight = 0, resetWidth = 0, resetHeight = 0;
    // The top-left back buffer pixel as stored by OnScreenshot, with the alpha byte masked off.
    DWORD pixel = 0;
};
Counts g;

HRESULT OnCreated(int width, int height)
{
    ++g.created;
    g.createdWidth = width;
    g.createdHeight = height;
    return S_OK;
}
HRESULT OnReset(int width, int height)
{
    ++g.reset;
    g.resetWidth = width;
    g.resetHeight = height;
    return S_OK;
}
void OnLost()
{
    ++g.lost;
}
void OnDestroyed()
{
    ++g.destroyed;
}
void OnMove(double, float)
{
    ++g.moves;
}
void OnRender(double, float)
{
    ++g.renders;
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    // An ASSERT in a void function returns from OnRender on failure, skipping the clear.
    ASSERT_NE(device, nullptr);
    // Clears to 0xFF20C040, so the screenshot check expects 0x20C040 once alpha is dropped.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF20C040, 1.0f, 0);
}
// What the game does: the device goes down with the window.
LRESULT OnMsg(HWND, UINT message, WPARAM, LPARAM, bool*)
{
    if (message == WM_DESTROY)
        DXUTShutdown();
    return 0;
}
// Reads the top-left pixel of the frame just drawn.
void OnScreenshot()
{
    ++g.screenshots;
    IDirect3DSurface9* backBuffer = nullptr;
    // GetBackBuffer adds a reference that the Release below gives back. ASSERT_EQ returns early if
    // the call fails.
    ASSERT_EQ(DXUTGetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DLOCKED_RECT locked{};
    if (backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK)
    {
        // pBits points at row 0, column 0, so the first DWORD is that pixel in a 32-bit format,
        // and the mask drops its alpha byte.
        g.pixel = *static_cast<const DWORD*>(locked.pBits) & 0x00FFFFFFu;
        backBuffer->UnlockRect();
    }
    backBuffer->Release();
}

class DxutHeadless : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The offscreen driver is chosen through the environment before any framework call starts
        // SDL video.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Framework state and counters are both cleared, so no test sees callbacks or counts left
        // by the one before.
        dxut::ResetState();
        g = Counts{};
        DXUTSetCallbackDeviceCreated(&OnCreated);
        DXUTSetCallbackDeviceReset(&OnReset);
        DXUTSetCallbackDeviceLost(&OnLost);
        DXUTSetCallbackDeviceDestroyed(&OnDestroyed);
        DXUTSetCallbackFrameMove(&OnMove);
        DXUTSetCallbackFrameRender(&OnRender);
        DXUTSetCallbackMsgProc(&OnMsg);
        DXUTSetScreenshotHook(&OnScreenshot);
    }
    void TearDown() override
    {
        // Shutting down first releases any device and window a test left behind, then the state is
        // cleared for the next test.
        DXUTShutdown();
        dxut::ResetState();
    }
};

TEST_F(DxutHeadless, RunsTheRequestedFramesAndQuitsThroughTheWindow)
{
    ASSERT_EQ(
        DXUTInitWithArgs({"-headless", "-noerrormsgboxes", "-quitafterframe:3", "-screenshotafterframe:2"}),
        S_OK);
    ASSERT_EQ(DXUTCreateWindow(L"framework test"), S_OK);
    ASSERT_NE(DXUTGetHWND(), nullptr);
    ASSERT_EQ(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 1024, 768), S_OK);
    EXPECT_EQ(g.created, 1);
    // Creating the device also runs the reset callback once, with the same 1024x768 size.
    EXPECT_EQ(g.reset, 1);
    EXPECT_EQ(g.createdWidth, 1024);
    EXPECT_EQ(g.createdHeight, 768);
    EXPECT_EQ(g.resetWidth, 1024);
    EXPECT_EQ(g.resetHeight, 768);
    EXPECT_EQ(DXUTGetBackBufferSurfaceDesc()->Width, 1024u);
    EXPECT_EQ(DXUTGetWindowClientRect().right, 1024);
    EXPECT_EQ(DXUTGetWindowClientRect().bottom, 768);

    // The loop runs three frames, takes the screenshot after the second and quits through the
    // window. OnMsg's shutdown on WM_DESTROY brings one lost and one destroyed call and leaves no
    // device and no window.
    EXPECT_EQ(DXUTMainLoop(), S_OK);
    EXPECT_EQ(g.moves, 3);
    EXPECT_EQ(g.renders, 3);
    EXPECT_EQ(g.screenshots, 1);
    EXPECT_EQ(g.pixel, 0x20C040u);
    EXPECT_EQ(g.lost, 1);
    EXPECT_EQ(g.destroyed, 1);
    EXPECT_EQ(DXUTGetD3DDevice(), nullptr);
    EXPECT_EQ(DXUTGetHWND(), nullptr);
}

TEST_F(DxutHeadless, SizeSwitchesOverrideTheProgramsSize)
{
    ASSERT_EQ(
        DXUTInitWithArgs({"-headless", "-noerrormsgboxes", "-width:320", "-height:200", "-quitafterframe:1"}),
        S_OK);
    ASSERT_EQ(DXUTCreateWindow(L"framework test"), S_OK);
    // The -width and -height switches win over the 1024x768 asked for here.
    ASSERT_EQ(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 1024, 768), S_OK);
    EXPECT_EQ(g.createdWidth, 320);
    EXPECT_EQ(g.resetHeight, 200);
    EXPECT_EQ(DXUTMainLoop(), S_OK);
    EXPECT_EQ(g.renders, 1);
}

TEST_F(DxutHeadless, MainLoopWithoutADeviceMakesAWindowed640By480One)
{
    ASSERT_EQ(DXUTInitWithArgs({"-headless", "-noerrormsgboxes", "-quitafterframe:2"}), S_OK);
    // Without a window or device, the main loop creates both itself with a 640x480 device.
    EXPECT_EQ(DXUTMainLoop(), S_OK);
    EXPECT_EQ(g.createdWidth, 640);
    EXPECT_EQ(g.createdHeight, 480);
    EXPECT_EQ(g.renders, 2);
}

TEST_F(DxutHeadless, FailingCreatedCallbackFailsTheDeviceAndCleansUp)
{
    ASSERT_EQ(DXUTInitWithArgs({"-headless", "-noerrormsgboxes"}), S_OK);
    // Replaces the created callback set in SetUp with one that fails.
    DXUTSetCallbackDeviceCreated([](int, int) -> HRESULT { return E_FAIL; });
    ASSERT_EQ(DXUTCreateWindow(L"framework test"), S_OK);
    // The failure returns DXUTERR_CREATINGDEVICEOBJECTS with no device left, and neither the reset
    // nor the destroyed callback runs.
    EXPECT_EQ(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 320, 240), DXUTERR_CREATINGDEVICEOBJECTS);
    EXPECT_EQ(DXUTGetD3DDevice(), nullptr);
    EXPECT_EQ(g.reset, 0);
    EXPECT_EQ(g.destroyed, 0);
}

TEST_F(DxutHeadless, UnacceptableDevicesAreRefused)
{
    ASSERT_EQ(DXUTInitWithArgs({"-headless", "-noerrormsgboxes"}), S_OK);
    ASSERT_EQ(DXUTCreateWindow(L"framework test"), S_OK);
    // An acceptance callback that refuses every caps and format combination leaves no compatible
    // device, so the created callback never runs.
    EXPECT_EQ(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 320, 240,
                               [](D3DCAPS9*, D3DFORMAT, D3DFORMAT, bool) { return false; }),
              DXUTERR_NOCOMPATIBLEDEVICES);
    EXPECT_EQ(g.created, 0);
}
} // namespace

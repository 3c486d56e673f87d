// A framework with a device that exists only on paper: a backend that
// records what the framework does, a hand-driven clock and callbacks that
// log their calls, so frame passes and messages can be checked in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "backend.h"
#include "dxut/dxut.h"
#include "state.h"

namespace dxut_test
{
// Every step logged by the backend and the callbacks, in order; TakeLog empties it.
inline std::vector<std::string> g_log;
// The clock value FakeNow returns. Pass advances it in milliseconds, matching the 1000 passed to
// SetCounter with it.
inline LONGLONG g_now = 0;
// Set by tests: what the message callback answers and whether it asks to stop.
inline bool g_msgStops = false;
inline UINT g_msgStopsOnly = 0; // 0: every message
// Optional hooks run inside OnFrameMove and OnMsg after the entry is logged, so a test can act in
// the middle of a pass or a message.
inline void (*g_onFrameMove)() = nullptr;
inline void (*g_onMsg)(UINT) = nullptr;

// A made-up handle with no window behind it; it only has to match the handles put in the state and
// in sent messages.
inline const HWND kWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x5150));

// Upper-case hexadecimal of at least four digits: 0x100 gives "0100".
inline std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%04X", value);
    return text;
}

inline LONGLONG FakeNow()
{
    return g_now;
}

// Stands in for the device and the window system: each call the framework makes is either logged
// or routed back into the framework. testCooperativeLevel and present set what those two calls
// report, and queue is the message queue that PeekMessage drains from the front.
class ScriptedBackend final : public dxut::Backend
{
public:
    HRESULT testCooperativeLevel = D3D_OK;
    HRESULT present = D3D_OK;
    std::deque<MSG> queue;

    HRESULT TestCooperativeLevel() override
    {
        g_log.push_back("test-cooperative-level");
        return testCooperativeLevel;
    }
    HRESULT Present() override
    {
        g_log.push_back("present");
        return present;
    }
    HRESULT Clear(D3DCOLOR color) override
    {
        g_log.push_back("clear " + Hex(color));
        return D3D_OK;
    }
    HRESULT SetFillMode(DWORD mode) override
    {
        g_log.push_back("fill " + std::to_string(mode));
        return D3D_OK;
    }
    // Answers a reset with a back-buffer description that holds only the requested width and
    // height, with every other field zeroed.
    HRESULT ResetDevice(D3DPRESENT_PARAMETERS& pp, D3DSURFACE_DESC& backBuffer) override
    {
        g_log.push_back("device-reset " + std::to_string(pp.BackBufferWidth) + "x" +
                        std::to_string(pp.BackBufferHeight) + (pp.Windowed ? " windowed" : " full-screen"));
        backBuffer = D3DSURFACE_DESC{};
        backBuffer.Width = pp.BackBufferWidth;
        backBuffer.Height = pp.BackBufferHeight;
        return D3D_OK;
    }
    void ApplyWindowMode(const D3DPRESENT_PARAMETERS&) override {}

    bool PeekMessage(MSG& msg) override
    {
        if (queue.empty())
            return false;
        msg = queue.front();
        queue.pop_front();
        return true;
    }
    bool TranslateAccelerator(HWND, HACCEL, MSG&) override { return false; }
    // Dispatch calls the framework's window procedure directly, so a queued message reaches the
    // callbacks synchronously.
    void TranslateAndDispatch(const MSG& msg) override
    {
        DXUTStaticWndProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
    void DestroyAcceleratorTable(HACCEL) override {}
    // Logs "default" with the message, so tests can see which messages fell through to default
    // handling.
    LRESULT DefWindowProc(HWND, UINT message, WPARAM, LPARAM) override
    {
        g_log.push_back("default " + Hex(message));
        return 0;
    }
    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return DXUTStaticWndProc(window, message, wParam, lParam);
    }
    // Delivers WM_DESTROY right after logging, as destroying a real window would.
    void DestroyWindow(HWND window) override
    {
        g_log.push_back("destroy-window");
        DXUTStaticWndProc(window, WM_DESTROY, 0, 0);
    }
    // WM_QUIT goes to the back of the queue, so messages already queued are handled first; the
    // exit code travels in wParam.
    void PostQuitMessage(int exitCode) override
    {
        g_log.push_back("post-quit");
        queue.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, 0, {0, 0}});
    }
    // A fixed offset: screen (150, 80) maps to client (50, 30).
    POINT ScreenToClient(HWND, POINT screen) override { return POINT{screen.x - 100, screen.y - 50}; }
    void ClipCursorToWindow(HWND, bool) override {}
    void Sleep(DWORD milliseconds) override { g_log.push_back("sleep " + std::to_string(milliseconds)); }
};

// Three decimals: 0.016 gives "0.016".
inline std::string Seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

inline HRESULT OnCreated(int width, int height)
{
    g_log.push_back("created " + std::to_string(width) + "x" + std::to_string(height));
    return S_OK;
}
inline HRESULT OnReset(int width, int height)
{
    g_log.push_back("reset " + std::to_string(width) + "x" + std::to_string(height));
    return S_OK;
}
inline void OnLost()
{
    g_log.push_back("lost");
}
inline void OnDestroyed()
{
    g_log.push_back("destroyed");
}
inline void OnFrameMove(double time, float elapsed)
{
    g_log.push_back("move " + Seconds(time) + " " + Seconds(elapsed));
    if (g_onFrameMove)
        g_onFrameMove();
}
inline void OnFrameRender(double time, float elapsed)
{
    g_log.push_back("render " + Seconds(time) + " " + Seconds(elapsed));
}
inline void OnKeyboard(UINT key, bool down, bool alt)
{
    g_log.push_back("key " + Hex(key) + (down ? " down" : " up") + (alt ? " alt" : ""));
}
// The buttons become five characters, a letter for each pressed button and a dash otherwise; left
// and middle give "L-M--".
inline void OnMouse(bool left, bool right, bool middle, bool side1, bool side2, int wheel, int x, int y)
{
    std::string buttons;
    buttons += left ? 'L' : '-';
    buttons += right ? 'R' : '-';
    buttons += middle ? 'M' : '-';
    buttons += side1 ? '1' : '-';
    buttons += side2 ? '2' : '-';
    g_log.push_back("mouse " + buttons + " " + std::to_string(wheel) + " " + std::to_string(x) + "," +
                    std::to_string(y));
}
// When g_msgStops is set and g_msgStopsOnly is 0 or equals the message, the callback claims the
// message and answers 42. Tests can recognise that value as passed back from here.
inline LRESULT OnMsg(HWND, UINT message, WPARAM, LPARAM, bool* noFurtherProcessing)
{
    g_log.push_back("msg " + Hex(message));
    if (g_onMsg)
        g_onMsg(message);
    if (g_msgStops && (g_msgStopsOnly == 0 || g_msgStopsOnly == message))
    {
        *noFurtherProcessing = true;
        return 42;
    }
    return 0;
}
inline void OnScreenshot()
{
    g_log.push_back("screenshot");
}

// The framework as CreateDevice leaves it: window, device objects made and
// reset at 800 x 600, default hot keys on, every callback registered.
class ScriptedFramework : public ::testing::Test
{
protected:
    // ResetState runs before the backend is attached, the test globals are cleared, and the timer
    // is pointed at FakeNow before init. The window and device fields are then written straight
    // into the state, without going through device creation, to match what CreateDevice leaves.
    void SetUp() override
    {
        dxut::ResetState();
        dxut::SetBackend(&backend);
        g_log.clear();
        g_now = 0;
        g_msgStops = false;
        g_msgStopsOnly = 0;
        g_onFrameMove = nullptr;
        g_onMsg = nullptr;

        dxut::State& s = dxut::GetState();
        s.timer.SetCounter(&FakeNow, 1000);
        s.frameRate.Reset(0.0);
        DXUTInitWithArgs(std::vector<std::string>{"-noerrormsgboxes"}, true, true);
        DXUTSetCallbackDeviceCreated(&OnCreated);
        DXUTSetCallbackDeviceReset(&OnReset);
        DXUTSetCallbackDeviceLost(&OnLost);
        DXUTSetCallbackDeviceDestroyed(&OnDestroyed);
        DXUTSetCallbackFrameMove(&OnFrameMove);
        DXUTSetCallbackFrameRender(&OnFrameRender);
        DXUTSetCallbackKeyboard(&OnKeyboard);
        DXUTSetCallbackMouse(&OnMouse, false);
        DXUTSetCallbackMsgProc(&OnMsg);
        DXUTSetScreenshotHook(&OnScreenshot);

        s.focusWindow = kWindow;
        s.deviceWindowWindowed = kWindow;
        s.deviceWindowFullScreen = kWindow;
        s.windowCreatedByFramework = true;
        s.deviceCreated = true;
        s.deviceObjectsCreated = true;
        s.deviceObjectsReset = true;
        s.settings.pp.Windowed = TRUE;
        s.settings.pp.BackBufferWidth = 800;
        s.settings.pp.BackBufferHeight = 600;
        s.settings.pp.hDeviceWindow = kWindow;
        s.backBufferDesc.Width = 800;
        s.backBufferDesc.Height = 600;
        s.clientRect = RECT{0, 0, 800, 600};
        s.windowedClientRect = s.clientRect;
    }
    // The backend is a member of the fixture, so it is detached before the fixture is destroyed.
    void TearDown() override
    {
        dxut::SetBackend(nullptr);
        dxut::ResetState();
    }

    // Runs one pass after the clock moved on by the given milliseconds.
    void Pass(LONGLONG milliseconds = 16)
    {
        // The clock moves before the pass, so the pass sees the new time.
        g_now += milliseconds;
        dxut::RunFramePass();
    }
    // Calls the window procedure directly, bypassing both the queue and the backend.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return DXUTStaticWndProc(kWindow, message, wParam, lParam);
    }
    // Swapping hands back the entries so far and leaves g_log empty, so each check sees only what
    // happened since the previous one.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(g_log);
        return log;
    }

    using Log = std::vector<std::string>;
    ScriptedBackend backend;
};
} // namespace dxut_test

// The framework's process-wide state.
#pragma once

#include <string>

#include "dxut/dxut.h"
#include "frametimer.h"

namespace dxut
{
// Counted pause: each true adds one, each false removes one, never below zero.
class PauseCount
{
public:
    void Change(bool pause)
    {
        if (pause)
            ++count_;
        else if (count_ > 0)
            --count_;
    }
    bool Paused() const { return count_ > 0; }
    int Count() const { return count_; }

private:
    int count_ = 0;
};

struct Callbacks
{
    LPDXUTCALLBACKDEVICECREATED deviceCreated = nullptr;
    LPDXUTCALLBACKDEVICERESET deviceReset = nullptr;
    LPDXUTCALLBACKDEVICELOST deviceLost = nullptr;
    LPDXUTCALLBACKDEVICEDESTROYED deviceDestroyed = nullptr;
    LPDXUTCALLBACKFRAMEMOVE frameMove = nullptr;
    LPDXUTCALLBACKFRAMERENDER frameRender = nullptr;
    LPDXUTCALLBACKKEYBOARD keyboard = nullptr;
    LPDXUTCALLBACKMOUSE mouse = nullptr;
    bool mouseMoves = false;
    LPDXUTCALLBACKMSGPROC msgProc = nullptr;
    LPDXUTCALLBACKSCREENSHOT screenshot = nullptr;
};

struct State
{
    Callbacks callbacks;

    // DXUTInit
    bool inited = false;
    bool handleHotkeys = false;
    bool showMsgBoxOnError = true;
    DXUTSwitches switches;

    // Windows
    HWND focusWindow = nullptr;
    HWND deviceWindowFullScreen = nullptr;
    HWND deviceWindowWindowed = nullptr;
    bool windowCreatedByFramework = false; // DXUTCreateWindow made it, DXUTShutdown destroys it
    bool windowBeingDestroyed = false;     // WM_DESTROY is being handled
    std::wstring windowTitle;              // caption of error message boxes
    RECT clientRect{0, 0, 0, 0};
    bool active = true;
    bool minimized = false;

    // Direct3D
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    bool deviceCreated = false;        // the 3D environment exists (a device, or a test's stand-in)
    bool deviceObjectsCreated = false; // the created callback succeeded
    bool deviceObjectsReset = false;   // the reset callback succeeded
    bool deviceLost = false;
    DXUTDeviceSettings settings{};
    D3DCAPS9 caps{};
    D3DSURFACE_DESC backBufferDesc{};
    RECT windowedClientRect{0, 0, 0, 0}; // size to return to when leaving full screen
    bool wireframe = false;
    bool ignoreSizeChange = false; // the framework itself is resizing the window

    // Re-entrancy
    int insideDeviceCallback = 0;
    bool insideMainLoop = false;
    bool shutdownInProgress = false;
    bool shutDown = false; // DXUTShutdown ran since the device was created

    // Time and frames
    PauseCount timePause;
    PauseCount renderingPause;
    FrameTimer timer;
    FrameRate frameRate;
    double time = 0.0;
    float elapsed = 0.0f;
    int frameCount = 0;

    bool showSettingsDialog = false;
    bool showCursorWhenFullScreen = true;
    bool clipCursorWhenFullScreen = true;

    int exitCode = 0;
};

State& GetState();

// A Win32 error code as a status, as Windows' HRESULT_FROM_WIN32 builds it.
constexpr HRESULT StatusFromWin32(DWORD code)
{
    return code == 0 ? S_OK : static_cast<HRESULT>((code & 0xFFFFu) | 0x80070000u);
}
// Returns the framework to its state before DXUTInit, forgetting windows and
// device without touching them; for tests that run the framework repeatedly.
void ResetState();

// Framework steps shared between its files.
void RunFramePass();
HRESULT Reset3DEnvironment();
void Cleanup3DEnvironment();
void ApplyPause(bool pauseTime, bool pauseRendering);
// Reports a framework failure: debug output always, a message box when allowed.
void DisplayErrorMessage(HRESULT hr);

// Runs a device callback with the re-entrancy guard DXUTMainLoop checks.
template <typename F> auto InDeviceCallback(F&& f)
{
    struct Guard
    {
        State& s;
        explicit Guard(State& state) : s(state) { ++s.insideDeviceCallback; }
        ~Guard() { --s.insideDeviceCallback; }
    } guard(GetState());
    return f();
}
} // namespace dxut

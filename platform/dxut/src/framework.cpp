// Start-up, windows, registration, state queries, pause and shut-down.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "backend.h"
#include "settingsdialog.h"
#include "state.h"
#include "win32/errors.h"
#include "win32/headless.h"

namespace dxut
{
namespace
{
// Class name of every window DXUTCreateWindow makes.
constexpr const wchar_t* kWindowClass = L"Direct3DWindowClass";
// Used when no positive -width or -height switch is given.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Linux keeps the command line of the process in /proc; the framework reads
// its switches there as it reads GetCommandLine on Windows.
std::vector<std::string> ProcessArguments()
{
    // The file holds NUL-separated arguments. The first one, the program name, is skipped, and an
    // unreadable file gives no arguments. For example, "game\0-windowed\0-width:800\0" yields
    // {"-windowed", "-width:800"}.
    std::vector<std::string> args;
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    if (!file)
        return args;
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    bool first = true;
    while (start < all.size())
    {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        if (!first)
            args.push_back(all.substr(start, end - start));
        first = false;
        // After the final terminator, start passes the end, so no empty trailing argument is
        // added.
        start = end + 1;
    }
    return args;
}
} // namespace

// One state for the whole process, built on first use.
State& GetState()
{
    static State state;
    return state;
}

// Destroys and rebuilds the state in place, so every field returns to its default while references
// already obtained from GetState stay valid.
void ResetState()
{
    State& s = GetState();
    s.~State();
    new (&s) State();
}

// Each pause changes through its own Change, and then the timer follows the time pause: stopped
// while it is paused, started otherwise. Stop and Start ignore a repeat of the state they are
// already in.
void ApplyPause(bool pauseTime, bool pauseRendering)
{
    State& s = GetState();
    s.timePause.Change(pauseTime);
    s.renderingPause.Change(pauseRendering);
    if (s.timePause.Paused())
        s.timer.Stop();
    else
        s.timer.Start();
}
} // namespace dxut

using dxut::GetState;

// Parses the switches and reports each unusable one on stderr and in the debug output. It prints
// the help text for --help, then stores the switches and options. Error message boxes stay on only
// when the caller asks for them and -noerrormsgboxes is absent. The result is S_FALSE for --help,
// so the caller can stop.
HRESULT DXUTInitWithArgs(const std::vector<std::string>& args, bool handleDefaultHotkeys,
                         bool showMsgBoxOnError)
{
    dxut::State& s = GetState();
    const DXUTSwitchParse parsed = DXUTParseSwitches(args);
    for (const std::string& error : parsed.errors)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        DXUTOutputDebugString("%s\n", error.c_str());
    }
    if (parsed.switches.help)
    {
        std::fputs(DXUTSwitchHelp().c_str(), stdout);
        std::fflush(stdout);
    }
    s.switches = parsed.switches;
    s.handleHotkeys = handleDefaultHotkeys;
    s.showMsgBoxOnError = showMsgBoxOnError && !s.switches.noErrorMsgBoxes;
    if (s.switches.headless)
        win32::SetHeadless(true);
    // A zero or negative -constantframetime keeps real time, because SetConstantStep accepts only
    // positive steps.
    s.timer.SetConstantStep(s.switches.constantFrameTime);
    s.inited = true;
    return s.switches.help ? S_FALSE : S_OK;
}

HRESULT DXUTInit(bool parseCommandLine, bool handleDefaultHotkeys, bool showMsgBoxOnError)
{
    // A second call (the window is created before the device, and each may
    // initialise) keeps the switches already read.
    dxut::State& s = GetState();
    // The early return applies only when parsing is asked for. A call with parseCommandLine false
    // always goes on and replaces the switches with those of an empty list, that is, all defaults.
    if (s.inited && parseCommandLine)
    {
        s.handleHotkeys = handleDefaultHotkeys;
        s.showMsgBoxOnError = showMsgBoxOnError && !s.switches.noErrorMsgBoxes;
        return s.switches.help ? S_FALSE : S_OK;
    }
    return DXUTInitWithArgs(parseCommandLine ? dxut::ProcessArguments() : std::vector<std::string>(),
                            handleDefaultHotkeys, showMsgBoxOnError);
}

// Registers the window class and creates one hidden window that serves as the focus window and
// both device windows. Returns S_FALSE under --help, and an error if a window is already recorded.
HRESULT DXUTCreateWindow(const WCHAR* windowTitle, HINSTANCE hInstance, HICON hIcon, HMENU hMenu, int x,
                         int y)
{
    dxut::State& s = GetState();
    if (!s.inited)
        DXUTInit();
    // Asked only for its switches: the program is on its way out.
    if (s.switches.help)
        return S_FALSE;
    if (s.focusWindow != nullptr)
        return DXUT_ERR_MSGBOX("DXUTCreateWindow: the framework already has a window", E_FAIL);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &DXUTStaticWndProc;
    wc.hInstance = hInstance;
    wc.hIcon = hIcon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = dxut::kWindowClass;
    // A class that already exists is accepted, so a window made after an earlier one was destroyed
    // reuses the class.
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return DXUT_ERR_MSGBOX("RegisterClassExW", dxut::StatusFromWin32(GetLastError()));

    // These sizes are the outer window size given to CreateWindowExW, so the client area of the
    // overlapped window comes out smaller than the switch asked for.
    const int width = s.switches.width > 0 ? s.switches.width : dxut::kDefaultWidth;
    const int height = s.switches.height > 0 ? s.switches.height : dxut::kDefaultHeight;
    // Hidden until the device exists, so the first thing shown is a frame.
    HWND window = CreateWindowExW(0, dxut::kWindowClass, windowTitle ? windowTitle : L"", WS_OVERLAPPEDWINDOW,
                                  x, y, width, height, nullptr, hMenu, hInstance, nullptr);
    if (window == nullptr)
        return DXUT_ERR_MSGBOX("CreateWindowExW", dxut::StatusFromWin32(GetLastError()));

    s.focusWindow = window;
    s.deviceWindowFullScreen = window;
    s.deviceWindowWindowed = window;
    // Only a window the framework made is destroyed by DXUTShutdown.
    s.windowCreatedByFramework = true;
    s.windowBeingDestroyed = false;
    s.windowTitle = windowTitle ? windowTitle : L"";
    // DXUTCreateDevice takes this client rect as the default windowed size when none is suggested.
    GetClientRect(window, &s.clientRect);
    return S_OK;
}

// Records host-made windows in place of a framework window. The host keeps ownership, so
// DXUTShutdown never destroys them and leaves them recorded.
HRESULT DXUTSetWindow(HWND hWndFocus, HWND hWndDeviceFullScreen, HWND hWndDeviceWindowed, bool handleMessages)
{
    dxut::State& s = GetState();
    if (hWndFocus == nullptr || hWndDeviceFullScreen == nullptr || hWndDeviceWindowed == nullptr)
        return DXUT_ERR_MSGBOX("DXUTSetWindow: every window must be given", E_INVALIDARG);
    if (!s.inited)
        DXUTInit();
    // With handleMessages, the focus window's procedure is replaced by DXUTStaticWndProc.
    if (handleMessages)
        SetWindowLongPtrW(hWndFocus, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DXUTStaticWndProc));
    s.focusWindow = hWndFocus;
    s.deviceWindowFullScreen = hWndDeviceFullScreen;
    s.deviceWindowWindowed = hWndDeviceWindowed;
    s.windowCreatedByFramework = false;
    s.windowBeingDestroyed = false;
    // The client rect comes from the windowed device window, not from the focus window.
    GetClientRect(hWndDeviceWindowed, &s.clientRect);
    return S_OK;
}

// Releases the device and the Direct3D object, then ends the run. It destroys a framework-made
// window, whose WM_DESTROY posts WM_QUIT, or it posts the quit message itself when inside the main
// loop.
void DXUTShutdown(int exitCode)
{
    dxut::State& s = GetState();
    // The host's WM_DESTROY handling calls back in here while the window
    // this call destroys is going away.
    if (s.shutdownInProgress)
        return;
    s.shutdownInProgress = true;
    s.exitCode = exitCode;

    dxut::Cleanup3DEnvironment();
    if (s.d3d != nullptr)
    {
        s.d3d->Release();
        s.d3d = nullptr;
    }
    // Set before the window is destroyed, so code run during that destruction sees the framework
    // as gone.
    s.shutDown = true;

    dxut::Backend& backend = dxut::CurrentBackend();
    HWND window = s.focusWindow;
    // A window already being destroyed, as when the host calls in from its WM_DESTROY, is not
    // destroyed a second time; then WM_QUIT is posted only from inside the main loop.
    if (window != nullptr && s.windowCreatedByFramework && !s.windowBeingDestroyed)
        backend.DestroyWindow(window); // its WM_DESTROY posts WM_QUIT
    else if (s.insideMainLoop)
        backend.PostQuitMessage(exitCode);
    if (s.windowCreatedByFramework || window == nullptr)
    {
        s.focusWindow = nullptr;
        s.deviceWindowFullScreen = nullptr;
        s.deviceWindowWindowed = nullptr;
        s.windowCreatedByFramework = false;
    }
    // Cleared at the end, so a later call runs again and finds the device and the Direct3D object
    // already released.
    s.shutdownInProgress = false;
}

int DXUTGetExitCode()
{
    return GetState().exitCode;
}

void DXUTSetCallbackDeviceCreated(LPDXUTCALLBACKDEVICECREATED callback)
{
    GetState().callbacks.deviceCreated = callback;
}
void DXUTSetCallbackDeviceReset(LPDXUTCALLBACKDEVICERESET callback)
{
    GetState().callbacks.deviceReset = callback;
}
void DXUTSetCallbackDeviceLost(LPDXUTCALLBACKDEVICELOST callback)
{
    GetState().callbacks.deviceLost = callback;
}
void DXUTSetCallbackDeviceDestroyed(LPDXUTCALLBACKDEVICEDESTROYED callback)
{
    GetState().callbacks.deviceDestroyed = callback;
}
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE callback)
{
    GetState().callbacks.frameMove = callback;
}
void DXUTSetCallbackFrameRender(LPDXUTCALLBACKFRAMERENDER callback)
{
    GetState().callbacks.frameRender = callback;
}
void DXUTSetCallbackKeyboard(LPDXUTCALLBACKKEYBOARD callback)
{
    GetState().callbacks.keyboard = callback;
}
void DXUTSetCallbackMouse(LPDXUTCALLBACKMOUSE callback, bool includeMouseMove)
{
    GetState().callbacks.mouse = callback;
    GetState().callbacks.mouseMoves = includeMouseMove;
}
void DXUTSetCallbackMsgProc(LPDXUTCALLBACKMSGPROC callback)
{
    GetState().callbacks.msgProc = callback;
}
void DXUTSetScreenshotHook(LPDXUTCALLBACKSCREENSHOT hook)
{
    GetState().callbacks.screenshot = hook;
}

IDirect3D9* DXUTGetD3DObject()
{
    return GetState().d3d;
}
IDirect3DDevice9* DXUTGetD3DDevice()
{
    return GetState().device;
}
HWND DXUTGetHWND()
{
    const dxut::State& s = GetState();
    // Before any device exists, the windowed device window is reported whatever the settings hold.
    return s.settings.pp.Windowed || !s.deviceCreated ? s.deviceWindowWindowed : s.deviceWindowFullScreen;
}
HWND DXUTGetHWNDFocus()
{
    return GetState().focusWindow;
}
const RECT& DXUTGetWindowClientRect()
{
    return GetState().clientRect;
}
const D3DSURFACE_DESC* DXUTGetBackBufferSurfaceDesc()
{
    return &GetState().backBufferDesc;
}
const D3DCAPS9* DXUTGetDeviceCaps()
{
    return &GetState().caps;
}
DXUTDeviceSettings DXUTGetDeviceSettings()
{
    return GetState().settings;
}
bool DXUTIsWindowed()
{
    const dxut::State& s = GetState();
    // Without a device, the framework reports windowed.
    return !s.deviceCreated || s.settings.pp.Windowed != FALSE;
}
bool DXUTIsActive()
{
    return GetState().active;
}
bool DXUTIsHeadless()
{
    return win32::IsHeadless();
}
const DXUTSwitches& DXUTGetSwitches()
{
    return GetState().switches;
}

void DXUTPause(bool pauseTime, bool pauseRendering)
{
    dxut::ApplyPause(pauseTime, pauseRendering);
}
bool DXUTIsRenderingPaused()
{
    return GetState().renderingPause.Paused();
}
bool DXUTIsTimePaused()
{
    return GetState().timePause.Paused();
}

void DXUTSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen)
{
    dxut::State& s = GetState();
    s.showCursorWhenFullScreen = showCursorWhenFullScreen;
    s.clipCursorWhenFullScreen = clipCursorWhenFullScreen;
    // The clip takes effect at once only for a full-screen device; otherwise DXUTCreateDevice or
    // DXUTToggleFullScreen applies the stored flag when full screen next begins.
    if (s.deviceCreated && !s.settings.pp.Windowed)
        dxut::CurrentBackend().ClipCursorToWindow(DXUTGetHWND(), clipCursorWhenFullScreen);
}

double DXUTGetTime()
{
    // The values of the last frame pass, not a fresh reading of the clock.
    return GetState().time;
}
float DXUTGetElapsedTime()
{
    return GetState().elapsed;
}
float DXUTGetFPS()
{
    return GetState().frameRate.Fps();
}
int DXUTGetFrameCount()
{
    return GetState().frameCount;
}

void DXUTSetShowSettingsDialog(bool show)
{
    // Shown with the settings in use at that moment.
    if (show && !GetState().showSettingsDialog)
        dxut::RefreshSettingsDialog();
    GetState().showSettingsDialog = show;
}
bool DXUTGetShowSettingsDialog()
{
    return GetState().showSettingsDialog;
}

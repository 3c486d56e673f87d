// The framework's window procedure: host callbacks first, then the
// framework's own handling and its default hot keys.
#include "backend.h"
#include "hotkeys.h"
#include "settingsdialog.h"
#include "state.h"
#include "win32/keys.h"

namespace dxut
{
namespace
{
// The settings dialog's background while it is shown.
constexpr D3DCOLOR kSettingsDialogClear = 0x00003F3F;
// Bit 29 of a key message's lParam: Alt was held.
constexpr LPARAM kAltDownBit = LPARAM{1} << 29;

bool IsKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP;
}

// The buttons (X buttons included) and the vertical wheel: the mouse
// messages after WM_MOUSEMOVE, the horizontal wheel aside.
bool IsMouseButtonOrWheel(UINT message)
{
    // This range depends on the numeric order of the WM_ mouse constants. The buttons, the
    // vertical wheel and the X buttons lie between WM_MOUSEMOVE and WM_XBUTTONDBLCLK.
    // WM_MOUSEHWHEEL lies above that range, so it is left out.
    return message > WM_MOUSEMOVE && message <= WM_XBUTTONDBLCLK;
}

void CallMouse(const State& s, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so a point left of or above the window stays
    // negative. LOWORD would turn it into a large positive value.
    int x = GET_X_LPARAM(lParam);
    int y = GET_Y_LPARAM(lParam);
    int wheelDelta = 0;
    if (message == WM_MOUSEWHEEL)
    {
        // Wheel messages carry screen coordinates; every other mouse message client ones.
        const POINT client = CurrentBackend().ScreenToClient(window, POINT{x, y});
        x = client.x;
        y = client.y;
        wheelDelta = GET_WHEEL_DELTA_WPARAM(wParam);
    }
    // The button flags come from the key-state word. The callback therefore gets every button held
    // at that moment, not only the one this message is about.
    const WORD keys = GET_KEYSTATE_WPARAM(wParam);
    s.callbacks.mouse((keys & MK_LBUTTON) != 0, (keys & MK_RBUTTON) != 0, (keys & MK_MBUTTON) != 0,
                      (keys & MK_XBUTTON1) != 0, (keys & MK_XBUTTON2) != 0, wheelDelta, x, y);
}

// While rendering is paused nothing else redraws the window.
void PaintOneFrame(State& s)
{
    // Drawing needs a created device whose objects are reset and which is not lost. In any other
    // state nothing is drawn or presented.
    if (!s.deviceCreated || !s.deviceObjectsReset || s.deviceLost)
        return;
    Backend& backend = CurrentBackend();
    if (s.showSettingsDialog)
    {
        backend.Clear(kSettingsDialogClear);
        RenderSettingsDialog(s.elapsed);
    }
    else if (s.callbacks.frameRender)
        s.callbacks.frameRender(s.time, s.elapsed);
    // Rendering can leave the framework shut down or without a device, so both are checked again
    // before Present.
    if (s.shutDown || !s.deviceCreated)
        return;
    const HRESULT hr = backend.Present();
    // Only these two results mark the device lost; any other result of Present changes no state.
    if (hr == D3DERR_DEVICELOST || hr == D3DERR_DRIVERINTERNALERROR)
        s.deviceLost = true;
}

void HandleSize(State& s, HWND window, WPARAM kind, LPARAM lParam)
{
    // While ignoreSizeChange is set, every WM_SIZE is dropped. Once the windowed device window is
    // known, size messages for other windows are dropped as well.
    if (s.ignoreSizeChange || (s.deviceWindowWindowed != nullptr && window != s.deviceWindowWindowed))
        return;
    // ApplyPause(true, true) runs once per minimize and ApplyPause(false, false) once per restore.
    // The minimized flag pairs them, so repeated WM_SIZE messages with SIZE_MINIMIZED cannot pause
    // twice.
    if (kind == SIZE_MINIMIZED)
    {
        if (!s.minimized)
        {
            s.minimized = true;
            ApplyPause(true, true);
        }
        return;
    }
    if (s.minimized)
    {
        s.minimized = false;
        ApplyPause(false, false);
    }
    // Client width is the low word and height the high word: lParam 0x02580320 gives 800 x 600.
    const LONG width = LOWORD(static_cast<std::uintptr_t>(lParam));
    const LONG height = HIWORD(static_cast<std::uintptr_t>(lParam));
    // Without a device, or in full screen, only the stored client rectangle follows the window;
    // the back buffer is left alone.
    if (!s.deviceCreated || !s.settings.pp.Windowed)
    {
        s.clientRect = RECT{0, 0, width, height};
        return;
    }
    s.clientRect = RECT{0, 0, width, height};
    // A zero side, or a size change arriving during a device callback, records the rectangle
    // without a reset, so no reset starts inside a host callback.
    if (width <= 0 || height <= 0 || s.insideDeviceCallback > 0)
        return;
    // A size equal to the back buffer needs no reset, for example a restore to the old size.
    if (static_cast<UINT>(width) == s.settings.pp.BackBufferWidth &&
        static_cast<UINT>(height) == s.settings.pp.BackBufferHeight)
        return;
    // A new client size means a new back buffer: the host's lost and reset
    // callbacks run around it, as for a lost device.
    s.settings.pp.BackBufferWidth = static_cast<UINT>(width);
    s.settings.pp.BackBufferHeight = static_cast<UINT>(height);
    s.windowedClientRect = s.clientRect;
    const HRESULT hr = Reset3DEnvironment();
    // A lost device only sets the flag. Any other failure, unless the framework is already
    // shutting down or the device is gone, shows the error and shuts down with code 1.
    if (hr == D3DERR_DEVICELOST)
        s.deviceLost = true;
    else if (FAILED(hr) && !s.shutDown && s.deviceCreated)
    {
        DisplayErrorMessage(DXUTERR_RESETTINGDEVICE);
        DXUTShutdown(1);
    }
}

void RunHotKey(State& s, HotKey key, HWND window)
{
    switch (key)
    {
    case HotKey::None:
        break;
    case HotKey::ToggleTimePause:
        // The time pause flips from its current state: paused resumes with ApplyPause(false,
        // false), and running pauses with ApplyPause(true, false).
        if (s.timePause.Paused())
            ApplyPause(false, false);
        else
            ApplyPause(true, false);
        break;
    case HotKey::ToggleSettingsDialog:
        DXUTSetShowSettingsDialog(!s.showSettingsDialog);
        break;
    case HotKey::ToggleFullScreen:
        DXUTToggleFullScreen();
        break;
    case HotKey::ToggleWireframe:
        // Without a device the flag is left unchanged, so it keeps matching the fill mode last set
        // on a device.
        if (s.deviceCreated)
        {
            s.wireframe = !s.wireframe;
            CurrentBackend().SetFillMode(s.wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
        }
        break;
    case HotKey::CloseWindow:
        // Sending WM_CLOSE gives the host's message callback a chance to see the close before the
        // WM_CLOSE case below destroys the window.
        CurrentBackend().SendMessage(window, WM_CLOSE, 0, 0);
        break;
    }
}

void ForgetWindow(State& s, HWND window)
{
    // Every handle naming the destroyed window is cleared. Once no focus window remains, the
    // framework no longer counts a window as its own creation.
    if (s.focusWindow == window)
        s.focusWindow = nullptr;
    if (s.deviceWindowFullScreen == window)
        s.deviceWindowFullScreen = nullptr;
    if (s.deviceWindowWindowed == window)
        s.deviceWindowWindowed = nullptr;
    if (s.focusWindow == nullptr)
        s.windowCreatedByFramework = false;
}
} // namespace
} // namespace dxut

LRESULT DXUTStaticWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    dxut::State& s = dxut::GetState();
    dxut::Backend& backend = dxut::CurrentBackend();
    // ours is true only for the framework's three windows; only for these does WM_DESTROY change
    // the framework's state.
    const bool ours = hWnd != nullptr && (hWnd == s.focusWindow || hWnd == s.deviceWindowWindowed ||
                                          hWnd == s.deviceWindowFullScreen);
    if (uMsg == WM_DESTROY && ours)
        s.windowBeingDestroyed = true;

    if (s.showSettingsDialog)
    {
        // The settings dialog alone sees the message; what it does not use
        // goes on to the framework's own handling (keypad 0 hides it again).
        if (dxut::SettingsDialogMsgProc(hWnd, uMsg, wParam, lParam))
            return 0;
    }
    else
    {
        if (s.callbacks.keyboard && dxut::IsKeyMessage(uMsg))
        {
            const bool down = uMsg == WM_KEYDOWN || uMsg == WM_SYSKEYDOWN;
            // The Alt flag is bit 29 of lParam; wParam goes to the callback unchanged as the key
            // code.
            s.callbacks.keyboard(static_cast<UINT>(wParam), down, (lParam & dxut::kAltDownBit) != 0);
        }
        // Plain moves reach the mouse callback only when mouseMoves is set; buttons and the
        // vertical wheel reach it whenever a mouse callback exists.
        if (s.callbacks.mouse &&
            (dxut::IsMouseButtonOrWheel(uMsg) || (uMsg == WM_MOUSEMOVE && s.callbacks.mouseMoves)))
            dxut::CallMouse(s, hWnd, uMsg, wParam, lParam);
        if (s.callbacks.msgProc)
        {
            bool noFurtherProcessing = false;
            const LRESULT result = s.callbacks.msgProc(hWnd, uMsg, wParam, lParam, &noFurtherProcessing);
            if (noFurtherProcessing)
            {
                // A host that claims a message skips the framework's handling and DefWindowProc.
                // Even so, a destroyed window of the framework's is still forgotten here.
                if (uMsg == WM_DESTROY && ours)
                    dxut::ForgetWindow(s, hWnd);
                return result;
            }
        }
    }

    switch (uMsg)
    {
    case WM_PAINT:
        if (s.renderingPause.Paused())
            dxut::PaintOneFrame(s);
        break;
    case WM_SIZE:
        dxut::HandleSize(s, hWnd, wParam, lParam);
        break;
    case WM_ACTIVATEAPP:
        s.active = wParam != 0;
        break;
    case WM_CLOSE:
        // Returning 0 keeps DefWindowProc from handling the close a second time.
        backend.DestroyWindow(hWnd);
        return 0;
    case WM_DESTROY:
        // Any destroyed window posts the quit message, ours or not; the stored handles are cleared
        // only for the framework's windows.
        backend.PostQuitMessage(0);
        if (ours)
            dxut::ForgetWindow(s, hWnd);
        break;
    case WM_SYSCHAR:
        // Only the full-screen hot key is taken from WM_SYSCHAR; every other system character goes
        // on to DefWindowProc.
        if (s.handleHotkeys && dxut::HotKeyOf(uMsg, wParam) == dxut::HotKey::ToggleFullScreen)
        {
            dxut::RunHotKey(s, dxut::HotKey::ToggleFullScreen, hWnd);
            return 0; // consumed: no menu beep, no system menu
        }
        break;
    case WM_KEYDOWN:
        if (s.handleHotkeys)
            dxut::RunHotKey(s, dxut::HotKeyOf(uMsg, wParam), hWnd);
        break;
    default:
        break;
    }
    // Every message not returned above goes to DefWindowProc, including those the framework has
    // already handled.
    return backend.DefWindowProc(hWnd, uMsg, wParam, lParam);
}

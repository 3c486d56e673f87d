// One pass of the main loop when no message is waiting.
#include "backend.h"
#include "settingsdialog.h"
#include "state.h"

namespace dxut
{
namespace
{
// The settings dialog's background while it is shown.
constexpr D3DCOLOR kSettingsDialogClear = 0x00003F3F;

bool Gone(const State& s)
{
    return s.shutDown || !s.deviceCreated;
}

// -quitafterframe ends the run the way a user does: the window is closed, so
// the host sees the same WM_CLOSE and WM_DESTROY as from its close button.
void QuitAfterFrames(State& s)
{
    HWND window = DXUTGetHWND();
    if (window != nullptr)
        CurrentBackend().SendMessage(window, WM_CLOSE, 0, 0);
    else
        DXUTShutdown(s.exitCode);
}
} // namespace

void RunFramePass()
{
    State& s = GetState();
    Backend& backend = CurrentBackend();
    if (!s.deviceCreated)
        return;

    // Give the processor back while nothing is drawn or nobody looks.
    if (s.deviceLost || s.renderingPause.Paused())
        backend.Sleep(100);
    if (!s.active)
        backend.Sleep(20);

    if (s.deviceLost && !s.renderingPause.Paused())
    {
        HRESULT hr = backend.TestCooperativeLevel();
        if (FAILED(hr))
        {
            if (hr == D3DERR_DEVICELOST)
            {
                backend.Sleep(50);
                return;
            }
            hr = Reset3DEnvironment();
            if (Gone(s))
                return;
            if (hr == D3DERR_DEVICELOST)
            {
                backend.Sleep(50);
                return;
            }
            if (FAILED(hr))
            {
                DisplayErrorMessage(DXUTERR_RESETTINGDEVICE);
                DXUTShutdown(1);
                return;
            }
        }
        s.deviceLost = false;
    }

    s.timer.Step(&s.time, &s.elapsed);
    s.frameRate.Update(s.timer.AbsoluteTime());
    const double time = s.time;
    const float elapsed = s.elapsed;

    if (s.showSettingsDialog)
    {
        if (!s.renderingPause.Paused())
        {
            backend.Clear(kSettingsDialogClear);
            RenderSettingsDialog(elapsed);
        }
    }
    else
    {
        if (s.callbacks.frameMove)
            s.callbacks.frameMove(time, elapsed);
        if (Gone(s))
            return;
        // The move callback may have paused rendering (a modal question does).
        if (!s.renderingPause.Paused() && s.callbacks.frameRender)
        {
            s.callbacks.frameRender(time, elapsed);
            if (Gone(s))
                return;
        }
    }

    // The screenshot reads the frame just drawn, so it comes before Present
    // discards the back buffer.
    const int frame = s.frameCount + 1;
    if (s.switches.screenshotAfterFrame == frame && s.callbacks.screenshot)
    {
        s.callbacks.screenshot();
        if (Gone(s))
            return;
    }

    if (!s.renderingPause.Paused())
    {
        const HRESULT hr = backend.Present();
        if (hr == D3DERR_DEVICELOST || hr == D3DERR_DRIVERINTERNALERROR)
            s.deviceLost = true;
    }

    s.frameRate.CountFrame();
    s.frameCount = frame;
    if (s.switches.quitAfterFrame == frame)
        QuitAfterFrames(s);
}
} // namespace dxut

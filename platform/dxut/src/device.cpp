// Device creation, reset, clean-up and the windowed/full-screen switch.
#include <array>

#include "backend.h"
#include "dxut/dxutgui.h"
#include "state.h"

namespace dxut
{
namespace
{
// The settings every device starts from; the host's modify callback may change them.
DXUTDeviceSettings DefaultSettings(UINT adapter, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                   bool windowed, int width, int height, HWND window, UINT refreshRate,
                                   const D3DCAPS9& caps)
{
    // Builds a HAL device with one back buffer of the given size and format, no multisampling, a
    // discard swap effect, and an automatic 24-bit depth, 8-bit stencil buffer.
    DXUTDeviceSettings settings{};
    settings.AdapterOrdinal = adapter;
    settings.DeviceType = D3DDEVTYPE_HAL;
    settings.AdapterFormat = adapterFormat;
    // Hardware vertex processing only when the caps report hardware transform and lighting;
    // otherwise software vertex processing.
    settings.BehaviorFlags = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0
                                 ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                 : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    D3DPRESENT_PARAMETERS& pp = settings.pp;
    pp.BackBufferWidth = static_cast<UINT>(width);
    pp.BackBufferHeight = static_cast<UINT>(height);
    pp.BackBufferFormat = backBufferFormat;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.MultiSampleQuality = 0;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = windowed ? TRUE : FALSE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.Flags = 0;
    // Direct3D 9 requires a refresh rate of 0 for windowed parameters; full screen takes the rate
    // of the adapter's current mode.
    pp.FullScreen_RefreshRateInHz = windowed ? 0 : refreshRate;
    // Windowed frames are not held back to the display's rate: the frame rate
    // the engine shows is what it can do.
    pp.PresentationInterval = windowed ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT;
    return settings;
}

// Fills the cached back-buffer description from the device's first back buffer. Without a device,
// or when GetBackBuffer fails, it falls back to the format and size in the present parameters and
// leaves every other field zero.
void ReadBackBufferDesc(State& s)
{
    // Cleared first, so no field of an earlier device survives the fallback.
    s.backBufferDesc = D3DSURFACE_DESC{};
    IDirect3DSurface9* backBuffer = nullptr;
    if (s.device != nullptr && SUCCEEDED(s.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
    {
        backBuffer->GetDesc(&s.backBufferDesc);
        // GetBackBuffer adds a COM reference, which is given back as soon as the description is
        // copied.
        backBuffer->Release();
        return;
    }
    s.backBufferDesc.Format = s.settings.pp.BackBufferFormat;
    s.backBufferDesc.Width = s.settings.pp.BackBufferWidth;
    s.backBufferDesc.Height = s.settings.pp.BackBufferHeight;
}

// True once a callback has shut the framework down or destroyed the device. Every caller checks it
// right after running host code and stops, because the state it was working on no longer exists.
bool Gone(const State& s)
{
    return s.shutDown || !s.deviceCreated;
}
} // namespace

// Tears down in the reverse order of creation: deviceLost before deviceDestroyed. Each callback
// runs only while its flag says the host's objects exist. A second call finds both flags false and
// runs neither callback.
void Cleanup3DEnvironment()
{
    State& s = GetState();
    if (s.deviceObjectsReset)
    {
        // Cleared before the callback, so a cleanup re-entered from inside deviceLost does not
        // send it twice.
        s.deviceObjectsReset = false;
        if (s.callbacks.deviceLost)
            InDeviceCallback([&] { s.callbacks.deviceLost(); });
    }
    if (s.deviceObjectsCreated)
    {
        s.deviceObjectsCreated = false;
        if (s.callbacks.deviceDestroyed)
            InDeviceCallback([&] { s.callbacks.deviceDestroyed(); });
    }
    // Whatever the host left of the dialogs' fonts and sprite goes with the device.
    DXUTGetGlobalDialogResourceManager()->OnDestroyDevice();
    // The device goes last, after the host and the dialog resources have let go of what they made
    // from it.
    if (s.device != nullptr)
    {
        s.device->Release();
        s.device = nullptr;
    }
    s.deviceCreated = false;
    s.deviceLost = false;
}

// Resets the device with s.settings.pp. The host drops its objects through deviceLost, the window
// takes the new mode, the device resets and rereads the back buffer, and the host restores its
// objects through deviceReset. It returns the device's failure code as it is, such as
// D3DERR_DEVICELOST, which the frame pass retries later. It returns E_FAIL when a callback ended
// the framework, and DXUTERR_RESETTINGDEVICEOBJECTS when deviceReset fails.
HRESULT Reset3DEnvironment()
{
    State& s = GetState();
    Backend& backend = CurrentBackend();
    // After a failed reset the flag is already false, so a retry does not send deviceLost again.
    if (s.deviceObjectsReset)
    {
        s.deviceObjectsReset = false;
        if (s.callbacks.deviceLost)
            InDeviceCallback([&] { s.callbacks.deviceLost(); });
        if (Gone(s))
            return E_FAIL;
    }
    // The window follows first so that its size messages come while the
    // framework still ignores them.
    // The dialogs' sprite keeps a default-pool buffer that would stop the reset.
    DXUTGetGlobalDialogResourceManager()->OnLostDevice();
    s.ignoreSizeChange = true;
    backend.ApplyWindowMode(s.settings.pp);
    // ResetDevice also rewrites backBufferDesc, which the client rect and deviceReset below read.
    HRESULT hr = backend.ResetDevice(s.settings.pp, s.backBufferDesc);
    // Cleared whether or not the reset worked, so later size messages are handled again.
    s.ignoreSizeChange = false;
    // On failure deviceObjectsReset stays false; the next attempt starts again from OnLostDevice.
    if (FAILED(hr))
        return hr;
    DXUTGetGlobalDialogResourceManager()->OnResetDevice();
    // Reset returns every render state to its default, solid fill included.
    s.wireframe = false;
    // A windowed device's client rect follows the back buffer: an 800 x 600 buffer gives {0, 0,
    // 800, 600}. Full screen keeps the previous rect.
    if (s.settings.pp.Windowed)
        s.clientRect =
            RECT{0, 0, static_cast<LONG>(s.backBufferDesc.Width), static_cast<LONG>(s.backBufferDesc.Height)};
    if (s.callbacks.deviceReset)
    {
        hr = InDeviceCallback(
            [&]
            {
                return s.callbacks.deviceReset(static_cast<int>(s.backBufferDesc.Width),
                                               static_cast<int>(s.backBufferDesc.Height));
            });
        if (Gone(s))
            return E_FAIL;
        if (FAILED(hr))
        {
            // The host may have made part of its objects: let it drop them.
            if (s.callbacks.deviceLost)
                InDeviceCallback([&] { s.callbacks.deviceLost(); });
            return DXUTERR_RESETTINGDEVICEOBJECTS;
        }
    }
    // Set only after every step has succeeded; the next reset and Cleanup3DEnvironment read it to
    // decide whether deviceLost is owed.
    s.deviceObjectsReset = true;
    return S_OK;
}

// Maps a framework error code to its message and passes it to DXUTTrace with the final argument
// true; any other code gets the generic text.
void DisplayErrorMessage(HRESULT hr)
{
    const char* text = nullptr;
    switch (hr)
    {
    case DXUTERR_NODIRECT3D:
        text = "Could not start Direct3D: the OpenGL 3.3 driver or the display could not be opened.";
        break;
    case DXUTERR_NOCOMPATIBLEDEVICES:
        text = "No graphics device offers what this program needs (vertex and pixel shaders 1.1 and "
               "blending into textures).";
        break;
    case DXUTERR_CREATINGDEVICE:
        text = "The Direct3D device could not be created.";
        break;
    case DXUTERR_RESETTINGDEVICE:
        text = "The Direct3D device could not be reset.";
        break;
    case DXUTERR_CREATINGDEVICEOBJECTS:
        text = "The program could not create its graphics objects for the new device.";
        break;
    case DXUTERR_RESETTINGDEVICEOBJECTS:
        text = "The program could not restore its graphics objects after the device was reset.";
        break;
    default:
        text = "The framework failed.";
        break;
    }
    DXUTTrace(__FILE__, static_cast<DWORD>(__LINE__), hr, text, true);
}
} // namespace dxut

using dxut::GetState;

// Initialises if needed, makes a window if none is recorded, and releases any earlier device.
// Switches then override the caller's arguments, a back-buffer format and size are chosen, and the
// host may change the settings before the device is created. deviceCreated and deviceReset follow.
// It returns S_FALSE under --help and E_ABORT when the modify callback declines.
HRESULT DXUTCreateDevice(UINT adapterOrdinal, bool windowed, int suggestedWidth, int suggestedHeight,
                         LPDXUTCALLBACKISDEVICEACCEPTABLE isDeviceAcceptable,
                         LPDXUTCALLBACKMODIFYDEVICESETTINGS modifyDeviceSettings)
{
    dxut::State& s = GetState();
    if (!s.inited)
        DXUTInit();
    // Under --help the program only prints the switches, so no device is made.
    if (s.switches.help)
        return S_FALSE;
    if (s.focusWindow == nullptr)
    {
        const HRESULT hr = DXUTCreateWindow();
        if (FAILED(hr))
            return hr;
    }
    // A second call replaces the device: the host's objects for the old one are lost and destroyed
    // first.
    if (s.deviceCreated)
        dxut::Cleanup3DEnvironment();

    // -windowed can only force windowed mode, never full screen; -width and -height count only
    // when positive.
    if (s.switches.windowed)
        windowed = true;
    if (s.switches.width > 0)
        suggestedWidth = s.switches.width;
    if (s.switches.height > 0)
        suggestedHeight = s.switches.height;

    // The Direct3D object is kept across calls and released only by DXUTShutdown.
    if (s.d3d == nullptr)
    {
        s.d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (s.d3d == nullptr)
        {
            dxut::DisplayErrorMessage(DXUTERR_NODIRECT3D);
            return DXUTERR_NODIRECT3D;
        }
    }

    D3DCAPS9 caps{};
    D3DDISPLAYMODE mode{};
    if (FAILED(s.d3d->GetDeviceCaps(adapterOrdinal, D3DDEVTYPE_HAL, &caps)) ||
        FAILED(s.d3d->GetAdapterDisplayMode(adapterOrdinal, &mode)))
    {
        dxut::DisplayErrorMessage(DXUTERR_NOCOMPATIBLEDEVICES);
        return DXUTERR_NOCOMPATIBLEDEVICES;
    }

    // The first back-buffer format the device takes and the host accepts.
    const std::array<D3DFORMAT, 3> candidates = {mode.Format, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    for (D3DFORMAT format : candidates)
    {
        // The adapter format is always the current display mode's. For example, a desktop in
        // D3DFMT_X8R8G8B8 tries that format twice before D3DFMT_A8R8G8B8.
        if (FAILED(s.d3d->CheckDeviceType(adapterOrdinal, D3DDEVTYPE_HAL, mode.Format, format, windowed)))
            continue;
        // A null acceptance callback accepts every format the device takes.
        if (isDeviceAcceptable != nullptr && !isDeviceAcceptable(&caps, mode.Format, format, windowed))
            continue;
        backBufferFormat = format;
        break;
    }
    if (backBufferFormat == D3DFMT_UNKNOWN)
    {
        dxut::DisplayErrorMessage(DXUTERR_NOCOMPATIBLEDEVICES);
        return DXUTERR_NOCOMPATIBLEDEVICES;
    }

    // If either dimension is missing, windowed mode takes the current client rect, or 640 x 480
    // when that rect is empty; full screen takes the display mode's size. A client rect of {0, 0,
    // 800, 600} gives 800 x 600.
    if (suggestedWidth <= 0 || suggestedHeight <= 0)
    {
        if (windowed)
        {
            suggestedWidth = s.clientRect.right - s.clientRect.left;
            suggestedHeight = s.clientRect.bottom - s.clientRect.top;
            if (suggestedWidth <= 0 || suggestedHeight <= 0)
            {
                suggestedWidth = 640;
                suggestedHeight = 480;
            }
        }
        else
        {
            suggestedWidth = static_cast<int>(mode.Width);
            suggestedHeight = static_cast<int>(mode.Height);
        }
    }

    // With a framework-made window, both device windows are the same window.
    HWND deviceWindow = windowed ? s.deviceWindowWindowed : s.deviceWindowFullScreen;
    DXUTDeviceSettings settings =
        dxut::DefaultSettings(adapterOrdinal, mode.Format, backBufferFormat, windowed, suggestedWidth,
                              suggestedHeight, deviceWindow, mode.RefreshRate, caps);
    // Declining leaves s.settings untouched; no new device exists, and the old one is already
    // gone.
    if (modifyDeviceSettings != nullptr && !modifyDeviceSettings(&settings, &caps))
        return E_ABORT;
    s.settings = settings;
    // DXUTToggleFullScreen returns to this size when it leaves full screen.
    if (windowed)
        s.windowedClientRect = RECT{0, 0, suggestedWidth, suggestedHeight};

    // The window takes the mode before the device exists, with size messages ignored, as in
    // Reset3DEnvironment.
    s.ignoreSizeChange = true;
    dxut::CurrentBackend().ApplyWindowMode(s.settings.pp);
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = s.d3d->CreateDevice(s.settings.AdapterOrdinal, s.settings.DeviceType, s.focusWindow,
                                     s.settings.BehaviorFlags, &s.settings.pp, &device);
    s.ignoreSizeChange = false;
    // A null device counts as a failure too.
    if (FAILED(hr) || device == nullptr)
    {
        dxut::DisplayErrorMessage(DXUTERR_CREATINGDEVICE);
        return DXUTERR_CREATINGDEVICE;
    }
    s.device = device;
    s.deviceCreated = true;
    s.deviceLost = false;
    // Cleared so a device made after DXUTShutdown is not at once taken as gone.
    s.shutDown = false;
    s.wireframe = false;
    // The created device's caps replace the adapter caps that were used for the choice.
    s.device->GetDeviceCaps(&s.caps);
    dxut::ReadBackBufferDesc(s);
    if (s.settings.pp.Windowed)
        s.clientRect =
            RECT{0, 0, static_cast<LONG>(s.backBufferDesc.Width), static_cast<LONG>(s.backBufferDesc.Height)};

    // Time, the frame rate and the frame count start from zero with every new device, so
    // -quitafterframe and -screenshotafterframe count this device's frames.
    s.timer.Reset();
    s.frameRate.Reset(0.0);
    s.frameCount = 0;
    s.time = 0.0;
    s.elapsed = 0.0f;

    // The sizes handed to the host come from the back buffer as read, not from the suggestion.
    const int width = static_cast<int>(s.backBufferDesc.Width);
    const int height = static_cast<int>(s.backBufferDesc.Height);
    // The framework's own dialog draws with the shared resources too.
    if (s.device != nullptr)
        DXUTGetGlobalDialogResourceManager()->OnCreateDevice(s.device);
    if (s.callbacks.deviceCreated)
    {
        hr = dxut::InDeviceCallback([&] { return s.callbacks.deviceCreated(width, height); });
        // E_FAIL when the callback shut the framework down or released the device; nothing more is
        // touched.
        if (dxut::Gone(s))
            return E_FAIL;
        if (FAILED(hr))
        {
            // deviceObjectsCreated is still false, so the cleanup sends neither deviceLost nor
            // deviceDestroyed to a host whose creation failed.
            dxut::Cleanup3DEnvironment();
            dxut::DisplayErrorMessage(DXUTERR_CREATINGDEVICEOBJECTS);
            return DXUTERR_CREATINGDEVICEOBJECTS;
        }
    }
    // Set before deviceReset, so that a failing reset's cleanup sends deviceDestroyed.
    s.deviceObjectsCreated = true;
    if (s.callbacks.deviceReset)
    {
        hr = dxut::InDeviceCallback([&] { return s.callbacks.deviceReset(width, height); });
        if (dxut::Gone(s))
            return E_FAIL;
        if (FAILED(hr))
        {
            // deviceLost runs here because deviceObjectsReset is still false and the cleanup would
            // skip it; the cleanup then sends deviceDestroyed.
            if (s.callbacks.deviceLost)
                dxut::InDeviceCallback([&] { s.callbacks.deviceLost(); });
            dxut::Cleanup3DEnvironment();
            dxut::DisplayErrorMessage(DXUTERR_RESETTINGDEVICEOBJECTS);
            return DXUTERR_RESETTINGDEVICEOBJECTS;
        }
    }
    s.deviceObjectsReset = true;

    // The window is shown only now, after the host has its objects.
    if (s.focusWindow != nullptr)
        ShowWindow(s.focusWindow, SW_SHOW);
    // In full screen, the cursor is clipped to the device window when the host asked for it.
    if (!s.settings.pp.Windowed)
        dxut::CurrentBackend().ClipCursorToWindow(deviceWindow, s.clipCursorWhenFullScreen);
    return S_OK;
}

// Switches between windowed and full screen through a reset, with time and rendering paused around
// it. It refuses with E_FAIL without a device or while insideDeviceCallback is above zero.
HRESULT DXUTToggleFullScreen()
{
    dxut::State& s = GetState();
    if (!s.deviceCreated || s.insideDeviceCallback > 0)
        return E_FAIL;
    // Time and rendering stand still while the mode changes.
    DXUTPause(true, true);
    const bool toWindowed = !s.settings.pp.Windowed;
    D3DPRESENT_PARAMETERS& pp = s.settings.pp;
    // A copy of the working parameters, restored if the new mode fails.
    const D3DPRESENT_PARAMETERS before = pp;
    if (toWindowed)
    {
        // Going windowed uses the size saved at creation or on the last switch to full screen; if
        // that size is empty, the back buffer keeps the full-screen size.
        LONG width = s.windowedClientRect.right - s.windowedClientRect.left;
        LONG height = s.windowedClientRect.bottom - s.windowedClientRect.top;
        if (width > 0 && height > 0)
        {
            pp.BackBufferWidth = static_cast<UINT>(width);
            pp.BackBufferHeight = static_cast<UINT>(height);
        }
        pp.hDeviceWindow = s.deviceWindowWindowed;
        pp.FullScreen_RefreshRateInHz = 0;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    }
    else
    {
        // The windowed size is saved first. The full-screen buffer keeps that size, and the
        // refresh rate stays whatever pp already holds.
        s.windowedClientRect =
            RECT{0, 0, static_cast<LONG>(pp.BackBufferWidth), static_cast<LONG>(pp.BackBufferHeight)};
        pp.hDeviceWindow = s.deviceWindowFullScreen;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    }
    pp.Windowed = toWindowed ? TRUE : FALSE;

    HRESULT hr = dxut::Reset3DEnvironment();
    // When a callback ended the framework, the retry is skipped.
    if (FAILED(hr) && !dxut::Gone(s))
    {
        // Back to the mode that worked; only if that fails too is the device gone.
        pp = before;
        const HRESULT back = dxut::Reset3DEnvironment();
        // D3DERR_DEVICELOST on the way back only marks the device lost, and the frame pass resets
        // it later. Any other failure unpauses and shuts down with exit code 1.
        if (FAILED(back) && back != D3DERR_DEVICELOST)
        {
            dxut::DisplayErrorMessage(DXUTERR_RESETTINGDEVICE);
            DXUTPause(false, false);
            DXUTShutdown(1);
            return hr;
        }
        if (back == D3DERR_DEVICELOST)
            s.deviceLost = true;
    }
    // The clip holds only in full screen and only when asked for; a device that is gone skips it.
    if (!dxut::Gone(s))
        dxut::CurrentBackend().ClipCursorToWindow(DXUTGetHWND(),
                                                  !s.settings.pp.Windowed && s.clipCursorWhenFullScreen);
    DXUTPause(false, false);
    // hr is still the first attempt's result, so a caller sees the failure even when the old mode
    // was restored.
    return hr;
}

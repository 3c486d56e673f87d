// The backend that does the real work: the d3d9 device, the win32 window
// system and, for full-screen mode, SDL's window directly.
#include <SDL.h>

#include "backend.h"
#include "state.h"
#include "win32/clock.h"
#include "win32/cursor.h"
#include "win32/window.h"

namespace dxut
{
namespace
{
// Each Backend call goes straight to the device held in State, to Win32, or to SDL. The device
// calls return D3DERR_INVALIDCALL while State holds no device.
class SystemBackend final : public Backend
{
public:
    HRESULT TestCooperativeLevel() override
    {
        IDirect3DDevice9* device = GetState().device;
        return device ? device->TestCooperativeLevel() : D3DERR_INVALIDCALL;
    }
    HRESULT Present() override
    {
        IDirect3DDevice9* device = GetState().device;
        return device ? device->Present(nullptr, nullptr, nullptr, nullptr) : D3DERR_INVALIDCALL;
    }
    HRESULT Clear(D3DCOLOR color) override
    {
        IDirect3DDevice9* device = GetState().device;
        return device ? device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0) : D3DERR_INVALIDCALL;
    }
    HRESULT SetFillMode(DWORD mode) override
    {
        IDirect3DDevice9* device = GetState().device;
        return device ? device->SetRenderState(D3DRS_FILLMODE, mode) : D3DERR_INVALIDCALL;
    }
    HRESULT ResetDevice(D3DPRESENT_PARAMETERS& pp, D3DSURFACE_DESC& backBuffer) override
    {
        IDirect3DDevice9* device = GetState().device;
        if (device == nullptr)
            return D3DERR_INVALIDCALL;
        // A failed reset returns before the back-buffer description is touched, so the caller
        // keeps the old one.
        const HRESULT hr = device->Reset(&pp);
        if (FAILED(hr))
            return hr;
        IDirect3DSurface9* surface = nullptr;
        if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)))
        {
            surface->GetDesc(&backBuffer);
            surface->Release();
        }
        else
        {
            // If the back buffer cannot be read after a successful reset, the description is built
            // from the requested parameters, so the caller still gets the new size and format.
            backBuffer = D3DSURFACE_DESC{};
            backBuffer.Format = pp.BackBufferFormat;
            backBuffer.Width = pp.BackBufferWidth;
            backBuffer.Height = pp.BackBufferHeight;
        }
        return hr;
    }
    void ApplyWindowMode(const D3DPRESENT_PARAMETERS& pp) override
    {
        // Without a device window, the focus window is the one that changes mode.
        HWND window = pp.hDeviceWindow ? pp.hDeviceWindow : GetState().focusWindow;
        SDL_Window* sdlWindow = win32::SdlWindowOf(window);
        // A window that SDL does not back keeps its mode.
        if (sdlWindow == nullptr)
            return;
        if (pp.Windowed)
        {
            // The window leaves full screen before its size is compared; otherwise the full-screen
            // client size would be measured.
            if ((SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0)
                SDL_SetWindowFullscreen(sdlWindow, 0);
            RECT client{};
            GetClientRect(window, &client);
            // The window is only resized when its client area differs from the back buffer, which
            // avoids a size message when nothing changed.
            if (static_cast<UINT>(client.right - client.left) != pp.BackBufferWidth ||
                static_cast<UINT>(client.bottom - client.top) != pp.BackBufferHeight)
                SetWindowPos(window, nullptr, 0, 0, static_cast<int>(pp.BackBufferWidth),
                             static_cast<int>(pp.BackBufferHeight),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
        // Full screen with a real mode change to the back buffer's size where
        // the display offers one (SDL picks the closest mode).
        SDL_DisplayMode mode{};
        mode.w = static_cast<int>(pp.BackBufferWidth);
        mode.h = static_cast<int>(pp.BackBufferHeight);
        mode.refresh_rate = static_cast<int>(pp.FullScreen_RefreshRateInHz);
        // The display mode is set before full screen is switched on, so the switch uses the
        // requested size and refresh rate.
        SDL_SetWindowDisplayMode(sdlWindow, &mode);
        SDL_SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN);
    }

    // PM_REMOVE takes the message without waiting, so DXUTMainLoop runs a frame whenever the queue
    // is empty.
    bool PeekMessage(MSG& msg) override { return PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE; }
    bool TranslateAccelerator(HWND window, HACCEL table, MSG& msg) override
    {
        // A nonzero result means the table consumed the message, and it must not also be
        // translated and dispatched.
        return TranslateAcceleratorW(window, table, &msg) != 0;
    }
    void TranslateAndDispatch(const MSG& msg) override
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    void DestroyAcceleratorTable(HACCEL table) override { ::DestroyAcceleratorTable(table); }
    LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return SendMessageW(window, message, wParam, lParam);
    }
    void DestroyWindow(HWND window) override { ::DestroyWindow(window); }
    void PostQuitMessage(int exitCode) override { ::PostQuitMessage(exitCode); }
    POINT ScreenToClient(HWND window, POINT screen) override
    {
        ::ScreenToClient(window, &screen);
        return screen;
    }
    void ClipCursorToWindow(HWND window, bool clip) override
    {
        if (clip && window != nullptr)
        {
            RECT rect{};
            // GetWindowRect gives screen coordinates, which is what ClipCursor expects.
            GetWindowRect(window, &rect);
            ClipCursor(&rect);
        }
        else
        {
            // A null rectangle releases any earlier clip.
            ClipCursor(nullptr);
        }
    }
    void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
};

Backend* installed = nullptr;
} // namespace

Backend& CurrentBackend()
{
    // The system backend is a function-local static, built on first use; an installed backend is
    // used instead while one is set.
    static SystemBackend system;
    return installed ? *installed : system;
}

void SetBackend(Backend* backend)
{
    // Passing nullptr switches back to the system backend.
    installed = backend;
}
} // namespace dxut

// What the framework does to the world outside its own state: the device's
// per-frame calls, the window system and the clock's sleeps.
//
// The frame pass, the window procedure and the main loop are written against
// this seam so that their order can be checked with scripted callbacks and no
// GPU; the system backend does the real work over win32 and d3d9.
#pragma once

#include "d3d9/d3d9types.h"
#include "win32/handles.h"
#include "win32/messages.h"
#include "win32/types.h"

namespace dxut
{
class Backend
{
public:
    virtual ~Backend() = default;

    // Device calls of a frame.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT Present() = 0;
    virtual HRESULT Clear(D3DCOLOR color) = 0;
    virtual HRESULT SetFillMode(DWORD mode) = 0;
    // Device::Reset with the given parameters and the back buffer's
    // description afterwards; the framework runs the callbacks around it.
    virtual HRESULT ResetDevice(D3DPRESENT_PARAMETERS& pp, D3DSURFACE_DESC& backBuffer) = 0;
    // Puts the device window into the mode and client size of the parameters.
    virtual void ApplyWindowMode(const D3DPRESENT_PARAMETERS& pp) = 0;

    // Window system.
    virtual bool PeekMessage(MSG& msg) = 0;
    virtual bool TranslateAccelerator(HWND window, HACCEL table, MSG& msg) = 0;
    virtual void TranslateAndDispatch(const MSG& msg) = 0;
    virtual void DestroyAcceleratorTable(HACCEL table) = 0;
    virtual LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void DestroyWindow(HWND window) = 0;
    virtual void PostQuitMessage(int exitCode) = 0;
    virtual POINT ScreenToClient(HWND window, POINT screen) = 0;
    virtual void ClipCursorToWindow(HWND window, bool clip) = 0;

    virtual void Sleep(DWORD milliseconds) = 0;
};

// The backend in use: the system one unless a test installed its own.
Backend& CurrentBackend();
// Installs a backend (null returns to the system one). The caller keeps it
// alive while it is installed.
void SetBackend(Backend* backend);
} // namespace dxut

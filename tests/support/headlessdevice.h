// A Direct3D device on a hidden SDL window, for tests that draw and read the
// pixels back. Uses SDL's offscreen video driver unless the environment picks
// another, so it needs no display.
//
// Ownership: the fixture owns the window, the Direct3D object and the device
// and releases them in that order's reverse.
#pragma once

#include "d3d9/d3d9.h"
#include "win32/handles.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zet_test
{

// Windowed presentation on the window at the given size: one X8R8G8B8 back
// buffer, D24S8 depth when asked, no vertical sync.
inline D3DPRESENT_PARAMETERS WindowedParameters(HWND window, UINT width, UINT height, bool depth)
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = depth ? TRUE : FALSE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return parameters;
}

class HeadlessDevice
{
public:
    explicit HeadlessDevice(UINT width = 64, UINT height = 64, bool depth = true)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            m_Error = std::string("SDL: ") + SDL_GetError();
            return;
        }
        m_Window = SDL_CreateWindow("test", 0, 0, static_cast<int>(width), static_cast<int>(height),
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (m_Window == nullptr)
        {
            m_Error = std::string("window: ") + SDL_GetError();
            return;
        }
        m_Hwnd = win32::HwndOf(m_Window);
        m_Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        if (m_Direct3D == nullptr)
        {
            m_Error = "Direct3DCreate9 failed";
            return;
        }
        m_Parameters = WindowedParameters(m_Hwnd, width, height, depth);
        const HRESULT hr =
            m_Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_Hwnd,
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_Parameters, &m_Device);
        if (FAILED(hr))
            m_Error = "CreateDevice failed: " + std::to_string(static_cast<std::uint32_t>(hr));
    }
    ~HeadlessDevice()
    {
        if (m_Device != nullptr)
            m_Device->Release();
        if (m_Direct3D != nullptr)
            m_Direct3D->Release();
        if (m_Window != nullptr)
        {
            win32::ForgetWindow(m_Hwnd);
            SDL_DestroyWindow(m_Window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    HeadlessDevice(const HeadlessDevice&) = delete;
    HeadlessDevice& operator=(const HeadlessDevice&) = delete;

    bool Ok() const { return m_Device != nullptr; }
    const std::string& Error() const { return m_Error; }
    IDirect3DDevice9* Device() const { return m_Device; }
    IDirect3D9* Direct3D() const { return m_Direct3D; }
    HWND Window() const { return m_Hwnd; }
    SDL_Window* SdlWindow() const { return m_Window; }
    D3DPRESENT_PARAMETERS& Parameters() { return m_Parameters; }

    // The back buffer as 0xAARRGGBB words, top row first, through the
    // Direct3D screenshot path (GetRenderTargetData into a plain surface).
    std::vector<DWORD> ReadBackBuffer()
    {
        std::vector<DWORD> pixels;
        IDirect3DSurface9* back = nullptr;
        IDirect3DSurface9* copy = nullptr;
        const UINT w = m_Parameters.BackBufferWidth, h = m_Parameters.BackBufferHeight;
        if (SUCCEEDED(m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) &&
            SUCCEEDED(m_Device->CreateOffscreenPlainSurface(w, h, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                            nullptr)) &&
            SUCCEEDED(m_Device->GetRenderTargetData(back, copy)))
        {
            D3DLOCKED_RECT locked{};
            if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
            {
                pixels.resize(static_cast<std::size_t>(w) * h);
                for (UINT y = 0; y < h; ++y)
                    std::memcpy(&pixels[static_cast<std::size_t>(y) * w],
                                static_cast<const unsigned char*>(locked.pBits) +
                                    static_cast<std::size_t>(y) * locked.Pitch,
                                w * 4);
                copy->UnlockRect();
            }
        }
        if (copy != nullptr)
            copy->Release();
        if (back != nullptr)
            back->Release();
        m_Pixels = pixels;
        return pixels;
    }
    // A pixel of the last ReadBackBuffer.
    DWORD Pixel(UINT x, UINT y) const
    {
        return m_Pixels.at(static_cast<std::size_t>(y) * m_Parameters.BackBufferWidth + x);
    }

private:
    SDL_Window* m_Window = nullptr;
    HWND m_Hwnd = nullptr;
    IDirect3D9* m_Direct3D = nullptr;
    IDirect3DDevice9* m_Device = nullptr;
    D3DPRESENT_PARAMETERS m_Parameters{};
    std::string m_Error;
    std::vector<DWORD> m_Pixels;
};

// Each channel of two colours differs by at most the tolerance.
inline bool ColourNear(DWORD a, DWORD b, int tolerance = 2)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        if (ca - cb > tolerance || cb - ca > tolerance)
            return false;
    }
    return true;
}

} // namespace zet_test

/*
 * Implements the IDirect3D9 entry point over SDL. Direct3DCreate9 checks the SDK version and
 * starts SDL's video subsystem, which the Direct3D destructor stops again. Each query serves only
 * adapter 0, backed by SDL display 0, and reports its display format as X8R8G8B8. Format, depth
 * and caps answers come from IsBackBufferFormat, IsDepthFormat, CheckFormat and FillCaps.
 * CreateDevice returns a Device only after its Initialise succeeds.
 */
#include "direct3d.h"

#include "caps.h"
#include "device.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

namespace d3d9
{

Direct3D::Direct3D() = default;

Direct3D::~Direct3D()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

HRESULT Direct3D::GetAdapterIdentifier(UINT Adapter, DWORD, D3DADAPTER_IDENTIFIER9* pIdentifier)
{
    // Only adapter 0 exists. The identifier is zeroed first, so any field not written below reads
    // as zero.
    if (Adapter != 0 || pIdentifier == nullptr)
        return D3DERR_INVALIDCALL;
    *pIdentifier = D3DADAPTER_IDENTIFIER9{};
    std::snprintf(pIdentifier->Driver, sizeof pIdentifier->Driver, "%s", "d3d9-gl");
    std::snprintf(pIdentifier->Description, sizeof pIdentifier->Description, "OpenGL 3.3 core (%s)",
                  SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "no video");
    std::snprintf(pIdentifier->DeviceName, sizeof pIdentifier->DeviceName, "%s", "\\\\.\\DISPLAY1");
    pIdentifier->WHQLLevel = 1;
    return D3D_OK;
}

UINT Direct3D::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format)
{
    // Only X8R8G8B8 modes are listed. If SDL reports no modes or an error, one mode is still
    // claimed, so EnumAdapterModes can fall back to the desktop mode.
    if (Adapter != 0 || Format != D3DFMT_X8R8G8B8)
        return 0;
    const int count = SDL_GetNumDisplayModes(0);
    return count > 0 ? static_cast<UINT>(count) : 1;
}

HRESULT Direct3D::EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode)
{
    // The count check also rejects other adapters and formats, because GetAdapterModeCount returns
    // 0 for them.
    if (pMode == nullptr || Mode >= GetAdapterModeCount(Adapter, Format))
        return D3DERR_INVALIDCALL;
    SDL_DisplayMode mode{};
    // If SDL cannot give this mode, the desktop mode is returned instead. This happens for index 0
    // when the count above was forced to 1.
    if (SDL_GetDisplayMode(0, static_cast<int>(Mode), &mode) != 0)
        return GetAdapterDisplayMode(Adapter, pMode);
    *pMode = D3DDISPLAYMODE{static_cast<UINT>(mode.w), static_cast<UINT>(mode.h),
                            static_cast<UINT>(mode.refresh_rate), D3DFMT_X8R8G8B8};
    return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode)
{
    if (Adapter != 0 || pMode == nullptr)
        return D3DERR_INVALIDCALL;
    SDL_DisplayMode mode{};
    // A failed query or a non-positive size falls back to 1024x768 at 60 Hz. A refresh rate SDL
    // leaves at 0 is also reported as 60.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        mode.w = 1024, mode.h = 768, mode.refresh_rate = 60;
    *pMode =
        D3DDISPLAYMODE{static_cast<UINT>(mode.w), static_cast<UINT>(mode.h),
                       static_cast<UINT>(mode.refresh_rate > 0 ? mode.refresh_rate : 60), D3DFMT_X8R8G8B8};
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat,
                                  D3DFORMAT BackBufferFormat, BOOL bWindowed)
{
    if (Adapter != 0)
        return D3DERR_INVALIDCALL;
    // A windowed device may leave the back-buffer format unknown. It then follows the display.
    if (DevType != D3DDEVTYPE_HAL || AdapterFormat != D3DFMT_X8R8G8B8)
        return D3DERR_NOTAVAILABLE;
    if (BackBufferFormat == D3DFMT_UNKNOWN && bWindowed)
        return D3D_OK;
    return IsBackBufferFormat(BackBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                    D3DRESOURCETYPE RType, D3DFORMAT CheckFormat)
{
    if (Adapter != 0)
        return D3DERR_INVALIDCALL;
    if (DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    return d3d9::CheckFormat(AdapterFormat, Usage, RType, CheckFormat);
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE, D3DFORMAT, BOOL,
                                             D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels)
{
    if (Adapter != 0)
        return D3DERR_INVALIDCALL;
    // Multisampling is never offered. For none, one quality level is written when a pointer is
    // given.
    if (MultiSampleType != D3DMULTISAMPLE_NONE)
        return D3DERR_NOTAVAILABLE;
    if (pQualityLevels != nullptr)
        *pQualityLevels = 1;
    return D3D_OK;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT RenderTargetFormat,
                                         D3DFORMAT DepthStencilFormat)
{
    if (Adapter != 0)
        return D3DERR_INVALIDCALL;
    return IsBackBufferFormat(RenderTargetFormat) && IsDepthFormat(DepthStencilFormat) ? D3D_OK
                                                                                       : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps)
{
    if (Adapter != 0 || pCaps == nullptr)
        return D3DERR_INVALIDCALL;
    if (DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    FillCaps(Adapter, DeviceType, *pCaps);
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                               D3DPRESENT_PARAMETERS* pPresentationParameters,
                               IDirect3DDevice9** ppReturnedDeviceInterface)
{
    // The out pointer is nulled before any other check, so every failure after this leaves it
    // null.
    if (ppReturnedDeviceInterface == nullptr)
        return D3DERR_INVALIDCALL;
    *ppReturnedDeviceInterface = nullptr;
    if (Adapter != 0 || pPresentationParameters == nullptr)
        return D3DERR_INVALIDCALL;
    if (DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    // On a failed Initialise, the device is dropped through Release and its HRESULT is returned.
    auto* device = new Device(*this, Adapter, DeviceType, hFocusWindow, BehaviorFlags);
    const HRESULT hr = device->Initialise(*pPresentationParameters);
    if (FAILED(hr))
    {
        device->Release();
        return hr;
    }
    *ppReturnedDeviceInterface = device;
    return D3D_OK;
}

} // namespace d3d9

IDirect3D9* Direct3DCreate9(UINT SDKVersion)
{
    if (SDKVersion != D3D_SDK_VERSION)
        return nullptr;
    // Each successful call adds one SDL video initialisation, and the returned object's destructor
    // removes it. On failure, the SDL error goes to stderr and null is returned.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "d3d9: no display: %s\n", SDL_GetError());
        return nullptr;
    }
    return new d3d9::Direct3D();
}

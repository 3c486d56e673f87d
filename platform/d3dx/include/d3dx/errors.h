// D3DX status codes and the DirectX error helpers: the name of a status code
// and the trace call that reports a failed call.
#pragma once

#include "d3d9/d3d9types.h"
#include "d3dx/api.h"

constexpr HRESULT MAKE_DDHRESULT(unsigned code)
{
    return static_cast<HRESULT>(0x88760000u | code);
}

constexpr HRESULT D3DXERR_CANNOTMODIFYINDEXBUFFER = MAKE_DDHRESULT(2900);
constexpr HRESULT D3DXERR_INVALIDMESH = MAKE_DDHRESULT(2901);
constexpr HRESULT D3DXERR_CANNOTATTRSORT = MAKE_DDHRESULT(2902);
constexpr HRESULT D3DXERR_SKINNINGNOTSUPPORTED = MAKE_DDHRESULT(2903);
constexpr HRESULT D3DXERR_TOOMANYINFLUENCES = MAKE_DDHRESULT(2904);
constexpr HRESULT D3DXERR_INVALIDDATA = MAKE_DDHRESULT(2905);
constexpr HRESULT D3DXERR_LOADEDMESHHASNODATA = MAKE_DDHRESULT(2906);
constexpr HRESULT D3DXERR_DUPLICATENAMEDFRAGMENT = MAKE_DDHRESULT(2907);
constexpr HRESULT D3DXERR_CANNOTREMOVELASTITEM = MAKE_DDHRESULT(2908);

extern "C"
{
    // The symbolic name of a status code ("D3DERR_INVALIDCALL", "E_OUTOFMEMORY",
    // "S_OK"), or "Unknown" for a code this layer does not know. The text is
    // static.
    D3DX_API const char* DXGetErrorStringA(HRESULT hr);
    D3DX_API const WCHAR* DXGetErrorStringW(HRESULT hr);
    // A sentence saying what the code means.
    D3DX_API const char* DXGetErrorDescriptionA(HRESULT hr);
    D3DX_API const WCHAR* DXGetErrorDescriptionW(HRESULT hr);

    // Writes "file(line): message hr=NAME (0x........)" to the debugger output
    // and, when popMsgBox is set, shows it in a message box captioned
    // "Unexpected error encountered". Returns hr.
    D3DX_API HRESULT DXTraceA(const char* strFile, DWORD dwLine, HRESULT hr, const char* strMsg,
                              BOOL bPopMsgBox);
    D3DX_API HRESULT DXTraceW(const char* strFile, DWORD dwLine, HRESULT hr, const WCHAR* strMsg,
                              BOOL bPopMsgBox);
}

// The engine is built with wide Windows names.
inline const WCHAR* DXGetErrorString(HRESULT hr)
{
    return DXGetErrorStringW(hr);
}
inline const WCHAR* DXGetErrorDescription(HRESULT hr)
{
    return DXGetErrorDescriptionW(hr);
}

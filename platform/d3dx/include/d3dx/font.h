// ID3DXFont: text drawn from a glyph atlas through a sprite.
//
// The face is found by name through fontconfig; a face that is not installed
// is replaced by fontconfig's best match (a metric-compatible face where one
// exists). Height follows the Windows font mapper: negative is the character
// (em) height in pixels, positive the cell height, 0 a default. Weights of
// 600 and more are bold, Italic slants; faces without a bold or italic style
// are emboldened or slanted. DrawTextA reads Windows-1252, DrawTextW wide
// text. Glyphs are rasterised on first use into textures of the managed
// pool, so they survive a device reset.
//
// Ownership: D3DXCreateFont gives the caller one reference; the font holds
// one reference on its device.
#pragma once

#include "d3d9/d3d9.h"
#include "d3dx/api.h"
#include "d3dx/sprite.h"

// Font creation values of the Windows font mapper. Only height, width,
// weight, italic and the face name change what is drawn.
constexpr INT FW_DONTCARE = 0;
constexpr INT FW_THIN = 100;
constexpr INT FW_EXTRALIGHT = 200;
constexpr INT FW_LIGHT = 300;
constexpr INT FW_NORMAL = 400;
constexpr INT FW_MEDIUM = 500;
constexpr INT FW_SEMIBOLD = 600;
constexpr INT FW_BOLD = 700;
constexpr INT FW_EXTRABOLD = 800;
constexpr INT FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0 << 4;
constexpr BYTE FF_ROMAN = 1 << 4;
constexpr BYTE FF_SWISS = 2 << 4;
constexpr BYTE FF_MODERN = 3 << 4;
constexpr int LF_FACESIZE = 32;

// DrawText formats.
constexpr DWORD DT_TOP = 0x0;
constexpr DWORD DT_LEFT = 0x0;
constexpr DWORD DT_CENTER = 0x1;
constexpr DWORD DT_RIGHT = 0x2;
constexpr DWORD DT_VCENTER = 0x4;
constexpr DWORD DT_BOTTOM = 0x8;
constexpr DWORD DT_WORDBREAK = 0x10;
constexpr DWORD DT_SINGLELINE = 0x20;
constexpr DWORD DT_EXPANDTABS = 0x40;
constexpr DWORD DT_NOCLIP = 0x100;
constexpr DWORD DT_CALCRECT = 0x400;
constexpr DWORD DT_NOPREFIX = 0x800;
constexpr DWORD DT_RTLREADING = 0x20000;

struct D3DXFONT_DESCA
{
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    CHAR FaceName[LF_FACESIZE];
};

struct D3DXFONT_DESCW
{
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    WCHAR FaceName[LF_FACESIZE];
};

class ID3DXFont : public IUnknown
{
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT GetDescA(D3DXFONT_DESCA* pDesc) = 0;
    virtual HRESULT GetDescW(D3DXFONT_DESCW* pDesc) = 0;
    virtual HRESULT PreloadCharacters(UINT First, UINT Last) = 0;
    virtual HRESULT PreloadTextA(const char* pString, INT Count) = 0;
    virtual HRESULT PreloadTextW(const WCHAR* pString, INT Count) = 0;
    // Count -1: up to the terminator. With DT_CALCRECT the rectangle's right
    // and bottom are set to the text's extent and nothing is drawn. pSprite
    // null: the font draws through a sprite of its own. Returns the height
    // of the text in pixels, 0 on failure.
    virtual INT DrawTextA(ID3DXSprite* pSprite, const char* pString, INT Count, RECT* pRect, DWORD Format,
                          D3DCOLOR Color) = 0;
    virtual INT DrawTextW(ID3DXSprite* pSprite, const WCHAR* pString, INT Count, RECT* pRect, DWORD Format,
                          D3DCOLOR Color) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};
using LPD3DXFONT = ID3DXFont*;

inline constexpr IID IID_ID3DXFont = {0x5A455402, 0x0D3D, 0x4000, {0x9A, 0x02, 0, 0, 0, 0, 0, 0x03}};

extern "C"
{
    D3DX_API HRESULT D3DXCreateFontW(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight,
                                     UINT MipLevels, BOOL Italic, DWORD CharSet, DWORD OutputPrecision,
                                     DWORD Quality, DWORD PitchAndFamily, const WCHAR* pFaceName,
                                     ID3DXFont** ppFont);
    // The face name is Windows-1252.
    D3DX_API HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight,
                                     UINT MipLevels, BOOL Italic, DWORD CharSet, DWORD OutputPrecision,
                                     DWORD Quality, DWORD PitchAndFamily, const char* pFaceName,
                                     ID3DXFont** ppFont);
}

inline HRESULT D3DXCreateFont(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels,
                              BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality,
                              DWORD PitchAndFamily, const WCHAR* pFaceName, ID3DXFont** ppFont)
{
    return D3DXCreateFontW(pDevice, Height, Width, Weight, MipLevels, Italic, CharSet, OutputPrecision,
                           Quality, PitchAndFamily, pFaceName, ppFont);
}

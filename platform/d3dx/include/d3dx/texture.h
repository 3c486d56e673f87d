// Textures from picture files and surfaces to picture files.
//
// Readable files: PNG, BMP, JPG and TGA (through stb) and DDS (DXT1 to DXT5,
// uncompressed 8, 16, 24 and 32-bit, first face and level). File names are
// Windows paths (8-bit names are Windows-1252). The created textures hold
// 32-bit ARGB unless a format is asked for: the device has no block-compressed
// formats, so DDS blocks are decoded on load and D3DXIMAGE_INFO still names
// the file's format.
#pragma once

#include "d3d9/d3d9.h"
#include "d3dx/api.h"

constexpr UINT D3DX_DEFAULT = static_cast<UINT>(-1);
constexpr UINT D3DX_DEFAULT_NONPOW2 = static_cast<UINT>(-2);
constexpr UINT D3DX_DEFAULT_FLOAT = static_cast<UINT>(-1); // the float default has the same bits
constexpr UINT D3DX_FROM_FILE = static_cast<UINT>(-3);
constexpr D3DFORMAT D3DFMT_FROM_FILE = static_cast<D3DFORMAT>(-3);

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 1u << 16;
constexpr DWORD D3DX_FILTER_MIRROR_V = 2u << 16;
constexpr DWORD D3DX_FILTER_MIRROR_W = 4u << 16;
constexpr DWORD D3DX_FILTER_MIRROR = 7u << 16;
constexpr DWORD D3DX_FILTER_DITHER = 1u << 19;
constexpr DWORD D3DX_FILTER_SRGB_IN = 1u << 21;
constexpr DWORD D3DX_FILTER_SRGB_OUT = 2u << 21;
constexpr DWORD D3DX_FILTER_SRGB = 3u << 21;

enum D3DXIMAGE_FILEFORMAT : DWORD
{
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_HDR = 7,
    D3DXIFF_PFM = 8,
    D3DXIFF_FORCE_DWORD = 0x7FFFFFFF
};

struct D3DXIMAGE_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

extern "C"
{
    // Width and Height: 0 or D3DX_DEFAULT round the file's size up to powers
    // of two, D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE keep it, other values
    // are taken as they are; the picture is scaled to the texture unless
    // Filter is D3DX_FILTER_NONE (then it sits at the top left and the rest
    // is transparent black). MipLevels 0 or D3DX_DEFAULT make a full chain.
    // A non-zero ColorKey (32-bit ARGB) turns the matching pixels into
    // transparent black before scaling. Errors: D3DERR_INVALIDCALL for
    // missing arguments, D3DXERR_INVALIDDATA for a file that cannot be read
    // or decoded, the device's error when the texture cannot be made.
    D3DX_API HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* pDevice, const WCHAR* pSrcFile,
                                                  UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                                                  D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                                  DWORD MipFilter, D3DCOLOR ColorKey,
                                                  D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                                  IDirect3DTexture9** ppTexture);
    D3DX_API HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, const char* pSrcFile, UINT Width,
                                                  UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                                  D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                                  D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                                  PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture);
    D3DX_API HRESULT D3DXCreateTextureFromFileInMemoryEx(
        IDirect3DDevice9* pDevice, const void* pSrcData, UINT SrcDataSize, UINT Width, UINT Height,
        UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
        D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture);
    // The defaults: power-of-two size, full mip chain, managed pool.
    D3DX_API HRESULT D3DXCreateTextureFromFileW(IDirect3DDevice9* pDevice, const WCHAR* pSrcFile,
                                                IDirect3DTexture9** ppTexture);
    D3DX_API HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile,
                                                IDirect3DTexture9** ppTexture);
    D3DX_API HRESULT D3DXGetImageInfoFromFileW(const WCHAR* pSrcFile, D3DXIMAGE_INFO* pSrcInfo);
    D3DX_API HRESULT D3DXGetImageInfoFromFileA(const char* pSrcFile, D3DXIMAGE_INFO* pSrcInfo);

    // Writes the surface (or the part of it in pSrcRect) as BMP, JPG, PNG or
    // TGA. The file is written whole or not at all: a failed save leaves no
    // partial picture behind. A missing folder is an error (D3DERR_INVALIDCALL).
    D3DX_API HRESULT D3DXSaveSurfaceToFileW(const WCHAR* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                                            IDirect3DSurface9* pSrcSurface, const PALETTEENTRY* pSrcPalette,
                                            const RECT* pSrcRect);
    D3DX_API HRESULT D3DXSaveSurfaceToFileA(const char* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                                            IDirect3DSurface9* pSrcSurface, const PALETTEENTRY* pSrcPalette,
                                            const RECT* pSrcRect);
}

inline HRESULT D3DXCreateTextureFromFile(IDirect3DDevice9* device, const WCHAR* file,
                                         IDirect3DTexture9** texture)
{
    return D3DXCreateTextureFromFileW(device, file, texture);
}

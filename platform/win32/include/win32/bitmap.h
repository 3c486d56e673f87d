// GDI bitmaps: bitmap files loaded as DIB sections and described by GetObject.
//
// LoadImage reads .bmp files only (LR_LOADFROMFILE; there are no resources);
// the formats are those of win32/bitmapfile.h. With LR_CREATEDIBSECTION the
// bitmap is a DIB section whose bits keep the file's layout: rows padded to
// 4 bytes, bottom row first for a positive height, top row first for a
// negative one (DIBSECTION.dsBmih.biHeight keeps the sign). The caller owns
// the bitmap until DeleteObject; bmBits stays valid until then.
#pragma once

#include "win32/api.h"
#include "win32/handles.h"
#include "win32/types.h"

struct HBITMAP__;
using HBITMAP = HBITMAP__*;
using HGDIOBJ = void*;

struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight; // always positive
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits; // null for a bitmap loaded without LR_CREATEDIBSECTION
};

struct BITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct DIBSECTION
{
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

constexpr DWORD BI_RGB = 0;

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;

constexpr UINT LR_DEFAULTCOLOR = 0x00000000;
constexpr UINT LR_MONOCHROME = 0x00000001;
constexpr UINT LR_LOADFROMFILE = 0x00000010;
constexpr UINT LR_DEFAULTSIZE = 0x00000040;
constexpr UINT LR_CREATEDIBSECTION = 0x00002000;

// Null on failure: ERROR_RESOURCE_NAME_NOT_FOUND without LR_LOADFROMFILE,
// ERROR_NOT_SUPPORTED for icons, cursors and a size other than the file's
// (no stretching), file errors as CreateFile gives them, ERROR_INVALID_DATA
// for a file that is no readable bitmap (the reason goes to the debug output).
WIN32_API HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
WIN32_API HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);

// Fills a BITMAP (size >= sizeof(BITMAP)) or, for a DIB section, a DIBSECTION
// (size >= sizeof(DIBSECTION)); returns the bytes written. A null buffer asks
// for the size of the description.
WIN32_API int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
WIN32_API int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
WIN32_API BOOL DeleteObject(HGDIOBJ object);

// The palette of an 8-bit bitmap (what GetDIBColorTable reports on Windows):
// copies up to count entries from first and returns how many were copied.
WIN32_API UINT GetBitmapColorTable(HBITMAP bitmap, UINT first, UINT count, RGBQUAD* colors);

inline HANDLE LoadImage(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags)
{
    return LoadImageW(instance, name, type, width, height, flags);
}
inline HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags)
{
    return LoadImageA(instance, name, type, width, height, flags);
}
inline int GetObject(HGDIOBJ object, int size, LPVOID buffer)
{
    return GetObjectW(object, size, buffer);
}

namespace win32
{
// A DIB section made from .bmp bytes in memory (what LoadImage does after
// reading the file); null with ERROR_INVALID_DATA when they are no readable bitmap.
WIN32_API HBITMAP CreateDibSectionFromBmp(const BYTE* data, SIZE_T size);
} // namespace win32

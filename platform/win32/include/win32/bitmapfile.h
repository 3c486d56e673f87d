// Reader of Windows bitmap files (.bmp), kept apart from the GDI handles so
// fuzzing and other stand-ins can use it on bytes in memory.
//
// Reads uncompressed 8 bits per pixel (with palette) and 24 bits per pixel,
// bottom-up (positive height) and top-down (negative height), with the
// BITMAPCOREHEADER, BITMAPINFOHEADER and its V2 to V5 extensions. Every
// field is read by itself, little-endian, and checked against the file size
// before use: a truncated or inconsistent file is rejected with a reason,
// never read out of bounds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "win32/api.h"
#include "win32/types.h"

namespace win32
{

struct BmpImage
{
    LONG width = 0;
    LONG height = 0;   // as in the file: negative for top-down rows
    WORD bitCount = 0; // 8 or 24
    DWORD stride = 0;  // bytes per row, a multiple of 4
    // Palette of 8-bit images: blue, green, red, 0 per entry.
    std::vector<std::array<BYTE, 4>> palette;
    // The rows in file order: bottom row first for a positive height.
    std::vector<BYTE> pixels;
};

// Returns false and, when error is given, a one-line reason.
WIN32_API bool ReadBmp(const std::uint8_t* data, std::size_t size, BmpImage& image, std::string* error);

} // namespace win32

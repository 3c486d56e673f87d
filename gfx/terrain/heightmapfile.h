// Height maps and blend bitmaps: the device-independent bitmaps the terrain
// reads through the platform's LoadImage, and the 24-bit blend bitmaps it
// writes, one per page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zet_terrain
{

// A bitmap's pixel rows as stored in the file (bottom row first for the
// usual bottom-up file), packed without row padding: sample (x, z) of an
// 8-bit map is samples[z * width + x].
struct BitmapPixels
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<std::uint8_t> samples;
};

// False when the file is missing or no readable bitmap.
bool LoadBitmapPixels(const std::wstring& path, BitmapPixels& out);

// The side every terrain height map has: 8 bits, 4096 x 4096.
constexpr int kHeightMapSide = 4096;

// Writes width x height pixels of 3 bytes as a 24-bit bitmap, rows bottom-up
// (the first source row last) and padded to 4 bytes. False when the file
// cannot be written.
bool SaveBlendBitmap(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                     const std::wstring& path);

// A square 24-bit bitmap of the given side, as stored (rows padded); false
// for any other file.
bool LoadBlendBitmap(const std::wstring& path, int side, std::vector<std::uint8_t>& pixels, int& rowBytes);

// Writes 256 x 256 RGBA bytes as a PNG page texture. False when it cannot
// be saved.
bool SavePageTexture(const std::string& path, const std::uint8_t* rgba);

} // namespace zet_terrain

// A decoded picture as the texture loader consumes it: 32-bit ARGB words
// (0xAARRGGBB, the layout of D3DFMT_A8R8G8B8 in memory), rows top to bottom,
// tightly packed, plus what the loader reports about the source file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace d3dx
{

// The file kinds as D3DXIMAGE_FILEFORMAT numbers them.
enum class ImageFileKind : std::uint32_t
{
    Bmp = 0,
    Jpg = 1,
    Tga = 2,
    Png = 3,
    Dds = 4,
};

struct DecodedImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    ImageFileKind kind = ImageFileKind::Bmp;
    // The pixel format of the source as a D3DFORMAT number (A8R8G8B8, DXT1, ...)
    // and the number of mip levels the file holds.
    std::uint32_t sourceFormat = 0;
    std::uint32_t mipLevels = 1;
};

// Larger sides are refused before any pixel memory is taken: a hostile header
// must not make the loader allocate gigabytes.
constexpr int kMaxImageSide = 16384;

// D3DFORMAT numbers the loader reports.
constexpr std::uint32_t kFormatR8G8B8 = 20;
constexpr std::uint32_t kFormatA8R8G8B8 = 21;
constexpr std::uint32_t kFormatX8R8G8B8 = 22;
constexpr std::uint32_t kFormatR5G6B5 = 23;
constexpr std::uint32_t kFormatX1R5G5B5 = 24;
constexpr std::uint32_t kFormatA1R5G5B5 = 25;
constexpr std::uint32_t kFormatA4R4G4B4 = 26;
constexpr std::uint32_t kFormatA8B8G8R8 = 32;
constexpr std::uint32_t kFormatX8B8G8R8 = 33;
constexpr std::uint32_t kFormatL8 = 50;
constexpr std::uint32_t kFormatA8L8 = 51;
constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}
constexpr std::uint32_t kFormatDxt1 = FourCC('D', 'X', 'T', '1');
constexpr std::uint32_t kFormatDxt2 = FourCC('D', 'X', 'T', '2');
constexpr std::uint32_t kFormatDxt3 = FourCC('D', 'X', 'T', '3');
constexpr std::uint32_t kFormatDxt4 = FourCC('D', 'X', 'T', '4');
constexpr std::uint32_t kFormatDxt5 = FourCC('D', 'X', 'T', '5');

} // namespace d3dx

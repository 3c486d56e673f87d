/*
 * Maps Direct3D texture formats to GL storage, upload and swizzle settings, and sizes their
 * levels. Uncompressed rows are padded to 4 bytes, while DXT data is counted in rows of 4x4
 * blocks. It also decodes DXT blocks in software into 32-bit ARGB pixels. Colour endpoints are
 * widened from 5:6:5, palettes are interpolated, and DXT2/3 or DXT4/5 alpha then replaces the top
 * byte of each pixel.
 */
#include "formats.h"

#include <array>

namespace d3d9
{

namespace
{

// GL_COMPRESSED_RGBA_S3TC_DXT*_EXT; DXT1 takes the variant with one-bit
// alpha, as Direct3D decodes it.
constexpr GLenum kDxt1 = 0x83F1;
constexpr GLenum kDxt3 = 0x83F2;
constexpr GLenum kDxt5 = 0x83F3;

// Uncompressed entries give bytes per pixel with zero block bytes, and DXT entries the reverse,
// with zero upload format and type. X formats swizzle alpha to one, so stored alpha bits never
// show. L8 and A8L8 replicate red into the colour channels, and A8 shows its one channel as alpha
// over black.
const std::array<FormatInfo, 18> kFormats = {{
    {D3DFMT_A8R8G8B8,
     4,
     0,
     GL_RGBA8,
     GL_BGRA,
     GL_UNSIGNED_INT_8_8_8_8_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     false},
    {D3DFMT_X8R8G8B8,
     4,
     0,
     GL_RGBA8,
     GL_BGRA,
     GL_UNSIGNED_INT_8_8_8_8_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     false},
    {D3DFMT_A8B8G8R8,
     4,
     0,
     GL_RGBA8,
     GL_RGBA,
     GL_UNSIGNED_BYTE,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     false},
    {D3DFMT_X8B8G8R8, 4, 0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false},
    {D3DFMT_R8G8B8, 3, 0, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false},
    {D3DFMT_R5G6B5,
     2,
     0,
     GL_RGB8,
     GL_RGB,
     GL_UNSIGNED_SHORT_5_6_5,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     false},
    {D3DFMT_X1R5G5B5,
     2,
     0,
     GL_RGB5_A1,
     GL_BGRA,
     GL_UNSIGNED_SHORT_1_5_5_5_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     false},
    {D3DFMT_A1R5G5B5,
     2,
     0,
     GL_RGB5_A1,
     GL_BGRA,
     GL_UNSIGNED_SHORT_1_5_5_5_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     false},
    {D3DFMT_A4R4G4B4,
     2,
     0,
     GL_RGBA4,
     GL_BGRA,
     GL_UNSIGNED_SHORT_4_4_4_4_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     false},
    {D3DFMT_X4R4G4B4,
     2,
     0,
     GL_RGBA4,
     GL_BGRA,
     GL_UNSIGNED_SHORT_4_4_4_4_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     false},
    {D3DFMT_L8, 1, 0, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, false},
    {D3DFMT_A8, 1, 0, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, false},
    {D3DFMT_A8L8, 2, 0, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, false},
    // Palettised: the index is stored and the palette looked up when sampling.
    {D3DFMT_P8, 1, 0, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true},
    {D3DFMT_DXT1, 0, 8, kDxt1, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false},
    {D3DFMT_DXT2, 0, 16, kDxt3, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false},
    {D3DFMT_DXT3, 0, 16, kDxt3, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false},
    {D3DFMT_DXT5, 0, 16, kDxt5, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false},
}};

// Widens each channel to 8 bits with rounding, and leaves alpha zero. For example, red 16 gives
// (16*255+15)/31 = 132, and red 31 gives 255.
DWORD Expand565(unsigned c)
{
    const unsigned r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return ((r * 255 + 15) / 31) << 16 | ((g * 255 + 31) / 63) << 8 | ((b * 255 + 15) / 31);
}

// Takes a truncated weighted average of the three low bytes and leaves alpha zero. Weights 2 and 1
// over 3 lie a third of the way from a to b.
DWORD Mix(DWORD a, DWORD b, unsigned wa, unsigned wb, unsigned div)
{
    DWORD out = 0;
    for (unsigned shift = 0; shift < 24; shift += 8)
    {
        const unsigned ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * wa + cb * wb) / div) << shift;
    }
    return out;
}

// Colour part of a block: 16 colours without alpha (alpha 0xFF, or 0 for
// DXT1's transparent entry).
void DecodeColours(const unsigned char* block, bool dxt1, DWORD colours[16])
{
    const unsigned c0 = block[0] | block[1] << 8, c1 = block[2] | block[3] << 8;
    DWORD palette[4];
    palette[0] = Expand565(c0) | 0xFF000000u;
    palette[1] = Expand565(c1) | 0xFF000000u;
    // Four-colour mode applies to DXT2 to DXT5, and to DXT1 when c0 > c1. Otherwise DXT1 uses the
    // midpoint plus a transparent black entry 3.
    if (!dxt1 || c0 > c1)
    {
        palette[2] = Mix(palette[0], palette[1], 2, 1, 3) | 0xFF000000u;
        palette[3] = Mix(palette[0], palette[1], 1, 2, 3) | 0xFF000000u;
    }
    else
    {
        palette[2] = Mix(palette[0], palette[1], 1, 1, 2) | 0xFF000000u;
        palette[3] = 0;
    }
    // Uses two bits per pixel, with pixel 0 in the lowest bits and pixels in row order.
    const DWORD bits = block[4] | block[5] << 8 | block[6] << 16 | static_cast<DWORD>(block[7]) << 24;
    for (unsigned i = 0; i < 16; ++i)
        colours[i] = palette[(bits >> (2 * i)) & 3];
}

} // namespace

// Linear search that returns null for formats not in the table.
const FormatInfo* FindFormat(D3DFORMAT format)
{
    for (const FormatInfo& info : kFormats)
        if (info.format == format)
            return &info;
    return nullptr;
}

// For example, width 5 in DXT1 is 2 blocks, or 16 bytes. Width 5 in R8G8B8 is 15 bytes, padded to
// 16.
UINT RowPitch(const FormatInfo& info, UINT width)
{
    if (info.blockBytes != 0)
        return (width + 3) / 4 * info.blockBytes;
    return (width * info.bytesPerPixel + 3) / 4 * 4;
}

UINT RowCount(const FormatInfo& info, UINT height)
{
    // For example, height 5 in a compressed format gives 2 block rows.
    return info.blockBytes != 0 ? (height + 3) / 4 : height;
}

UINT LevelBytes(const FormatInfo& info, UINT width, UINT height)
{
    return RowPitch(info, width) * RowCount(info, height);
}

// pixels must hold width*height values. Pixels of partial edge blocks that fall outside the image
// are dropped.
void DecompressBlocks(D3DFORMAT format, const unsigned char* blocks, UINT width, UINT height, DWORD* pixels)
{
    const bool dxt1 = format == D3DFMT_DXT1;
    const UINT blockBytes = dxt1 ? 8 : 16;
    const UINT across = (width + 3) / 4, down = (height + 3) / 4;
    for (UINT by = 0; by < down; ++by)
        for (UINT bx = 0; bx < across; ++bx)
        {
            const unsigned char* block = blocks + (by * across + bx) * blockBytes;
            DWORD colours[16];
            // DXT2 to DXT5 blocks carry 8 bytes of alpha before the colour part.
            DecodeColours(dxt1 ? block : block + 8, dxt1, colours);
            if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3)
            {
                for (unsigned i = 0; i < 16; ++i)
                {
                    // Four bits of alpha per pixel, low nibble first. Multiplying by 17 maps 15 to
                    // 255.
                    const unsigned nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
                    colours[i] = (colours[i] & 0x00FFFFFFu) | (nibble * 17u) << 24;
                }
            }
            else if (format == D3DFMT_DXT4 || format == D3DFMT_DXT5)
            {
                const unsigned a0 = block[0], a1 = block[1];
                unsigned alphas[8] = {a0, a1};
                // When a0 > a1, six values are interpolated between the endpoints; for example,
                // a0=255 and a1=0 give (6*255)/7 = 218 at index 2. Otherwise four values are
                // interpolated, with 0 and 255 at indices 6 and 7.
                if (a0 > a1)
                    for (unsigned i = 1; i < 7; ++i)
                        alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
                else
                {
                    for (unsigned i = 1; i < 5; ++i)
                        alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
                    alphas[6] = 0;
                    alphas[7] = 255;
                }
                // The sixteen 3-bit indices fill the six bytes after the two endpoints.
                std::uint64_t bits = 0;
                for (unsigned i = 0; i < 6; ++i)
                    bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
                for (unsigned i = 0; i < 16; ++i)
                    colours[i] = (colours[i] & 0x00FFFFFFu) | alphas[(bits >> (3 * i)) & 7] << 24;
            }
            for (UINT y = 0; y < 4; ++y)
                for (UINT x = 0; x < 4; ++x)
                {
                    const UINT px = bx * 4 + x, py = by * 4 + y;
                    if (px < width && py < height)
                        pixels[py * width + px] = colours[y * 4 + x];
                }
        }
}

} // namespace d3d9

/*
 * Builds an 8-bit grey Windows bitmap in memory: a 14-byte file header, a 40-byte info header, a
 * 256-entry grey palette and then the pixel rows, each copied in the order given and zero-padded
 * to a multiple of 4 bytes.
 */
#include "gfx/terrain/greybitmap.h"

#include "gfx/terrain/terrainio.h"

namespace zet_terrain
{

std::vector<std::uint8_t> EncodeGreyBitmap(int width, int height, const std::uint8_t* pixels)
{
    // 14 + 40 + 256 * 4 = 1078 bytes come before the first pixel.
    constexpr std::uint32_t kPixelOffset = 14 + 40 + 256 * 4;
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return {};
    // Rounds the row length up to 4: width 5 gives stride 8, width 8 stays 8.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    const std::size_t imageSize = stride * static_cast<std::size_t>(height);
    // Keeps the total file size within the header's 32-bit size field.
    if (imageSize > 0xFFFFFFFFu - kPixelOffset)
        return {};
    ByteWriter out;
    out.Reserve(kPixelOffset + imageSize);
    out.U8('B');
    out.U8('M');
    out.U32(static_cast<std::uint32_t>(kPixelOffset + imageSize));
    out.U16(0);
    out.U16(0);
    out.U32(kPixelOffset);
    out.U32(40);
    out.I32(width);
    out.I32(height);
    out.U16(1);
    out.U16(8);
    out.U32(0);
    out.U32(static_cast<std::uint32_t>(imageSize));
    out.I32(0);
    out.I32(0);
    out.U32(256);
    out.U32(0);
    for (std::uint32_t i = 0; i < 256; ++i)
        out.U32(i * 0x010101u);
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            out.U8(row[x]);
        for (std::size_t x = static_cast<std::size_t>(width); x < stride; ++x)
            out.U8(0);
    }
    return out.Bytes();
}

} // namespace zet_terrain

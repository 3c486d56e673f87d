// Builds bitmap files field by field for the bitmap tests, including broken ones.
#pragma once

#include <cstdint>
#include <vector>

namespace zet_test
{

struct BmpLayout
{
    std::int32_t width = 3;
    std::int32_t height = 2; // negative: top-down
    std::uint16_t bitCount = 8;
    std::uint32_t headerSize = 40;
    std::uint16_t planes = 1;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0; // 0: all 256 for 8 bits
};

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Other bit counts get only padding bytes (for files that must be refused).
// Pixel byte (x, row) = row * 16 + x for 8 bits (row counted in file order);
// for 24 bits the three bytes of a pixel are (row*16+x, 0x80|x, 0x40|row).
// Palette entry i is (blue i, green 255-i, red i/2).
inline std::vector<std::uint8_t> MakeBmp(const BmpLayout& layout)
{
    const std::uint32_t palette =
        layout.bitCount == 8 ? (layout.colorsUsed == 0 ? 256 : layout.colorsUsed) : 0;
    const std::uint32_t stride = ((static_cast<std::uint32_t>(layout.width) * layout.bitCount + 31) / 32) * 4;
    const std::uint32_t rows = static_cast<std::uint32_t>(layout.height < 0 ? -layout.height : layout.height);
    const std::uint32_t offset = 14 + layout.headerSize + palette * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + stride * rows);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, layout.headerSize);
    Put32(out, static_cast<std::uint32_t>(layout.width));
    Put32(out, static_cast<std::uint32_t>(layout.height));
    Put16(out, layout.planes);
    Put16(out, layout.bitCount);
    Put32(out, layout.compression);
    Put32(out, stride * rows);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, layout.colorsUsed);
    Put32(out, 0);
    out.resize(14 + layout.headerSize, 0);
    for (std::uint32_t i = 0; i < palette; ++i)
    {
        out.push_back(static_cast<std::uint8_t>(i));
        out.push_back(static_cast<std::uint8_t>(255 - i));
        out.push_back(static_cast<std::uint8_t>(i / 2));
        out.push_back(0);
    }
    for (std::uint32_t row = 0; row < rows; ++row)
    {
        std::vector<std::uint8_t> line(stride, 0xEE); // padding bytes stay visible
        for (std::int32_t x = 0; x < layout.width; ++x)
        {
            const auto value = static_cast<std::uint8_t>(row * 16 + static_cast<std::uint32_t>(x));
            if (layout.bitCount == 8)
                line[static_cast<std::size_t>(x)] = value;
            else if (layout.bitCount == 24)
            {
                line[static_cast<std::size_t>(x) * 3] = value;
                line[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(0x80 | x);
                line[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(0x40 | row);
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

} // namespace zet_test

// Height maps for the terrain tests, written as 8-bit bitmaps with the
// rows in map order (the first row first), as the engine reads them.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zet_test
{

inline bool WriteHeightMap(const std::string& path, int side, const std::vector<std::uint8_t>& samples)
{
    std::ofstream out(path, std::ios::binary);
    auto u16 = [&](std::uint32_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>((v >> 8) & 0xFF));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const std::uint32_t pixels = static_cast<std::uint32_t>(side) * static_cast<std::uint32_t>(side);
    out.put('B');
    out.put('M');
    u32(1078 + pixels);
    u32(0);
    u32(1078);
    u32(40);
    u32(static_cast<std::uint32_t>(side));
    u32(static_cast<std::uint32_t>(side));
    u16(1);
    u16(8);
    u32(0);
    u32(pixels);
    u32(0);
    u32(0);
    u32(256);
    u32(0);
    for (int i = 0; i < 256; ++i)
        u32(static_cast<std::uint32_t>(i * 0x010101));
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
    return static_cast<bool>(out);
}

} // namespace zet_test

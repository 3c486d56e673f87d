/*
 * Computes baked slope light for one sample of a 1025-wide page, and smooths byte maps with a 3 x
 * 3 filter. LightValue builds a normal from a cross product over a window of up to 7 samples and
 * compares it with the light direction. SmoothPass runs one filter pass from one buffer into
 * another, and SmoothRegion runs four, passing through a work buffer so that the result lands back
 * in place.
 */
#include "gfx/terrain/lightmap.h"

#include <algorithm>
#include <cmath>

namespace zet_terrain
{

std::uint8_t LightValue(const std::uint8_t* pageSamples, int x, int z, const ZetVector& lightDirection)
{
    constexpr int kLast = 1024;
    constexpr int kRow = 1025;
    // The window reaches 3 samples either way and is cut at the page edge: at x = 0 it spans 0..3,
    // so ax is 3 rather than 6.
    const int x0 = std::clamp(x - 3, 0, kLast);
    const int x1 = std::clamp(x + 3, 0, kLast);
    const int z0 = std::clamp(z - 3, 0, kLast);
    const int z1 = std::clamp(z + 3, 0, kLast);
    auto h = [&](int a, int b) { return static_cast<float>(pageSamples[a + b * kRow]); };
    const float ax = static_cast<float>(x1 - x0);
    const float ay = h(x1, z0) - h(x0, z0);
    const float by = h(x0, z1) - h(x0, z0);
    const float bz = static_cast<float>(z1 - z0);
    // a = (ax, ay, 0), b = (0, by, bz): the normal points down on flat ground.
    float nx = ay * bz;
    float ny = -ax * bz;
    float nz = ax * by;
    const float nLength = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (nLength > 0.0f)
    {
        nx /= nLength;
        ny /= nLength;
        nz /= nLength;
    }
    float lx = lightDirection.x;
    float ly = lightDirection.y;
    float lz = lightDirection.z;
    const float lLength = std::sqrt(lx * lx + ly * ly + lz * lz);
    if (lLength > 0.0f)
    {
        lx /= lLength;
        ly /= lLength;
        lz /= lLength;
    }
    const float g = nx * lx + ny * ly + nz * lz;
    // g is the cosine between normal and light: 1 gives 255, 0.5 gives 255 - 127 = 128, and
    // anything at or below 0 gives 0.
    const int k = static_cast<int>((1.0f - g) * 255.0f);
    return static_cast<std::uint8_t>(std::clamp(255 - k, 0, 255));
}

void SmoothPass(const std::uint8_t* source, std::size_t sourceRow, std::uint8_t* dest, std::size_t destRow,
                int side, SmoothEdge edge)
{
    // Source and dest must be separate buffers, since values written earlier in a pass would
    // otherwise be read back as neighbours.
    if (edge == SmoothEdge::Zero)
    {
        auto s = [&](int x, int y) -> int {
            return x > 0 && x < side && y > 0 && y < side ? source[static_cast<std::size_t>(x) + sourceRow * y] : 0;
        };
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
            {
                // With every sample 100, an interior output stays 100, while one in row 0 sees
                // only the three samples below: (0 + (300 >> 3)) >> 1 = 18.
                const int around = s(j - 1, i - 1) + s(j, i - 1) + s(j + 1, i - 1) + s(j - 1, i) + s(j + 1, i) +
                                   s(j - 1, i + 1) + s(j, i + 1) + s(j + 1, i + 1);
                dest[static_cast<std::size_t>(j) + destRow * i] =
                    static_cast<std::uint8_t>((s(j, i) + (around >> 3)) >> 1);
            }
        return;
    }
    // Whole maps run to millions of samples: rows and columns are clamped
    // once per row and at the two ends, not per sample.
    const int last = side - 1;
    for (int i = 0; i < side; ++i)
    {
        const std::uint8_t* above = source + sourceRow * static_cast<std::size_t>(std::max(i - 1, 0));
        const std::uint8_t* here = source + sourceRow * static_cast<std::size_t>(i);
        const std::uint8_t* below = source + sourceRow * static_cast<std::size_t>(std::min(i + 1, last));
        std::uint8_t* out = dest + destRow * static_cast<std::size_t>(i);
        for (int j = 0; j < side; ++j)
        {
            const int left = std::max(j - 1, 0);
            const int right = std::min(j + 1, last);
            const int around = above[left] + above[j] + above[right] + here[left] + here[right] + below[left] +
                               below[j] + below[right];
            out[j] = static_cast<std::uint8_t>((here[j] + (around >> 3)) >> 1);
        }
    }
}

void SmoothRegion(std::uint8_t* region, std::size_t row, int side, std::vector<std::uint8_t>& work,
                  SmoothEdge edge)
{
    const auto sideBytes = static_cast<std::size_t>(side);
    // Sized to side x side; the caller can keep the same vector between calls.
    work.resize(sideBytes * sideBytes);
    // The even number of passes leaves the result in region.
    for (int pass = 0; pass < 2; ++pass)
    {
        SmoothPass(region, row, work.data(), sideBytes, side, edge);
        SmoothPass(work.data(), sideBytes, region, row, side, edge);
    }
}

} // namespace zet_terrain

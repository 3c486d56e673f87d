/*
 * Resamples pictures stored as packed 32-bit pixels, filtering each of the four bytes as its own
 * channel. ScaleImage decides per target pixel between copying the overlapping corner, a
 * nearest-pixel pick, a box Average over the source footprint and a Bilinear blend. HalveImage
 * reuses Average on 2 x 2 blocks. Pixels are rows of width values with no padding, indexed y *
 * width + x.
 */
#include "imagescale.h"

#include <algorithm>
#include <cmath>

namespace d3dx
{
namespace
{
// A shift of 0, 8, 16 or 24 picks one byte; the callers step c from 0 to 3, so alpha is filtered
// exactly like the colour channels.
std::uint32_t Channel(std::uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFF;
}

// Average of the pixels in [x0, x1) x [y0, y1), rounded.
std::uint32_t Average(const std::vector<std::uint32_t>& pixels, int width, int x0, int x1, int y0, int y1)
{
    std::uint64_t sums[4] = {};
    std::uint64_t count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const std::uint32_t p = pixels[std::size_t(y) * width + x];
            for (int c = 0; c < 4; ++c)
                sums[c] += Channel(p, 8 * c);
            ++count;
        }
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
        out |= static_cast<std::uint32_t>((sums[c] + count / 2) / count) << (8 * c);
    return out;
}

// Target centres map to source centres: doubling 2 columns to 4 gives target column 1 the point
// 1.5 * 0.5 - 0.5 = 0.25, a 75/25 blend of source columns 0 and 1.
std::uint32_t Bilinear(const std::vector<std::uint32_t>& pixels, int width, int height, float fx, float fy)
{
    // Sample points before the first or past the last texel centre are pulled onto the edge texel,
    // so edges are never blended with anything outside the picture.
    fx = std::clamp(fx, 0.0f, static_cast<float>(width - 1));
    fy = std::clamp(fy, 0.0f, static_cast<float>(height - 1));
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    // At the last row or column the neighbour is the texel itself, so the blend there returns that
    // texel unchanged.
    const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const float tx = fx - x0, ty = fy - y0;
    const std::uint32_t p00 = pixels[std::size_t(y0) * width + x0],
                        p10 = pixels[std::size_t(y0) * width + x1];
    const std::uint32_t p01 = pixels[std::size_t(y1) * width + x0],
                        p11 = pixels[std::size_t(y1) * width + x1];
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
    {
        const float top = Channel(p00, 8 * c) * (1 - tx) + Channel(p10, 8 * c) * tx;
        const float bottom = Channel(p01, 8 * c) * (1 - tx) + Channel(p11, 8 * c) * tx;
        // The weights sum to 1, so the rounded channel stays within 0..255 and fits its byte.
        out |= static_cast<std::uint32_t>(std::lround(top * (1 - ty) + bottom * ty)) << (8 * c);
    }
    return out;
}
} // namespace

std::vector<std::uint32_t> ScaleImage(const std::vector<std::uint32_t>& pixels, int width, int height,
                                      int targetWidth, int targetHeight, ScaleFilter filter)
{
    // Equal sizes return a copy whatever the filter.
    if (width == targetWidth && height == targetHeight)
        return pixels;
    std::vector<std::uint32_t> out(std::size_t(targetWidth) * targetHeight, 0);
    if (filter == ScaleFilter::None)
    {
        // Only the top-left overlap of both sizes is copied row by row: a larger target keeps its
        // zeros beyond it, a smaller one crops.
        for (int y = 0; y < std::min(height, targetHeight); ++y)
            std::copy_n(pixels.begin() + std::ptrdiff_t(y) * width, std::min(width, targetWidth),
                        out.begin() + std::ptrdiff_t(y) * targetWidth);
        return out;
    }
    // Source pixels per target pixel: 10 source columns into 4 give sx = 2.5.
    const float sx = static_cast<float>(width) / targetWidth, sy = static_cast<float>(height) / targetHeight;
    for (int y = 0; y < targetHeight; ++y)
        for (int x = 0; x < targetWidth; ++x)
        {
            std::uint32_t& target = out[std::size_t(y) * targetWidth + x];
            if (filter == ScaleFilter::Point)
            {
                // Takes the source pixel under the target pixel's centre: with sx = 2.5, target
                // column 1 maps to 1.5 * 2.5 = 3.75, so source column 3; the min keeps float
                // rounding inside the picture.
                const int px = std::min(static_cast<int>((x + 0.5f) * sx), width - 1);
                const int py = std::min(static_cast<int>((y + 0.5f) * sy), height - 1);
                target = pixels[std::size_t(py) * width + px];
            }
            else if (sx > 1.0f || sy > 1.0f)
            {
                // Shrinking: every source pixel under the target pixel counts.
                const int x0 = static_cast<int>(x * sx), y0 = static_cast<int>(y * sy);
                // The box spans [x * sx, ceil((x + 1) * sx)): with sx = 2.5, target column 1
                // covers source columns 2..4. The lower clamp keeps the box at least one pixel
                // wide, which is what an axis that is growing while the other shrinks gets; the
                // upper clamp keeps it inside the picture.
                const int x1 = std::clamp(static_cast<int>(std::ceil((x + 1) * sx)), x0 + 1, width);
                const int y1 = std::clamp(static_cast<int>(std::ceil((y + 1) * sy)), y0 + 1, height);
                target = Average(pixels, width, x0, x1, y0, y1);
            }
            else
                target = Bilinear(pixels, width, height, (x + 0.5f) * sx - 0.5f, (y + 0.5f) * sy - 0.5f);
        }
    return out;
}

std::vector<std::uint32_t> HalveImage(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    // Each side halves rounding down but never below 1, so 1 x 8 becomes 1 x 4; the min bounds
    // shrink a block at a 1-wide side to a single pixel.
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<std::uint32_t> out(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[std::size_t(y) * w + x] =
                Average(pixels, width, 2 * x, std::min(2 * x + 2, width), 2 * y, std::min(2 * y + 2, height));
    return out;
}

} // namespace d3dx

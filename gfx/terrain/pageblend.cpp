/*
 * Bakes a terrain page's four texture stages into one texture. ReadTexels copies level 0 of a
 * 32-bit texture into a Texels array. BlendPageTexels resamples the page texture and the three
 * base textures to one common size and mixes them texel by texel. CreateMippedTexture uploads the
 * result with a box-filtered mip chain. Channel and Pack agree on the byte order, both using bits
 * 8c to 8c+7 for channel c, so a value read by one and written by the other stays in its place.
 */
#include "gfx/terrain/pageblend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zet_terrain
{

namespace
{

// Channel c (0 blue, 1 green, 2 red, 3 alpha) of a texel, 0 to 255.
float Channel(std::uint32_t texel, int c)
{
    // Shifting by 8 * c picks one byte of 0xAARRGGBB; for example, c = 2 shifts by 16 and yields
    // the red byte.
    return static_cast<float>(texel >> (8 * c) & 0xFF);
}

// The bilinear read of all four channels at (u, v) in 0..1 across the
// texture, clamped or repeating at the borders.
void Sample(const Texels& t, float u, float v, bool repeat, float out[4])
{
    // Subtracting 0.5 puts texel centres on whole numbers: with width 4, u = 0.125 gives x = 0, so
    // the read lands exactly on texel 0 with weight wx = 0.
    const float x = u * static_cast<float>(t.width) - 0.5f;
    const float y = v * static_cast<float>(t.height) - 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const float wx = x - fx;
    const float wy = y - fy;
    // Repeating also wraps negative indices, since adding n makes the remainder non-negative: i =
    // -1 with n = 4 gives 3, while clamping gives 0.
    const auto index = [repeat](long long i, unsigned size)
    {
        const auto n = static_cast<long long>(size);
        if (repeat)
            return static_cast<std::size_t>(((i % n) + n) % n);
        return static_cast<std::size_t>(std::clamp(i, 0LL, n - 1));
    };
    const auto x0 = static_cast<long long>(fx);
    const auto y0 = static_cast<long long>(fy);
    const std::size_t xs[2] = {index(x0, t.width), index(x0 + 1, t.width)};
    const std::size_t ys[2] = {index(y0, t.height), index(y0 + 1, t.height)};
    for (int c = 0; c < 4; ++c)
    {
        const auto at = [&](int a, int b) { return Channel(t.argb[ys[b] * t.width + xs[a]], c); };
        const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * wx;
        const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * wx;
        out[c] = top + (bottom - top) * wy;
    }
}

std::uint32_t Pack(const float channels[4])
{
    std::uint32_t texel = 0;
    for (int c = 0; c < 4; ++c)
    {
        // Clamping before rounding keeps each channel within one byte, so no value spills into its
        // neighbour's bits; 254.6 becomes 255 and -3 becomes 0.
        const long value = std::lround(std::clamp(channels[c], 0.0f, 255.0f));
        texel |= static_cast<std::uint32_t>(value) << (8 * c);
    }
    return texel;
}

} // namespace

bool ReadTexels(IDirect3DTexture9* texture, Texels& out)
{
    out = Texels{};
    D3DSURFACE_DESC desc{};
    if (texture == nullptr || FAILED(texture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0)
        return false;
    const bool opaque = desc.Format == D3DFMT_X8R8G8B8;
    if (desc.Format != D3DFMT_A8R8G8B8 && !opaque)
        return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
        return false;
    out.width = desc.Width;
    out.height = desc.Height;
    out.argb.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
    for (unsigned y = 0; y < desc.Height; ++y)
    {
        // Rows are copied one at a time because Pitch, the byte step between locked rows, may be
        // larger than Width * 4.
        const auto* row = static_cast<const BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
        std::memcpy(&out.argb[static_cast<std::size_t>(y) * desc.Width], row, desc.Width * 4u);
    }
    texture->UnlockRect(0);
    if (opaque)
        for (std::uint32_t& texel : out.argb)
            texel |= 0xFF000000u;
    return true;
}

Texels BlendPageTexels(const Texels& page, const Texels& base0, const Texels& base1, const Texels& base2)
{
    Texels out;
    const Texels* inputs[4] = {&page, &base0, &base1, &base2};
    // Each input must be non-empty and hold exactly width * height texels, because Sample indexes
    // by those sizes; the output takes the largest width and the largest height seen.
    for (const Texels* input : inputs)
    {
        if (input->width == 0 || input->height == 0 ||
            input->argb.size() != static_cast<std::size_t>(input->width) * input->height)
            return Texels{};
        out.width = std::max(out.width, input->width);
        out.height = std::max(out.height, input->height);
    }
    // The limit is checked before the resize, so no oversized buffer is ever allocated: a 2048 x
    // 2048 base gives 4 194 304 texels, above the 1 048 576 limit, and so an empty result.
    if (static_cast<std::size_t>(out.width) * out.height > kMaxBlendedTexels)
        return Texels{};
    out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
    for (unsigned y = 0; y < out.height; ++y)
        for (unsigned x = 0; x < out.width; ++x)
        {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(out.width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(out.height);
            float blend[4];
            float texel[3][4];
            Sample(page, u, v, false, blend);
            for (int b = 0; b < 3; ++b)
                Sample(*inputs[b + 1], u, v, true, texel[b]);
            // Sample stores red in channel 2 and blue in channel 0. With red = 1 and blue = 0 the
            // texel is base1 alone; with blue = 1 it is base2 whatever red is.
            const float red = blend[2] / 255.0f;
            const float blue = blend[0] / 255.0f;
            float mixed[4];
            for (int c = 0; c < 4; ++c)
            {
                const float first = red * texel[1][c] + (1.0f - red) * texel[0][c];
                mixed[c] = blue * texel[2][c] + (1.0f - blue) * first;
            }
            out.argb[static_cast<std::size_t>(y) * out.width + x] = Pack(mixed);
        }
    return out;
}

IDirect3DTexture9* CreateMippedTexture(IDirect3DDevice9* device, const Texels& texels)
{
    if (device == nullptr || texels.width == 0 || texels.height == 0)
        return nullptr;
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 requests the full chain down to 1 x 1, and the managed pool allows the
    // CPU locks below.
    if (FAILED(device->CreateTexture(texels.width, texels.height, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     &texture, nullptr)))
        return nullptr;
    Texels level = texels;
    for (DWORD n = 0; n < texture->GetLevelCount(); ++n)
    {
        D3DLOCKED_RECT locked{};
        // A failed lock releases the texture before returning null, so a failure leaves the caller
        // nothing to free.
        if (FAILED(texture->LockRect(n, &locked, nullptr, 0)))
        {
            texture->Release();
            return nullptr;
        }
        for (unsigned y = 0; y < level.height; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                        &level.argb[static_cast<std::size_t>(y) * level.width], level.width * 4u);
        texture->UnlockRect(n);
        // The next level: each texel the mean of the 2 x 2 (or 2 x 1 where a
        // side is already 1) texels above it.
        Texels next;
        next.width = std::max(1u, level.width / 2);
        next.height = std::max(1u, level.height / 2);
        next.argb.resize(static_cast<std::size_t>(next.width) * next.height);
        for (unsigned y = 0; y < next.height; ++y)
            for (unsigned x = 0; x < next.width; ++x)
            {
                // The min calls reuse the last row or column when a side is 1: for a 4 x 1 level,
                // y0 and y1 are both 0, so each mean counts two texels twice.
                const unsigned x0 = std::min(2 * x, level.width - 1), x1 = std::min(2 * x + 1, level.width - 1);
                const unsigned y0 = std::min(2 * y, level.height - 1), y1 = std::min(2 * y + 1, level.height - 1);
                float sum[4];
                for (int c = 0; c < 4; ++c)
                    sum[c] = (Channel(level.argb[y0 * level.width + x0], c) +
                              Channel(level.argb[y0 * level.width + x1], c) +
                              Channel(level.argb[y1 * level.width + x0], c) +
                              Channel(level.argb[y1 * level.width + x1], c)) /
                             4.0f;
                next.argb[static_cast<std::size_t>(y) * next.width + x] = Pack(sum);
            }
        level = std::move(next);
    }
    return texture;
}

} // namespace zet_terrain

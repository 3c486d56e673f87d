// The band rule shared by the texture blender and the height field's page
// textures: three weights from a mean height, band width a and the centres
// b and c (c raised to b + a when below it), through a blend factor that
// each caller computes its own way.
#pragma once

#include <cstdint>

namespace zet_terrain
{

// Writes the weights as bytes in pixel order: 255 w1, 255 w0, 255 w2.
template <typename Factor>
void BandWeights(int h, int a, int b, int c, Factor factor, std::uint8_t out[3])
{
    if (c < b + a)
        c = b + a;
    float w0 = 0.0f;
    float w1 = 0.0f;
    float w2 = 0.0f;
    const auto fh = static_cast<float>(h);
    if (h < b - a)
        w0 = 1.0f;
    else if (h < b)
    {
        w1 = factor(static_cast<float>(b), fh, static_cast<float>(a));
        w0 = 1.0f - w1;
    }
    else if (h < c - a)
        w1 = 1.0f;
    else if (h < c)
    {
        w2 = factor(static_cast<float>(c), fh, static_cast<float>(a));
        w1 = 1.0f - w2;
    }
    else if (h < 256)
        w2 = 1.0f;
    out[0] = static_cast<std::uint8_t>(static_cast<int>(255.0f * w1));
    out[1] = static_cast<std::uint8_t>(static_cast<int>(255.0f * w0));
    out[2] = static_cast<std::uint8_t>(static_cast<int>(255.0f * w2));
}

} // namespace zet_terrain

// Resampling of ARGB pictures for textures whose size differs from the file.
#pragma once

#include <cstdint>
#include <vector>

namespace d3dx
{

enum class ScaleFilter
{
    None,   // no scaling: the picture sits at the top left, the rest is transparent black
    Point,  // nearest texel
    Linear, // bilinear between texel centres (box average when shrinking)
};

// Scales width x height pixels to targetWidth x targetHeight.
std::vector<std::uint32_t> ScaleImage(const std::vector<std::uint32_t>& pixels, int width, int height,
                                      int targetWidth, int targetHeight, ScaleFilter filter);

// The next mip level: each pixel the average of up to 2 x 2 pixels.
std::vector<std::uint32_t> HalveImage(const std::vector<std::uint32_t>& pixels, int width, int height);

} // namespace d3dx

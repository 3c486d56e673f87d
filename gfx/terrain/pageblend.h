// A page's four texture stages blended once, at load, into one texture.
//
// The base three-texture pixel program mixes the base textures of stages 1
// to 3 by the red and blue channels of the page texture (stage 0) and
// lights the mix by the vertex colour. Where all four stages span the page
// once (the stage levels are 1, as on the default terrain), the mix depends
// on the texel alone, so it can be made once per texel instead of four
// filtered fetches per pixel: a close view then pays one fetch per pixel.
// Filtering the mix instead of mixing filtered texels changes a pixel by
// the products of neighbouring texels' differences, a few steps of 255.
//
// Ownership: the texture made here belongs to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "d3dx/d3dx9.h"

namespace zet_terrain
{

// Texels as 0xAARRGGBB, rows from the top.
struct Texels
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint32_t> argb;
};

// Level 0 of a 32-bit texture (A8R8G8B8 or X8R8G8B8, X read as opaque);
// false for a missing texture, another format or a failed lock.
bool ReadTexels(IDirect3DTexture9* texture, Texels& out);

// The mix of the base three-texture program at every texel of a texture as
// large as the largest input in each direction: colour = blue * base[2] +
// (1 - blue) * (red * base[1] + (1 - red) * base[0]) in all four channels,
// red and blue from the page texture. An input of another size is read bilinearly at
// the texel's centre, the page texture clamped at its border and the base
// textures repeating, as the samplers read them. Empty when an input is,
// or when the mix would hold more than kMaxBlendedTexels (large base
// textures would cost each page their size again; such pages keep their
// four stages).
constexpr std::size_t kMaxBlendedTexels = std::size_t{1} << 20;
Texels BlendPageTexels(const Texels& page, const Texels& base0, const Texels& base1, const Texels& base2);

// A managed A8R8G8B8 texture of the texels with its whole mip chain (each
// level the 2 x 2 mean of the one above); null when it cannot be made.
IDirect3DTexture9* CreateMippedTexture(IDirect3DDevice9* device, const Texels& texels);

} // namespace zet_terrain

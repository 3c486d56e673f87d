// The DDS reader: the top level of a 2D DDS surface, block-compressed
// (DXT1 to DXT5) or uncompressed with channel masks, decoded to ARGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "image.h"

namespace d3dx
{

// True for data that starts with the DDS magic.
bool IsDds(std::span<const std::uint8_t> bytes);

// Decodes the first mip level. On failure returns false and says why in error;
// out is then unspecified. Never reads outside bytes.
bool DecodeDds(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error);

// Block decoders, one 4 x 4 block each into 16 ARGB words (row by row).
void DecodeDxt1Block(const std::uint8_t block[8], std::uint32_t out[16]);
void DecodeDxt3Block(const std::uint8_t block[16], std::uint32_t out[16]);
void DecodeDxt5Block(const std::uint8_t block[16], std::uint32_t out[16]);

} // namespace d3dx

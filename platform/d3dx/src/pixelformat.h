// Conversion between 32-bit ARGB words and the texture formats the device
// offers, one row at a time.
#pragma once

#include <cstdint>

namespace d3dx
{

// Bytes per pixel of a D3DFORMAT number this layer converts, 0 for others.
int BytesPerPixel(std::uint32_t format);

// Writes count pixels in the format. False for a format without conversion.
bool PackRow(const std::uint32_t* argb, int count, std::uint32_t format, void* destination);

// Reads count pixels of the format as ARGB (missing alpha reads as 255).
bool UnpackRow(const void* source, int count, std::uint32_t format, std::uint32_t* argb);

} // namespace d3dx

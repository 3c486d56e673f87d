// Reading picture files into ARGB pixels: PNG, BMP, JPG and TGA through the
// shared decoding unit (imagedecode.h, with its limits), DDS through our own
// reader. The kind is found from the data, not the name; anything else is
// refused.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image.h"

namespace d3dx
{

// Decodes a whole picture file held in memory. False with a reason on failure.
bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error);

// Reads a whole file named the Windows way (8-bit names are Windows-1252).
// False when it cannot be opened or read or is longer than any picture the
// decoder takes (imagedecode::kMaxFileBytes); an empty file reads as empty.
bool ReadWholeFileA(const char* path, std::vector<std::uint8_t>& out);
bool ReadWholeFileW(const wchar_t* path, std::vector<std::uint8_t>& out);

} // namespace d3dx

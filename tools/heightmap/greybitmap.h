// Uncompressed 8-bit grey Windows bitmaps, the form the engine reads height
// maps in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zet_tools
{

// Writes width x height bytes as an 8-bit bitmap with a grey palette of 256
// entries (i, i, i, 0). Rows are written in the order given (the first
// source row first, as the engine's own bitmap writer does) and each is
// padded to a multiple of 4 bytes. Returns false with a message in error
// when the file cannot be written.
bool WriteGreyBitmap(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
                     std::string& error);

} // namespace zet_tools

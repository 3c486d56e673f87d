// 8-bit grey Windows bitmaps, the form height maps are stored in: a grey
// palette of 256 entries (i, i, i, 0) and the rows in the order given (the
// first row first, as the engine writes its maps), each padded to 4 bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace zet_terrain
{

// The whole file for width x height bytes; empty when the sizes are not
// positive or the image is too large for the format.
std::vector<std::uint8_t> EncodeGreyBitmap(int width, int height, const std::uint8_t* pixels);

} // namespace zet_terrain

// The ID3DXBuffer implementation, for the stand-in's own producers.
#pragma once

#include <cstddef>

#include "d3dx/buffer.h"

namespace d3dx
{

// A new buffer holding a copy of the bytes (zero-filled when data is null),
// or null when memory runs out.
ID3DXBuffer* MakeBuffer(const void* data, std::size_t size);

} // namespace d3dx

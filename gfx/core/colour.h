// The colour conversion shared by the clear colour and the text queue:
// float components become the bytes of a packed 0xAARRGGBB colour.
#pragma once

#include "d3d9/d3d9types.h"

// 255 at or above 1, 0 at or below 0 (and for NaN, which compares false),
// otherwise the integer part of c * 255 + 0.5.
inline DWORD ZetColourByte(float c)
{
    if (c >= 1.0f)
        return 255;
    if (!(c > 0.0f))
        return 0;
    return static_cast<DWORD>(c * 255.0f + 0.5f);
}

inline D3DCOLOR ZetPackColour(float red, float green, float blue, float alpha)
{
    return ZetColourByte(alpha) << 24 | ZetColourByte(red) << 16 | ZetColourByte(green) << 8 |
           ZetColourByte(blue);
}

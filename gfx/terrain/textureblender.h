// CTextureBlender: turns a terrain's height map into one blend bitmap per
// page, telling how much each of three ground textures covers each texel.
// Each texel averages 4 x 4 height samples; overlapping height bands around
// two centres give the three weights.
//
// Exported from the graphics library with all its members, as the math
// classes are. A plain value without resources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define ZET_TERRAIN_API __attribute__((visibility("default")))

class ZET_TERRAIN_API CTextureBlender
{
public:
    CTextureBlender() = default;
    CTextureBlender& operator=(const CTextureBlender& other);

    // Writes "%s%d%d.bmp" (name, page column, page row) for every page of
    // name + ".bmp": 1 when done, 0 when the height map cannot be loaded or
    // is no 8-bit map of whole pages, or a bitmap cannot be written.
    int Blender(const wchar_t* name, int a, int b, int c);

    float GetBlendBereich();
    void SetBlendBereich(float& range);

    // The three weights of a mean height h with band width a and centres b
    // and c (c raised to b + a when below it), as bytes in pixel order:
    // 255 t1, 255 t0, 255 t2.
    void Weights(int h, int a, int b, int c, std::uint8_t out[3]);

private:
    // 1 - |centre - value| / range, 0 below 0.02, at most 1.
    float BlendFaktor(float centre, float value, float range);
    int BitmapToBuffer(const wchar_t* file, int size, std::uint8_t** out, int* rowBytes);
    int SaveBitmap(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, const wchar_t* file);

    float m_factor = 0.0f;
    float m_blendBereich = 16.0f;
};

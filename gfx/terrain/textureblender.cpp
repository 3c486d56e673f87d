/*
 * Turns an 8-bit height map into one 256 x 256 blend bitmap per 1024 x 1024 page. Blender averages
 * each 4 x 4 block of heights into a texel and has Weights turn that mean into three bytes through
 * BandWeights, with BlendFaktor as the falloff. BlendFaktor stores its last result in m_factor, so
 * Weights changes the object. BitmapToBuffer and SaveBitmap forward to the bitmap helpers and turn
 * their result into 1 or 0.
 */
#include "gfx/terrain/textureblender.h"

#include <cmath>
#include <cstring>

#include "gfx/terrain/blendbands.h"
#include "gfx/terrain/heightmapfile.h"
#include "gfx/terrain/terrainio.h"

CTextureBlender& CTextureBlender::operator=(const CTextureBlender& other)
{
    m_factor = other.m_factor;
    m_blendBereich = other.m_blendBereich;
    return *this;
}

float CTextureBlender::GetBlendBereich()
{
    return m_blendBereich;
}

void CTextureBlender::SetBlendBereich(float& range)
{
    m_blendBereich = range;
}

float CTextureBlender::BlendFaktor(float centre, float value, float range)
{
    // Centre 100, value 108 and range 16 give 1 - 8 / 16 = 0.5; value 116 gives 0.
    m_factor = 1.0f - std::fabs(centre - value) / range;
    if (m_factor < 0.02f)
        return 0.0f;
    if (m_factor > 1.0f)
        return 1.0f;
    return m_factor;
}

void CTextureBlender::Weights(int h, int a, int b, int c, std::uint8_t out[3])
{
    zet_terrain::BandWeights(
        h, a, b, c, [this](float centre, float value, float range) { return BlendFaktor(centre, value, range); },
        out);
}

int CTextureBlender::Blender(const wchar_t* name, int a, int b, int c)
{
    if (name == nullptr)
        return 0;
    const std::wstring base = name;
    zet_terrain::BitmapPixels map;
    if (!zet_terrain::LoadBitmapPixels(base + L".bmp", map))
        return 0;
    // Texels read 4 x 4 samples with a row stride of the map's width; only
    // whole pages of an 8-bit map can be read that way.
    if (map.bitsPerPixel != 8 || map.width % 1024 != 0 || map.height < map.width)
        return 0;
    // Only the top map.width rows are read. A 2048-wide map gives 2 x 2 pages, and texel (r, k) of
    // page (i, j) averages rows 1024i + 4r to 1024i + 4r + 3 and columns 1024j + 4k to 1024j + 4k
    // + 3.
    const int pages = map.width / 1024;
    const int stride = map.width;
    bool saved = true;
    std::vector<std::uint8_t> image(256 * 256 * 3);
    std::vector<std::uint8_t> carried(256 * 3);
    for (int i = 0; i < pages; ++i)
        for (int j = 0; j < pages; ++j)
        {
            for (int r = 0; r < 256; ++r)
            {
                std::uint8_t* row = image.data() + r * 256 * 3;
                for (int k = 0; k < 256; ++k)
                {
                    int sum = 0;
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 4; ++x)
                            sum += map.samples[static_cast<std::size_t>(1024 * i + 4 * r + y) * stride +
                                               static_cast<std::size_t>(1024 * j + 4 * k + x)];
                    // Integer mean: a sum of 1615 gives 100.
                    Weights(sum / 16, a, b, c, row + 3 * k);
                }
                // Neighbouring pages share their border texel.
                if (j > 0)
                    std::memcpy(row, carried.data() + 3 * r, 3);
                // carried keeps each row's last texel for the next page to the right. At j = 0 it
                // is not read, so values left over from the previous row of pages do no harm.
                if (j < pages - 1)
                    std::memcpy(carried.data() + 3 * r, row + 3 * 255, 3);
            }
            const std::wstring file = zet_terrain::PageFileName(base, j, i, L".bmp");
            // SaveBitmap comes first so that every page is still written after one fails.
            saved = SaveBitmap(image.data(), 256, 256, file.c_str()) == 1 && saved;
        }
    return saved ? 1 : 0;
}

int CTextureBlender::BitmapToBuffer(const wchar_t* file, int size, std::uint8_t** out, int* rowBytes)
{
    std::vector<std::uint8_t> pixels;
    int row = 0;
    if (file == nullptr || out == nullptr || !zet_terrain::LoadBlendBitmap(file, size, pixels, row))
        return 0;
    // The caller owns the buffer and frees it with delete[], as the
    // interface hands it out.
    *out = new std::uint8_t[pixels.size()];
    std::memcpy(*out, pixels.data(), pixels.size());
    if (rowBytes != nullptr)
        *rowBytes = row;
    return 1;
}

int CTextureBlender::SaveBitmap(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                                const wchar_t* file)
{
    return zet_terrain::SaveBlendBitmap(pixels, width, height, file) ? 1 : 0;
}

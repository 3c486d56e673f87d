/*
 * Turns the generators device's current height map into a shaded grey image, writes that image out
 * as bitmaps, and bakes 4096-wide height maps into 256 x 256 PNG page textures, alongside a
 * 256-entry colour palette and a list of texture layers. Generate runs a recipe on the borrowed
 * generators device, then Shade reads its heights, normals and light into m_image, counting pixels
 * in m_progress; SaveBitmaps and GetImage then read m_image. Layers added with AddLayer only
 * advance a row counter during Shade, which then empties the list, so they must be added again
 * before each Generate.
 */
#include "gfx/terrain/heightfield.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "generators/zetgendevice.h"
#include "gfx/include/zettexturemanager.h"
#include "gfx/terrain/blendbands.h"
#include "gfx/terrain/greybitmap.h"
#include "gfx/terrain/heightmapfile.h"
#include "gfx/terrain/lightmap.h"
#include "gfx/terrain/recipes.h"
#include "gfx/terrain/terrainio.h"
#include "math/zetvector.h"

namespace
{

struct PaletteKey
{
    int index;
    float red, green, blue;
};

// The fixed entries the constructor sets and blends between; entries 224 to 255 are not set here
// and stay zero.
constexpr PaletteKey kPaletteKeys[] = {
    {0, 0, 0, 255},       {31, 0, 255, 0},      {63, 45, 65, 25},     {95, 55, 55, 25},
    {127, 75, 75, 45},    {159, 95, 95, 65},    {191, 135, 155, 135}, {223, 205, 225, 245},
};

ZetLight ShadingSun()
{
    // 10 / sqrt(300) equals 1 / sqrt(3), so the direction (1, 1, 1) has unit length.
    const float unit = 10.0f / std::sqrt(300.0f);
    return {unit, unit, unit, 0.4f, 0.95f, 1.8f, 0.4f, 40.0f};
}

ZetLight PageSun()
{
    // 179.38489 is the sum of the squares of the three components, so dividing by its root gives a
    // unit direction.
    const float length = std::sqrt(179.38489f);
    return {-9.848f / length, 8.91f / length, -1.736f / length, 0.2f, 1.95f, 1.8f, 0.3f, 255.0f};
}

// Water heights for recipe types 1 to 5; types 4 and 5 fall through to 0.
float WaterLevelOfType(unsigned type)
{
    switch (type)
    {
    case 1:
    case 2:
        return -40.0f;
    case 3:
        return -80.0f;
    default:
        return 0.0f;
    }
}

} // namespace

CHeightfield::CHeightfield(IZetGENDevice* generators, IZetTextureManager* textures)
    : m_generators(generators), m_textures(textures)
{
    for (const PaletteKey& key : kPaletteKeys)
        SetPaletteColor(key.index, static_cast<BYTE>(key.red), static_cast<BYTE>(key.green),
                        static_cast<BYTE>(key.blue));
    // Each neighbouring pair of keys is blended (0 to 31, 31 to 63, and so on), so indices 0 to
    // 223 all get a colour.
    for (std::size_t k = 0; k + 1 < std::size(kPaletteKeys); ++k)
        InterpolatePalette(static_cast<unsigned>(kPaletteKeys[k].index),
                           static_cast<unsigned>(kPaletteKeys[k + 1].index));
}

CHeightfield::~CHeightfield() = default;

// Returns the shaded image, or null without a generators device or when the device holds no map.
DWORD* CHeightfield::Generate(int sizeX, int sizeY, unsigned type, unsigned kind, bool, int value, float exponent)
{
    if (m_generators == nullptr)
        return nullptr;
    // Other types keep the level of the previous call; before any call it is -80.
    if (type >= 1 && type <= 5)
        m_waterLevel = WaterLevelOfType(type);
    zet_terrain::RecipeArguments recipe;
    recipe.type = type;
    recipe.kind = kind;
    recipe.sizeX = sizeX;
    recipe.sizeY = sizeY;
    recipe.value = value;
    recipe.exponent = exponent;
    // A size without a level leaves the previous map, which is shaded again.
    if (zet_terrain::RunRecipe(*m_generators, recipe))
        m_generators->UpdateRange();
    // Progress restarts and Shade adds one per pixel, so a 512 x 512 map ends at 262144.
    m_progress = 0;
    Shade();
    return m_image.empty() ? nullptr : m_image.data();
}

void CHeightfield::Shade()
{
    const float minimum = m_generators->GetMin();
    const float range = std::fabs(m_generators->GetMax() - minimum);
    // Without map data the image is 0 x 0, the loops do not run and Generate returns null.
    const int width = m_generators->GetData() != nullptr ? m_generators->GetSizeX() : 0;
    const int height = m_generators->GetData() != nullptr ? m_generators->GetSizeY() : 0;
    m_imageWidth = width;
    m_imageHeight = height;
    m_image.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    ZetLight sun = ShadingSun();
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            float index = 0.0f;
            // Maps the height to 0..223: with min 0, max 100 and value 50, 50 / 100 * 224 + 0.5 =
            // 112.5, truncated to 112; the maximum gives 224, clamped to 223. A flat map (range 0)
            // stays black.
            if (range != 0.0f)
                index = std::clamp(std::trunc((m_generators->GetValue(x, y) - minimum) / range * 224.0f + 0.5f),
                                   0.0f, 223.0f);
            ZetVector normal;
            m_generators->GetNormal(x, y, &normal);
            const float light = m_generators->CalcLight(&sun, &normal);
            // 112 at light 0.75 gives grey 84.
            const auto grey = static_cast<DWORD>(std::clamp(std::trunc(index * light), 0.0f, 255.0f));
            m_image[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | grey << 16 | grey << 8 | grey;
            ++m_progress;
        }
        // Every layer's row steps once per image row and wraps at that layer's height.
        for (int k = 0; k < m_layerCount; ++k)
            if (Layer* layer = m_layers[k].get(); layer != nullptr && ++layer->row >= layer->height)
                layer->row = 0;
    }
    // The layers are forgotten after each shading; AddLayer fills the list again from slot 0.
    m_layerCount = 0;
}

void CHeightfield::SaveBitmaps(const char* name)
{
    if (name == nullptr || m_image.empty())
        return;
    // Rows are padded to 4 bytes, so that widths the multifractal recipes
    // allow (any size) still give valid bitmaps.
    const char* suffixes[2] = {"", "Shadow"};
    std::vector<std::uint8_t> plane(m_image.size());
    for (int file = 0; file < 2; ++file)
    {
        // The first file, name.bmp, takes bits 16 to 23 of each pixel, the second, nameShadow.bmp,
        // bits 8 to 15.
        const int shift = file == 0 ? 16 : 8;
        for (std::size_t k = 0; k < m_image.size(); ++k)
            plane[k] = static_cast<std::uint8_t>(m_image[k] >> shift);
        const std::vector<std::uint8_t> bytes = zet_terrain::EncodeGreyBitmap(m_imageWidth, m_imageHeight, plane.data());
        const std::string path = std::string(name) + suffixes[file] + ".bmp";
        // The first failed encoding or write stops the rest, so the shadow file is then not
        // written.
        if (bytes.empty() || !zet_terrain::WriteWholeFile(zet_terrain::WideFromNarrow(path), bytes))
            return;
        m_progress += static_cast<int>(plane.size());
    }
}

// 0 on success, E_FAIL for a null argument or a failed save.
int CHeightfield::SavePng(const char* fileName, const BYTE* rgba)
{
    if (fileName == nullptr || rgba == nullptr)
        return E_FAIL;
    return zet_terrain::SavePageTexture(fileName, rgba) ? 0 : E_FAIL;
}

// Returns 2 for a null or empty name; otherwise 0 when the map cannot be loaded, is not an 8-bit
// map 4096 wide and at least as tall, or there is no generators device; else 1 when every page
// saved and 0 if any failed.
int CHeightfield::BakePageTextures(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 2;
    zet_terrain::BitmapPixels map;
    if (!zet_terrain::LoadBitmapPixels(zet_terrain::WideFromNarrow(std::string(name) + ".bmp"), map))
        return 0;
    // The normals read a 4096-wide map; nothing else can be baked.
    if (map.bitsPerPixel != 8 || map.width != zet_terrain::kHeightMapSide || map.height < map.width ||
        m_generators == nullptr)
        return 0;
    // 4096 / 1024 = 4 gives a 4 x 4 grid of pages, each 1024 x 1024 samples shrunk to 256 x 256
    // pixels.
    const int pages = map.width / 1024;
    bool saved = true;
    ZetLight sun = PageSun();
    std::vector<std::uint8_t> image(256 * 256 * 4);
    std::vector<std::uint8_t> shade(256 * 256);
    std::vector<std::uint8_t> work(256 * 256);
    const auto factor = [this](float a, float b, float range) { return BlendFactor(a, b, range); };
    for (int i = 0; i < pages; ++i)
        for (int j = 0; j < pages; ++j)
        {
            // Pixel (r, c) of page (i, j) averages the 4 x 4 block starting at row 1024 i + 4 r,
            // column 1024 j + 4 c.
            for (int r = 0; r < 256; ++r)
                for (int c = 0; c < 256; ++c)
                {
                    int sum = 0;
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 4; ++x)
                            sum += map.samples[static_cast<std::size_t>(1024 * i + 4 * r + y) * 4096 +
                                               static_cast<std::size_t>(1024 * j + 4 * c + x)];
                    const int average = sum / 16;
                    ZetVector normal;
                    // The normal is taken at the block's first sample, not at its centre.
                    GetNormal(1024 * j + 4 * c, 1024 * i + 4 * r, &normal, map.samples.data());
                    const float light = m_generators->CalcLight(&sun, &normal);
                    // An average of 200 at light 0.8 gives 160; any result below 50 reads 50.
                    const float lit = std::clamp(static_cast<float>(std::clamp(average, 0, 223)) * light, 50.0f, 255.0f);
                    std::uint8_t* pixel = image.data() + 4 * (r * 256 + c);
                    zet_terrain::BandWeights(average, 64, 20, 90, factor, pixel);
                    pixel[3] = static_cast<std::uint8_t>(static_cast<int>(lit));
                    shade[r * 256 + c] = pixel[3];
                }
            // Two passes, shade to work and back, leave the smoothed light in shade before it
            // replaces each pixel's channel 3.
            zet_terrain::SmoothPass(shade.data(), 256, work.data(), 256, 256);
            zet_terrain::SmoothPass(work.data(), 256, shade.data(), 256, 256);
            for (int k = 0; k < 256 * 256; ++k)
                image[4 * k + 3] = shade[k];
            char file[1024];
            // Column index first: page j = 2, i = 1 is written as name21.png.
            std::snprintf(file, sizeof(file), "%s%d%d.png", name, j, i);
            // Each picture replaces its earlier one whole or not at all; a
            // failure is reported once the others are written.
            saved = SavePng(file, image.data()) == 0 && saved;
        }
    return saved ? 1 : 0;
}

// Indices outside 0..255 are ignored; alpha is always 255.
void CHeightfield::SetPaletteColor(int index, BYTE red, BYTE green, BYTE blue)
{
    if (index < 0 || index > 255)
        return;
    m_palette[index] = {static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue), 255.0f};
}

void CHeightfield::InterpolatePalette(unsigned from, unsigned to)
{
    // Only from < to <= 255 with at least one entry between the ends is blended.
    if (from == to || to > 255 || from > to || to - from + 1 <= 2)
        return;
    const auto n = static_cast<float>(to - from);
    const std::array<float, 4> start = m_palette[from];
    const std::array<float, 4> end = m_palette[to];
    // Linear from start at k = 0 to end at k = n, truncated: blue going from 255 at index 0 to 0
    // at index 31 gives 255 - 255 / 31 = 246.77, stored as 246, at index 1.
    for (unsigned k = 0; k <= to - from; ++k)
        for (int c = 0; c < 4; ++c)
            m_palette[from + k][c] =
                std::trunc(std::clamp(start[c] + static_cast<float>(k) * (end[c] - start[c]) / n, 0.0f, 255.0f));
}

void CHeightfield::SetLayerLimit(int limit)
{
    m_layerLimit = std::min(limit, kLayers);
}

void CHeightfield::AddLayer(int textureId, int a, int b)
{
    // A texture id of -1, a full list of 10 layers or no texture manager leaves the list
    // unchanged.
    if (textureId == -1 || m_layerCount >= kLayers || m_textures == nullptr)
        return;
    auto layer = std::make_unique<Layer>();
    layer->textureId = textureId;
    layer->a = a;
    layer->b = b;
    m_textures->GetTextureSize(textureId, &layer->width, &layer->height);
    // A texture of no size is still added, without pixels; its row then stays 0 in Shade.
    if (layer->width > 0 && layer->height > 0)
    {
        layer->pixels.resize(static_cast<std::size_t>(layer->width) * static_cast<std::size_t>(layer->height));
        int width = layer->width;
        int height = layer->height;
        m_textures->ReadImagePixels(layer->pixels.data(), textureId, &width, &height);
    }
    m_layers[m_layerCount++] = std::move(layer);
}

int CHeightfield::GetProgress()
{
    return m_progress;
}

DWORD* CHeightfield::GetImage()
{
    return m_image.empty() ? nullptr : m_image.data();
}

// Normal at (x, y) of a 4096 x 4096 8-bit map whose rows are 4096 bytes apart; out-of-range
// coordinates or null pointers leave out unwritten.
void CHeightfield::GetNormal(int x, int y, ZetVector* out, const BYTE* samples)
{
    if (out == nullptr || samples == nullptr || x < 0 || x > 4095 || y < 0 || y > 4095)
        return;
    auto h = [&](int a, int b) { return static_cast<float>(samples[static_cast<std::size_t>(b) * 4096 + a]); };
    float dx = 0.0f;
    // At the first and last columns the missing neighbour comes from the opposite edge and the
    // difference is doubled; rows are handled the same way below.
    if (x < 1)
        dx = 2.0f * (h(4095, y) - h(x + 1, y));
    else if (x > 4094)
        dx = 2.0f * (h(x - 1, y) - h(0, y));
    else
        dx = h(x - 1, y) - h(x + 1, y);
    float dy = 0.0f;
    if (y < 1)
        dy = 2.0f * (h(x, 4095) - h(x, y + 1));
    else if (y > 4094)
        dy = 2.0f * (h(x, y - 1) - h(x, 0));
    else
        dy = h(x, y - 1) - h(x, y + 1);
    // The normal is (dx, 2, dy) scaled to unit length: flat ground gives (0, 1, 0), and dx = 2, dy
    // = 0 gives (0.71, 0.71, 0).
    const float length = std::sqrt(dx * dx + 4.0f + dy * dy);
    out->x = dx / length;
    out->y = 2.0f / length;
    out->z = dy / length;
}

// 1 where a equals b, falling linearly with their distance over range: a = 10, b = 30, range 40
// gives 0.5, while a result under 0.02 becomes 0.
float CHeightfield::BlendFactor(float a, float b, float range)
{
    const float f = 1.0f - std::fabs(a - b) / range;
    if (f < 0.02f)
        return 0.0f;
    // Reached only when the distance over range is negative, that is for a negative range.
    if (f > 1.0f)
        return 1.0f;
    return f;
}

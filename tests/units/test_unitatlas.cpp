// Frames drawn from a loaded prototype's atlases: the same pixels as the
// frames' own textures at whole and fractional positions (where linear
// filtering reads the cell borders), frames spread over several atlases,
// and edits through the pool that must reach the atlas (colour keys, new
// pixels, a released texture whose id is given to another).
#include <gtest/gtest.h>

#include <cstdint>

#include "unitbuilder.h"

namespace
{
using namespace zet_test;

constexpr DWORD kBackground = 0xFF204060;

// Noise with every kind of alpha (clear, partly and fully opaque), so that
// a neighbour's texel read by mistake shows in the picture.
std::vector<DWORD> Noise(int width, int height, std::uint32_t seed)
{
    std::vector<DWORD> pixels(static_cast<std::size_t>(width * height));
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (DWORD& pixel : pixels)
    {
        state = state * 1664525u + 1013904223u;
        const DWORD alpha = (state >> 28) < 3 ? 0x00u : (state >> 28) < 6 ? 0x80u : 0xFFu;
        pixel = alpha << 24 | (state >> 8 & 0xFFFFFFu);
    }
    return pixels;
}

struct SFrameSize
{
    int width, height;
    // Texels this far from an edge are clear (alpha 0, colour kept), as
    // the margins around a walking figure are.
    int margin = 0;
};

std::vector<DWORD> FramePixels(const SFrameSize& size, std::uint32_t seed)
{
    std::vector<DWORD> pixels = Noise(size.width, size.height, seed);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (x < size.margin || y < size.margin || x >= size.width - size.margin || y >= size.height - size.margin)
                pixels[static_cast<std::size_t>(y * size.width + x)] &= 0x00FFFFFFu;
    return pixels;
}

// A prototype with one path of noise frames of the given sizes, saved and
// loaded again, so that its frames are drawn from atlases.
struct SLoadedUnit
{
    int prototype = -1;
    std::vector<int> textures;
    std::vector<SFrameSize> sizes;
};

SLoadedUnit LoadNoiseUnit(CUnitManager& manager, const std::vector<SFrameSize>& sizes)
{
    SLoadedUnit built;
    int layer = -1;
    manager.CreatePrototype(&built.prototype, RecordNotification);
    manager.AddLayer(&built.prototype, &layer, "body");
    int path = manager.AddAnimationPath(&built.prototype, &layer, "all");
    for (std::size_t i = 0; i < sizes.size(); ++i)
        AddColourFrame(manager, built.prototype, layer, path, sizes[i].width, sizes[i].height, 0,
                       FramePixels(sizes[i], static_cast<std::uint32_t>(i + 1)));
    EXPECT_EQ(manager.SavePrototype(&built.prototype, "noise.kxu"), 1);
    manager.ReleasePrototype(&built.prototype);
    SLoadedUnit loaded;
    EXPECT_EQ(manager.LoadPrototype(&loaded.prototype, "noise.kxu", RecordNotification), 1);
    const CUnit* unit = manager.Prototype(&loaded.prototype);
    for (const auto& frame : unit->Layer(0)->Path(0)->m_frames)
        loaded.textures.push_back(frame->m_textureId);
    loaded.sizes = sizes;
    return loaded;
}

// Every frame of the unit drawn at x + fraction (and y + fraction), centred
// as units are, side by side on the screen; a negative fraction puts every
// other frame at whole pixels, so one batch mixes both kinds.
std::vector<DWORD> DrawFrames(const SLoadedUnit& unit, float fraction)
{
    std::vector<CVector3D> centres(unit.textures.size());
    return DrawFrame(
        [&]
        {
            float x = 1.0f, y = 1.0f, rowHeight = 0.0f;
            for (std::size_t i = 0; i < unit.textures.size(); ++i)
            {
                const auto w = static_cast<float>(unit.sizes[i].width), h = static_cast<float>(unit.sizes[i].height);
                if (x + w + 2.0f > static_cast<float>(kUnitScreen))
                {
                    x = 1.0f;
                    y += rowHeight + 2.0f;
                    rowHeight = 0.0f;
                }
                centres[i] = CVector3D(static_cast<float>(unit.sizes[i].width / 2),
                                       static_cast<float>(unit.sizes[i].height / 2), 0.0f);
                const float shift = fraction >= 0.0f ? fraction : i % 2 == 0 ? 0.0f : -fraction;
                const CVector3D at(x + shift + centres[i].x, y + shift + centres[i].y, 0.0f);
                GetUnitSprite()->Draw(unit.textures[i], &at, 0, &centres[i]);
                x += w + 2.0f;
                rowHeight = std::max(rowHeight, h);
            }
        },
        kBackground);
}

// The frames drawn from their atlases and then from their own textures, at
// whole, quarter and other fractional positions.
void ExpectAtlasDrawsLikeTextures(CUnitManager& manager, const SLoadedUnit& unit)
{
    const float fractions[] = {0.0f, 0.25f, 0.3f, 0.5f, 0.7f, -0.3f};
    std::vector<std::vector<DWORD>> fromAtlas;
    for (float fraction : fractions)
        fromAtlas.push_back(DrawFrames(unit, fraction));
    GetUnitTexturePool()->ReleaseAtlas(manager.Prototype(&unit.prototype)->m_atlasGroup);
    for (std::size_t i = 0; i < std::size(fractions); ++i)
    {
        const std::vector<DWORD> own = DrawFrames(unit, fractions[i]);
        ASSERT_EQ(own.size(), fromAtlas[i].size());
        int differing = 0;
        for (std::size_t p = 0; p < own.size(); ++p)
            differing += own[p] != fromAtlas[i][p] ? 1 : 0;
        EXPECT_EQ(differing, 0) << "at fraction " << fractions[i];
    }
}

bool AllFromOneTexture(const SLoadedUnit& unit, IDirect3DTexture9*& shared)
{
    shared = nullptr;
    for (int id : unit.textures)
    {
        CZetTexturePool::SDrawSource from;
        if (!GetUnitTexturePool()->DrawSource(id, from) || from.source == nullptr)
            return false;
        if (shared != nullptr && from.texture != shared)
            return false;
        shared = from.texture;
    }
    return true;
}

TEST(UnitAtlas, LoadedFramesDrawFromOneTextureAsFromTheirOwn)
{
    UnitWorld world;
    // Margins make the drawn boxes smaller than the frames; the 6 x 6 frame
    // with a margin of 3 shows nothing at all.
    const SLoadedUnit unit = LoadNoiseUnit(
        *world, {{5, 7}, {3, 3}, {8, 2}, {1, 1}, {6, 9}, {2, 5}, {9, 4}, {12, 10, 3}, {11, 6, 2}, {6, 6, 3}});
    IDirect3DTexture9* shared = nullptr;
    EXPECT_TRUE(AllFromOneTexture(unit, shared));
    ExpectAtlasDrawsLikeTextures(*world, unit);
}

TEST(UnitAtlas, FramesBeyondOneAtlasSpreadOverSeveral)
{
    UnitWorld world;
    // Cells of 8 x 8 texels: four to a 16 x 16 atlas. The 20 x 3 frame fits
    // none and keeps its own texture.
    GetUnitTexturePool()->SetAtlasSideLimit(16);
    const int atlasesBefore = GetUnitTexturePool()->AtlasCount();
    std::vector<SFrameSize> sizes(10, SFrameSize{6, 6, 1});
    sizes.push_back({20, 3});
    sizes.push_back({4, 6});
    const SLoadedUnit unit = LoadNoiseUnit(*world, sizes);
    GetUnitTexturePool()->SetAtlasSideLimit(0);
    EXPECT_GE(GetUnitTexturePool()->AtlasCount() - atlasesBefore, 3);
    CZetTexturePool::SDrawSource from;
    ASSERT_TRUE(GetUnitTexturePool()->DrawSource(unit.textures[10], from));
    EXPECT_EQ(from.source, nullptr) << "a frame larger than an atlas draws from its own texture";
    ExpectAtlasDrawsLikeTextures(*world, unit);
}

TEST(UnitAtlas, EditsThroughThePoolReachTheAtlas)
{
    UnitWorld world;
    // Frame 0 shows only its middle at first; frames stand at x 1, 9 and 15.
    SLoadedUnit unit = LoadNoiseUnit(*world, {{6, 6, 2}, {4, 4}, {4, 4}});
    CZetTexturePool& pool = *GetUnitTexturePool();
    int layer = 0, path = 0, frame = 0;
    EXPECT_EQ(PixelAt(DrawFrames(unit, 0.0f), 1, 1), kBackground);
    const std::vector<DWORD> red(36, 0xFFFF0000u);
    ASSERT_EQ(pool.UpdateTexturePixels(red.data(), unit.textures[0]), S_OK);
    EXPECT_EQ(PixelAt(DrawFrames(unit, 0.0f), 1, 1), 0xFFFF0000u) << "the drawn box widens with the texels";

    // A colour key on the frame clears it in the atlas too.
    const float redKey[4] = {1, 0, 0, 1};
    ASSERT_EQ(world->SetFrameColorKey(&unit.prototype, &layer, &path, &frame, redKey), 1);
    EXPECT_EQ(PixelAt(DrawFrames(unit, 0.0f), 2, 2), kBackground);
    // Texels that show again are drawn again, though the frame was all clear.
    ASSERT_EQ(pool.UpdateTexturePixels(red.data(), unit.textures[0]), S_OK);
    EXPECT_EQ(PixelAt(DrawFrames(unit, 0.0f), 1, 1), 0xFFFF0000u);

    const std::vector<DWORD> green(16, 0xFF00FF00u);
    ASSERT_EQ(pool.UpdateTexturePixels(green.data(), unit.textures[1]), S_OK);
    pool.ReplaceColor(unit.textures[1], 0, 1, 0, 1, 1, 1, 0, 1);
    EXPECT_EQ(PixelAt(DrawFrames(unit, 0.0f), 10, 2), 0xFFFFFF00u);

    // A removed frame's id goes to the next texture made: it must draw that
    // texture, not the cell the old one left.
    const int removedId = unit.textures[2];
    frame = 2;
    ASSERT_EQ(world->RemoveFrame(&unit.prototype, &layer, &path, &frame), 1);
    const int blue = AddColourFrame(*world, unit.prototype, layer, path, 4, 4, 0xFF0000FFu);
    ASSERT_EQ(blue, removedId);
    EXPECT_EQ(PixelAt(DrawFrames(unit, 0.0f), 16, 2), 0xFF0000FFu);

    // Released with its prototype, the atlas is gone; the textures stay in
    // the pool and draw on their own.
    const int atlases = pool.AtlasCount();
    ASSERT_EQ(world->ReleasePrototype(&unit.prototype), 1);
    EXPECT_EQ(pool.AtlasCount(), atlases - 1);
    EXPECT_EQ(PixelAt(DrawFrames(unit, 0.0f), 10, 2), 0xFFFFFF00u);
}

} // namespace

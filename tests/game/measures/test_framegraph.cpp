#include <gtest/gtest.h>

#include <vector>

#include "game/measures/framegraph.h"
#include "game/measures/sweepchart.h"
#include "game/recordinggfxdevice.h"
#include "gfx/include/zetspritemanager.h"
#include "gfx/include/zettexturemanager.h"

namespace
{
struct SBar
{
    int texture, x, y, width, height;
    D3DXCOLOR colour;
    RECT source{0, 0, 0, 0}; // of a region; empty for a whole texture
    float z = 0.0f;
};

// Keeps the screen sprites it is asked to queue; anything drawn at once
// (lines, rectangles) is counted, and the graph must not use it.
class CRecordingSprites : public IZetSpriteManager
{
public:
    std::vector<SBar> bars;
    int drawnAtOnce = 0;

    void AddSprite(int texture, ZetVector pos, int width, int height, const D3DXCOLOR* colour, int) override
    {
        bars.push_back({texture, static_cast<int>(pos.x), static_cast<int>(pos.y), width, height,
                        colour != nullptr ? *colour : D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f), RECT{0, 0, 0, 0}, pos.z});
    }
    void AddSpriteTextureSize(int, ZetVector, const D3DXCOLOR*, int) override {}
    void AddSpriteScaled(int, ZetVector, const float*, const float*, const D3DXCOLOR*, int) override {}
    void AddSpriteQuad(int, ZetVector, ZetVector, ZetVector, ZetVector, const D3DXCOLOR*, int) override {}
    void AddSpriteTiled(int, ZetVector, const int*, const int*, DWORD, const D3DXCOLOR*, int) override {}
    void AddWorldSprite(int, const ZetVector*, int, int, const D3DXCOLOR*, int) override {}
    void DrawPixel(ZetVector, float, float, float, float) override {}
    void RenderLine(const int*, unsigned, float, float, float, float, float) override { ++drawnAtOnce; }
    void DrawRectangle(ZetVector, int, int, const D3DXCOLOR*, bool) override { ++drawnAtOnce; }
    void DrawCircle(ZetVector, int, float, float, float, float, int) override {}
    int GetSpriteCount() override { return 0; }
    HRESULT SetPalette(unsigned, const DWORD*) override { return 0; }
    HRESULT SetCurrentPalette(unsigned) override { return 0; }
    void AddSpriteRegion(int texture, ZetVector pos, int width, int height, const RECT* source,
                         const D3DXCOLOR* colour, int mode) override
    {
        AddSprite(texture, pos, width, height, colour, mode);
        bars.back().source = *source;
    }
};

class CTextCountingDevice : public CRecordingGFXDevice
{
public:
    int texts = 0;
    int QueueText(int, int, int, int, float, float, float, float, const char*, ...) override
    {
        ++texts;
        return 0;
    }
};
} // namespace

TEST(FrameGraph, KeepsTheLastThreeHundredFramesOldestFirst)
{
    CFrameGraph graph;
    for (int frame = 0; frame < 350; ++frame)
        graph.AddFrame(frame * 0.5, frame);
    ASSERT_EQ(graph.GetCount(), CFrameGraph::kFrames);
    EXPECT_EQ(graph.GetPairTests(0), 50.0f);
    EXPECT_EQ(graph.GetPairTests(CFrameGraph::kFrames - 1), 349.0f);
    EXPECT_EQ(graph.GetMicroseconds(CFrameGraph::kFrames - 1), 174.5f);
    EXPECT_EQ(graph.TimeScale(), 200.0);
    EXPECT_EQ(graph.PairScale(), 500.0);
    // A stalled frame shows as a spike to the top; the scale stays.
    graph.AddFrame(20000.0, 300);
    EXPECT_EQ(graph.TimeScale(), 200.0);
    EXPECT_EQ(graph.GetMicroseconds(CFrameGraph::kFrames - 1), 20000.0f);
}

constexpr int kTexture = 7;

TEST(FrameGraph, QueuesBarsOnlyWhenToggledOnAndStaysInItsBox)
{
    CFrameGraph graph;
    for (int frame = 0; frame < 400; ++frame)
        graph.AddFrame(frame % 7 == 0 ? 90.0 : 20.0, 4950);
    CRecordingSprites sprites;
    CTextCountingDevice device;

    graph.Draw(sprites, device, kTexture, 0, 1024, 768, *FindBroadPhaseMethod("rdc"));
    EXPECT_TRUE(sprites.bars.empty());
    EXPECT_EQ(device.texts, 0);

    graph.Toggle();
    graph.Draw(sprites, device, kTexture, 0, 1024, 768, *FindBroadPhaseMethod("brute_force"));
    EXPECT_EQ(device.texts, 2); // the two scale labels
    EXPECT_EQ(sprites.drawnAtOnce, 0);
    // The frame's four sides, then a bar per frame for pair tests and time.
    ASSERT_EQ(sprites.bars.size(), 4u + 2u * CFrameGraph::kFrames);
    const CFrameGraph::SBox box = CFrameGraph::Place(1024, 768);
    EXPECT_EQ(box.left + box.width, 1024 - CFrameGraph::kMargin);
    EXPECT_EQ(box.top + box.height, 768 - CFrameGraph::kMargin);
    const SMethodColour colour = FindBroadPhaseMethod("brute_force")->colour;
    int peaks = 0;
    for (std::size_t i = 0; i < sprites.bars.size(); ++i)
    {
        const SBar& bar = sprites.bars[i];
        EXPECT_EQ(bar.texture, kTexture);
        EXPECT_GE(bar.x, box.left);
        EXPECT_LE(bar.x + bar.width, box.left + box.width);
        EXPECT_GE(bar.y, box.top);
        EXPECT_LE(bar.y + bar.height, box.top + box.height);
        if (i < 4)
            continue;
        const bool time = i >= 4 + CFrameGraph::kFrames;
        EXPECT_EQ(bar.colour.r, time ? colour.red : 0.35f) << i;
        EXPECT_EQ(bar.colour.b, time ? colour.blue : 0.35f) << i;
        EXPECT_EQ(bar.width, CFrameGraph::kPixelsPerFrame);
        // The bars join: each starts where the one before it ended.
        if (time && i > 4 + CFrameGraph::kFrames)
        {
            EXPECT_EQ(bar.x, sprites.bars[i - 1].x + CFrameGraph::kPixelsPerFrame);
        }
        // 90 of a 100 us scale stands high; 20 stays low.
        if (time && bar.y < box.top + box.height / 2)
            ++peaks;
    }
    // Each of the 43 peaks is reached by one bar and left by the next, but
    // for the newest frame (399), which nothing has left yet.
    EXPECT_EQ(peaks, 2 * 43 - 1);

    graph.Toggle();
    sprites.bars.clear();
    graph.Draw(sprites, device, kTexture, 0, 1024, 768, *FindBroadPhaseMethod("brute_force"));
    EXPECT_TRUE(sprites.bars.empty());
}

TEST(FrameGraph, ASmallScreenShrinksTheBoxAndATinyOneDrawsNothing)
{
    const CFrameGraph::SBox box = CFrameGraph::Place(320, 240);
    EXPECT_EQ(box.left, CFrameGraph::kMargin);
    EXPECT_EQ(box.width, 320 - 2 * CFrameGraph::kMargin);
    CFrameGraph graph;
    graph.SetVisible(true);
    for (int frame = 0; frame < 300; ++frame)
        graph.AddFrame(frame, frame);
    CRecordingSprites sprites;
    CTextCountingDevice device;
    graph.Draw(sprites, device, kTexture, 0, 320, 240, *FindBroadPhaseMethod("rdc"));
    // As many frames as the narrower box holds, the newest at its right edge.
    ASSERT_EQ(sprites.bars.size(), 4u + 2u * (box.width / CFrameGraph::kPixelsPerFrame));
    for (const SBar& bar : sprites.bars)
        EXPECT_GE(bar.x, box.left);
    EXPECT_EQ(sprites.bars.back().x + CFrameGraph::kPixelsPerFrame, box.left + box.width);
    sprites.bars.clear();
    graph.Draw(sprites, device, kTexture, 0, 15, 15, *FindBroadPhaseMethod("rdc"));
    EXPECT_TRUE(sprites.bars.empty());
}

namespace
{
// Keeps the texels written into a texture, and how many each send wrote.
class CRecordingTextures : public IZetTextureManager
{
public:
    std::vector<DWORD> pixels = std::vector<DWORD>(CFrameGraph::kFrames * CFrameGraph::kHeight, 0u);
    int updates = 0;
    int texelsWritten = 0;

    int LoadTexture(const char*, const D3DXCOLOR*, float, IDirect3DTexture9*, BYTE, const char*, float, float,
                    BYTE) override
    {
        return -1;
    }
    void ReleaseTexture(int) override {}
    void ReleaseAllTextures() override {}
    void GetTextureSize(int, int* width, int* height) override
    {
        *width = CFrameGraph::kFrames;
        *height = CFrameGraph::kHeight;
    }
    int CreateTextureFromPixels(const DWORD*, int, int) override { return -1; }
    int CreateLuminanceTexture(const BYTE*, int, int) override { return -1; }
    HRESULT UpdateTexturePixels(const DWORD* written, int id) override
    {
        return UpdateTexturePixelsIn(written, id, RECT{0, 0, CFrameGraph::kFrames, CFrameGraph::kHeight});
    }
    HRESULT UpdateTexturePixelsIn(const DWORD* written, int, const RECT& area) override
    {
        EXPECT_TRUE(area.left >= 0 && area.left < area.right && area.right <= CFrameGraph::kFrames &&
                    area.top >= 0 && area.top < area.bottom && area.bottom <= CFrameGraph::kHeight);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
            {
                const auto i = static_cast<std::size_t>(y * CFrameGraph::kFrames + x);
                pixels[i] = written[i];
            }
        ++updates;
        texelsWritten += (area.right - area.left) * (area.bottom - area.top);
        return 0;
    }
    void ReadImagePixels(DWORD*, int, int*, int*) override {}
    HRESULT ReplaceColor(int, float, float, float, float, float, float, float, float) override { return 0; }
};

// The screen pixels of the box as the bars paint them, in queue order.
std::vector<DWORD> PaintBars(const std::vector<SBar>& bars, const CFrameGraph::SBox& box)
{
    std::vector<DWORD> canvas(static_cast<std::size_t>(box.width * box.height), 0u);
    for (const SBar& bar : bars)
        for (int y = bar.y; y < bar.y + bar.height; ++y)
            for (int x = bar.x; x < bar.x + bar.width; ++x)
                canvas[static_cast<std::size_t>((y - box.top) * box.width + x - box.left)] = bar.colour;
    return canvas;
}
} // namespace

// The graph kept as a picture shows what the bars show, pixel for pixel:
// while it fills, once the oldest frames drop out, after a scale change and
// after a switch of method, and after frames it did not draw. The picture
// shows as regions of it inside the box, each texel twice as wide.
TEST(FrameGraph, ItsPictureShowsTheSameBarsPixelForPixel)
{
    constexpr int kPicture = 9;
    CFrameGraph bars, picture;
    CRecordingTextures textures;
    picture.SetPicture(&textures, kPicture);
    bars.SetVisible(true);
    picture.SetVisible(true);
    CTextCountingDevice device;
    const CFrameGraph::SBox box = CFrameGraph::Place(1024, 768);
    int frame = 0;
    const auto add = [&](int count, double peak, int pairStep)
    {
        for (int i = 0; i < count; ++i, ++frame)
        {
            const double time = frame % 11 == 0 ? peak : 10.0 + frame % 5;
            bars.AddFrame(time, 1000 + (frame * pairStep) % 900);
            picture.AddFrame(time, 1000 + (frame * pairStep) % 900);
        }
    };
    // Returns the regions the picture showed as.
    const auto compare = [&](const char* methodKey, const char* when)
    {
        CRecordingSprites barSprites, pictureSprites;
        bars.Draw(barSprites, device, kTexture, 0, 1024, 768, *FindBroadPhaseMethod(methodKey));
        const int sentBefore = textures.updates;
        picture.Draw(pictureSprites, device, kTexture, 0, 1024, 768, *FindBroadPhaseMethod(methodKey));
        // Drawing only queues: the texture is written before the next flush.
        EXPECT_EQ(textures.updates, sentBefore) << when;
        picture.SendPicture();
        // The frame's sides, then the regions.
        EXPECT_GT(pictureSprites.bars.size(), 4u) << when;
        std::vector<SBar> sides, regions;
        for (const SBar& sprite : pictureSprites.bars)
        {
            // At the balls' depth: a deeper sprite would cost the frame a
            // depth clear.
            EXPECT_EQ(sprite.z, 0.0f) << when;
            (sprite.texture == kPicture ? regions : sides).push_back(sprite);
        }
        EXPECT_EQ(sides.size(), 4u) << when;
        std::vector<DWORD> shown = PaintBars(sides, box);
        for (const SBar& region : regions)
        {
            // Where in the picture a region's texels come from is the
            // graph's own business; which pixels of the box they paint is not.
            const RECT& source = region.source;
            EXPECT_EQ(region.y, box.top + source.top) << when;
            EXPECT_EQ(region.width, CFrameGraph::kPixelsPerFrame * (source.right - source.left)) << when;
            EXPECT_EQ(region.height, source.bottom - source.top) << when;
            EXPECT_TRUE(source.left >= 0 && source.right <= CFrameGraph::kFrames && source.top >= 0 &&
                        source.bottom <= CFrameGraph::kHeight)
                << when;
            EXPECT_TRUE(region.x >= box.left && region.x + region.width <= box.left + box.width) << when;
            for (int y = 0; y < region.height; ++y)
                for (int x = 0; x < region.width; ++x)
                    if (const DWORD texel = textures.pixels[static_cast<std::size_t>(
                            (source.top + y) * CFrameGraph::kFrames + source.left + x / CFrameGraph::kPixelsPerFrame)];
                        texel >> 24 != 0)
                        shown[static_cast<std::size_t>((region.y - box.top + y) * box.width + region.x - box.left +
                                                       x)] = texel;
        }
        const std::vector<DWORD> expected = PaintBars(barSprites.bars, box);
        int differing = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            differing += expected[i] != shown[i] ? 1 : 0;
        EXPECT_EQ(differing, 0) << when;
        return regions;
    };
    add(1, 90.0, 37);
    compare("rdc", "one frame");
    add(120, 90.0, 37);
    compare("rdc", "filling");
    add(1, 90.0, 37);
    compare("rdc", "a frame more");
    add(250, 90.0, 37);
    compare("rdc", "full, the oldest dropping out");
    // A frame more sends the texture its new column and the one that now
    // starts the graph, not the whole picture; the regions that run over
    // the picture's end still paint the same pixels.
    for (int i = 0; i < 3; ++i)
    {
        add(1, 90.0, 37);
        const int written = textures.texelsWritten;
        compare("rdc", "one dropped");
        EXPECT_LE(textures.texelsWritten - written, 2 * CFrameGraph::kHeight);
    }
    add(3, 400.0, 37);
    compare("rdc", "the scale grown");
    add(1, 400.0, 37);
    compare("brute_force", "the method switched");
    const int updates = textures.updates;
    compare("brute_force", "nothing new");
    EXPECT_EQ(textures.updates, updates); // an unchanged picture is not sent again

    // Steady values: each series is one flat line, and its region only the
    // rows of that line, not the clear box around it.
    for (int i = 0; i < CFrameGraph::kFrames; ++i)
    {
        bars.AddFrame(12.0, 1500);
        picture.AddFrame(12.0, 1500);
    }
    const std::vector<SBar> flat = compare("rdc", "steady");
    ASSERT_EQ(flat.size(), 2u);
    for (const SBar& region : flat)
    {
        EXPECT_EQ(region.width, CFrameGraph::kWidth);
        EXPECT_EQ(region.height, CFrameGraph::kPixelsPerFrame);
    }
}

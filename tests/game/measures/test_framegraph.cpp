#include <gtest/gtest.h>

#include <vector>

#include "game/measures/framegraph.h"
#include "game/measures/sweepchart.h"
#include "game/recordinggfxdevice.h"
#include "gfx/include/zetspritemanager.h"

namespace
{
struct SBar
{
    int texture, x, y, width, height;
    D3DXCOLOR colour;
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
                        colour != nullptr ? *colour : D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f)});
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

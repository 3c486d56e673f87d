#include <gtest/gtest.h>

#include <vector>

#include "game/measures/framegraph.h"
#include "game/measures/sweepchart.h"
#include "game/recordinggfxdevice.h"
#include "gfx/include/zetspritemanager.h"

namespace
{
struct SLine
{
    std::vector<int> points;
    float red, green, blue;
};

// Keeps the line strips and counts the rectangles it is asked to draw.
class CRecordingSprites : public IZetSpriteManager
{
public:
    std::vector<SLine> lines;
    int rectangles = 0;

    void AddSprite(int, ZetVector, int, int, const D3DXCOLOR*, int) override {}
    void AddSpriteTextureSize(int, ZetVector, const D3DXCOLOR*, int) override {}
    void AddSpriteScaled(int, ZetVector, const float*, const float*, const D3DXCOLOR*, int) override {}
    void AddSpriteQuad(int, ZetVector, ZetVector, ZetVector, ZetVector, const D3DXCOLOR*, int) override {}
    void AddSpriteTiled(int, ZetVector, const int*, const int*, DWORD, const D3DXCOLOR*, int) override {}
    void AddWorldSprite(int, const ZetVector*, int, int, const D3DXCOLOR*, int) override {}
    void DrawPixel(ZetVector, float, float, float, float) override {}
    void RenderLine(const int* points, unsigned count, float red, float green, float blue, float, float) override
    {
        lines.push_back({std::vector<int>(points, points + 2 * count), red, green, blue});
    }
    void DrawRectangle(ZetVector, int, int, const D3DXCOLOR*, bool) override { ++rectangles; }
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

TEST(FrameGraph, DrawsOnlyWhenToggledOnAndStaysInItsBox)
{
    CFrameGraph graph;
    for (int frame = 0; frame < 400; ++frame)
        graph.AddFrame(frame % 7 == 0 ? 90.0 : 20.0, 4950);
    CRecordingSprites sprites;
    CTextCountingDevice device;

    graph.Draw(sprites, device, 0, 1024, 768, ESweepMethod::Clustering);
    EXPECT_TRUE(sprites.lines.empty());
    EXPECT_EQ(sprites.rectangles, 0);
    EXPECT_EQ(device.texts, 0);

    graph.Toggle();
    graph.Draw(sprites, device, 0, 1024, 768, ESweepMethod::BruteForce);
    EXPECT_EQ(device.texts, 2); // the two scale labels
    ASSERT_EQ(sprites.lines.size(), 2u); // pair tests, then time
    const SLine& time = sprites.lines[1];
    const SChartColour colour = SweepMethodColour(ESweepMethod::BruteForce);
    EXPECT_EQ(time.red, colour.red);
    EXPECT_EQ(time.blue, colour.blue);

    const CFrameGraph::SBox box = CFrameGraph::Place(1024, 768);
    EXPECT_EQ(box.left + box.width, 1024 - CFrameGraph::kMargin);
    EXPECT_EQ(box.top + box.height, 768 - CFrameGraph::kMargin);
    ASSERT_EQ(time.points.size(), 2u * CFrameGraph::kFrames);
    int peaks = 0;
    for (std::size_t i = 0; i < time.points.size(); i += 2)
    {
        EXPECT_GE(time.points[i], box.left);
        EXPECT_LT(time.points[i], box.left + box.width);
        EXPECT_GT(time.points[i + 1], box.top);
        EXPECT_LT(time.points[i + 1], box.top + box.height);
        peaks += time.points[i + 1] < box.top + box.height / 2 ? 1 : 0;
    }
    // 90 of a 100 us scale stands high; 20 stays low.
    EXPECT_EQ(peaks, 43);

    graph.Toggle();
    sprites.lines.clear();
    graph.Draw(sprites, device, 0, 1024, 768, ESweepMethod::BruteForce);
    EXPECT_TRUE(sprites.lines.empty());
}

TEST(FrameGraph, ASmallScreenShrinksTheBoxAndATinyOneDrawsNothing)
{
    const CFrameGraph::SBox box = CFrameGraph::Place(320, 240);
    EXPECT_EQ(box.left, CFrameGraph::kMargin);
    EXPECT_EQ(box.width, 320 - 2 * CFrameGraph::kMargin);
    CFrameGraph graph;
    graph.SetVisible(true);
    graph.AddFrame(1.0, 1);
    graph.AddFrame(2.0, 2);
    CRecordingSprites sprites;
    CTextCountingDevice device;
    graph.Draw(sprites, device, 0, 320, 240, ESweepMethod::Clustering);
    ASSERT_EQ(sprites.lines.size(), 2u);
    for (std::size_t i = 0; i < sprites.lines[1].points.size(); i += 2)
        EXPECT_GE(sprites.lines[1].points[i], box.left);
    sprites.lines.clear();
    graph.Draw(sprites, device, 0, 15, 15, ESweepMethod::Clustering);
    EXPECT_TRUE(sprites.lines.empty());
}

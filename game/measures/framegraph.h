// CFrameGraph: the live graph of the test bed. It keeps the collision pass
// time and the pair tests of the last 300 frames and draws them in the free
// area at the bottom right of the screen: the time in the colour of the
// method in use, the pair tests in grey, each against its own scale,
// labelled above the graph's frame.
//
// Both series and the frame are queued into the sprite batch as thin
// stretched quads of one plain texture, one run of the batch the frame
// flushes anyway: a step from one frame's value to the next is a bar two
// pixels wide. Line strips cost the software rasteriser per segment, and a
// filled background per pixel, far more (bench_framegraph and bench_demo's
// DemoGraph measure what is left). Like all sprites and text, the graph
// shows from the next frame on.
//
// With a picture (SetPicture), a graph of full size keeps its history as a
// texture instead: one column a frame is drawn into it, and it shows as a
// few regions of that texture that hold the bars, the same bars pixel for
// pixel. The picture is a ring: the newest column overwrites the oldest in
// place, and a region that runs over the ring's end shows as two, so a frame
// sends the texture the columns it drew and not the whole picture. The
// picture is mostly clear, and the software rasteriser shades
// every pixel a sprite covers, clear or not: a run of columns becomes one
// region as long as its band of rows stays narrow enough that shading the
// clear pixels in it costs less than another primitive would.
//
// Memory: the samples are fixed arrays and the picture's pixels are made
// once in SetPicture; recording and drawing allocate nothing.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "d3dx/d3dx9.h"
#include "game/balls/broadphase.h"

class IZetGFXDevice;
class IZetSpriteManager;
class IZetTextureManager;

class CFrameGraph
{
public:
    static constexpr int kFrames = 300;
    static constexpr int kPixelsPerFrame = 2;
    static constexpr int kWidth = kFrames * kPixelsPerFrame;
    static constexpr int kHeight = 150;
    static constexpr int kMargin = 10;

    struct SBox
    {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    // The graph's box on a screen of the given size: bottom right, or as much
    // of it as fits.
    static SBox Place(int screenWidth, int screenHeight);

    void Toggle() { m_bVisible = !m_bVisible; }
    bool IsVisible() const { return m_bVisible; }
    void SetVisible(bool visible) { m_bVisible = visible; }

    // One frame's pass time and pair tests; the oldest of 300 goes.
    void AddFrame(double passMicroseconds, std::int64_t pairTests);
    int GetCount() const { return m_nCount; }
    // The i-th oldest frame kept (0 <= i < GetCount()).
    float GetMicroseconds(int i) const { return m_afMicroseconds[Slot(i)]; }
    float GetPairTests(int i) const { return m_afPairTests[Slot(i)]; }
    // The top of each scale: a round value at or above all but the largest
    // 2 % of the samples. A frame the machine stalled (the first after a
    // switch, another program's burst) then shows as a spike to the top
    // without flattening everything else.
    double TimeScale();
    double PairScale();

    // The picture the graph keeps its history in: a kFrames x kHeight
    // texture of textures (or -1 and null for none), made by the owner with
    // the device. With one, a graph of full size is one sprite of that
    // picture, which each frame draws the new column into, instead of a bar
    // per frame and series: the same look for a few primitives. Smaller boxes keep the bars.
    void SetPicture(IZetTextureManager* textures, int picture);

    // Sends the columns of the picture the last Draws changed to its
    // texture.
    // Call it before the frame's sprites are flushed (before Render2D): the
    // sprites Draw queued show at that flush, and a write to a texture the
    // frame has already drawn with makes the rasteriser finish the frame so
    // far and start over, loading back every tile of the screen.
    void SendPicture();

    // Queues the graph when visible and there is something to show; method
    // names the pass in use, texture is a plain white texture (the bars take
    // their colour from the sprite colour), font the labels' font.
    void Draw(IZetSpriteManager& sprites, IZetGFXDevice& device, int texture, int font, int screenWidth,
              int screenHeight, const SBroadPhaseMethod& method);

private:
    int Slot(int i) const { return (m_nNext - m_nCount + i + kFrames) % kFrames; }
    // Queues one series as bars from each frame's value to the next.
    void QueueSeries(IZetSpriteManager& sprites, int texture, const SBox& box, bool time, double scale,
                     const D3DXCOLOR& colour);
    double ScaleOf(const std::array<float, kFrames>& samples);
    // The series as columns of the picture, and the picture queued.
    void QueuePicture(IZetSpriteManager& sprites, const SBox& box, double timeScale, double pairScale,
                      DWORD timeColour);
    void DrawColumn(int column, int frame, const SBox& box, double timeScale, double pairScale, DWORD timeColour);
    // Queues the regions of the picture that hold one series' bars.
    void QueueRegions(IZetSpriteManager& sprites, const SBox& box, int series) const;

    std::array<float, kFrames> m_afMicroseconds{};
    std::array<float, kFrames> m_afPairTests{};
    std::array<float, kFrames> m_afScratch{};
    int m_nNext = 0;
    int m_nCount = 0;
    bool m_bVisible = false;
    // Frames recorded ever, and when the picture last took them in.
    std::int64_t m_nAdded = 0;
    std::int64_t m_nPictureAdded = -1;
    IZetTextureManager* m_pPictureTextures = nullptr;
    int m_nPicture = -1;
    // kFrames x kHeight ARGB words, row by row; what the picture was drawn
    // for. Picture column (c + m_nRingStart) % kFrames holds the graph's
    // column c.
    std::vector<DWORD> m_Picture;
    int m_nRingStart = 0;
    // The picture's columns drawn since the texture last took them.
    std::bitset<kFrames> m_Unsent;
    double m_dPictureTimeScale = 0.0;
    double m_dPicturePairScale = 0.0;
    DWORD m_dwPictureColour = 0;
    // Per series and graph column, the rows [top, end) its bar covers
    // (top == end for none): where the picture holds something.
    std::array<std::array<std::int16_t, kFrames>, 2> m_anBarTop{};
    std::array<std::array<std::int16_t, kFrames>, 2> m_anBarEnd{};
};

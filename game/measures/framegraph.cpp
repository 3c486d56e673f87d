#include "game/measures/framegraph.h"

#include <algorithm>

#include "game/measures/sweepchart.h"
#include "gfx/include/zetgfxdevice.h"
#include "gfx/include/zetspritemanager.h"
#include "gfx/include/zettexturemanager.h"

namespace
{
constexpr float kPairGrey = 0.35f;
// Room for a line of labels above the box.
constexpr int kLabelHeight = 18;
// The balls' depth. The batch draws equal depths in reverse queue order,
// so the graph, queued after the balls, is drawn before them in runs of its
// own, under them as a deeper graph would be. One depth for the whole batch
// lets the device skip the frame's depth clear: a sprite that can only pass
// the test needs no cleared buffer, but one deeper than the balls of the
// frame before would meet their depth there, and the whole buffer would be
// cleared first (a full-screen fill, as much as the graph's drawing).
constexpr float kDepth = 0.0f;
// What one more sprite costs the rasteriser (set-up and binning of its two
// triangles), in pixels it could have shaded instead; bench_framegraph's
// FrameWithGraph is where a change to it shows.
constexpr int kPixelsPerSprite = 160;
} // namespace

CFrameGraph::SBox CFrameGraph::Place(int screenWidth, int screenHeight)
{
    SBox box;
    box.width = std::min(kWidth, std::max(screenWidth - 2 * kMargin, 0));
    box.height = std::min(kHeight, std::max(screenHeight - 2 * kMargin - kLabelHeight, 0));
    box.left = std::max(screenWidth - kMargin - box.width, 0);
    box.top = std::max(screenHeight - kMargin - box.height, 0);
    return box;
}

void CFrameGraph::SetPicture(IZetTextureManager* textures, int picture)
{
    m_pPictureTextures = picture >= 0 ? textures : nullptr;
    m_nPicture = m_pPictureTextures != nullptr ? picture : -1;
    m_nPictureAdded = -1;
    m_nRingStart = 0;
    m_Unsent.reset();
    if (m_nPicture >= 0)
        m_Picture.assign(static_cast<std::size_t>(kFrames) * kHeight, 0u);
    else
        m_Picture = {};
}

void CFrameGraph::AddFrame(double passMicroseconds, std::int64_t pairTests)
{
    ++m_nAdded;
    m_afMicroseconds[static_cast<std::size_t>(m_nNext)] = static_cast<float>(passMicroseconds);
    m_afPairTests[static_cast<std::size_t>(m_nNext)] = static_cast<float>(pairTests);
    m_nNext = (m_nNext + 1) % kFrames;
    m_nCount = std::min(m_nCount + 1, kFrames);
}

double CFrameGraph::ScaleOf(const std::array<float, kFrames>& samples)
{
    if (m_nCount == 0)
        return NiceCeiling(0.0);
    // The ring's order does not matter here, only which samples it holds.
    const auto end = m_afScratch.begin() + m_nCount;
    std::copy(samples.begin(), samples.begin() + m_nCount, m_afScratch.begin());
    const auto kept = m_afScratch.begin() + (m_nCount - 1) * 98 / 100;
    std::nth_element(m_afScratch.begin(), kept, end);
    return NiceCeiling(*kept);
}

double CFrameGraph::TimeScale()
{
    return ScaleOf(m_afMicroseconds);
}

double CFrameGraph::PairScale()
{
    return ScaleOf(m_afPairTests);
}

void CFrameGraph::QueueSeries(IZetSpriteManager& sprites, int texture, const SBox& box, bool time, double scale,
                              const D3DXCOLOR& colour)
{
    // The newest frame sits at the right edge; older ones run off the left.
    const int shown = std::min(m_nCount, box.width / kPixelsPerFrame);
    const int first = m_nCount - shown;
    const int bottom = box.top + box.height - 2;
    const int span = box.height - 3;
    int previous = 0;
    for (int i = 0; i < shown; ++i)
    {
        const double value = time ? GetMicroseconds(first + i) : GetPairTests(first + i);
        const int y = bottom - static_cast<int>(std::clamp(value / scale, 0.0, 1.0) * span);
        if (i == 0)
            previous = y;
        const int x = box.left + box.width - (shown - i) * kPixelsPerFrame;
        const int top = std::min(previous, y);
        const int height = std::max(previous, y) - top + kPixelsPerFrame;
        sprites.AddSprite(texture, ZetVector(static_cast<float>(x), static_cast<float>(top), kDepth),
                          kPixelsPerFrame, height, &colour, 0);
        previous = y;
    }
}

void CFrameGraph::DrawColumn(int column, int frame, const SBox& box, double timeScale, double pairScale,
                             DWORD timeColour)
{
    // The bars QueueSeries queues, one texel wide: from the frame's value
    // to the one before it, kPixelsPerFrame rows more.
    const int bottom = box.top + box.height - 2;
    const int span = box.height - 3;
    const auto rowOf = [&](double value, double scale)
    { return bottom - static_cast<int>(std::clamp(value / scale, 0.0, 1.0) * span) - box.top; };
    const int texel = (column + m_nRingStart) % kFrames;
    m_Unsent.set(static_cast<std::size_t>(texel));
    for (int row = 0; row < kHeight; ++row)
        m_Picture[static_cast<std::size_t>(row * kFrames + texel)] = 0u;
    for (int series = 0; series < 2; ++series)
        m_anBarTop[series][column] = m_anBarEnd[series][column] = 0;
    if (frame < 0)
        return;
    const int first = m_nCount - std::min(m_nCount, kFrames);
    const DWORD grey = D3DXCOLOR(kPairGrey, kPairGrey, kPairGrey, 1.0f);
    for (int series = 0; series < 2; ++series)
    {
        const bool time = series == 1;
        const double scale = time ? timeScale : pairScale;
        const auto valueOf = [&](int i) { return time ? GetMicroseconds(i) : GetPairTests(i); };
        const int y = rowOf(valueOf(first + frame), scale);
        const int previous = frame > 0 ? rowOf(valueOf(first + frame - 1), scale) : y;
        const int top = std::max(std::min(previous, y), 0);
        const int end = std::min(std::max(previous, y) + kPixelsPerFrame, kHeight);
        for (int row = top; row < end; ++row)
            m_Picture[static_cast<std::size_t>(row * kFrames + texel)] = time ? timeColour : grey;
        if (top < end)
        {
            m_anBarTop[series][column] = static_cast<std::int16_t>(top);
            m_anBarEnd[series][column] = static_cast<std::int16_t>(end);
        }
    }
}

void CFrameGraph::QueueRegions(IZetSpriteManager& sprites, const SBox& box, int series) const
{
    // Where both series' regions overlap they show the same texels twice;
    // the texels are opaque or clear, so the second showing changes nothing.
    const auto& tops = m_anBarTop[series];
    const auto& ends = m_anBarEnd[series];
    const D3DXCOLOR white(1.0f, 1.0f, 1.0f, 1.0f);
    const auto queuePart = [&](int first, int last, int top, int end, int texel)
    {
        const RECT source{texel, top, texel + last - first, end};
        sprites.AddSpriteRegion(m_nPicture,
                                ZetVector(static_cast<float>(box.left + first * kPixelsPerFrame),
                                          static_cast<float>(box.top + top), kDepth),
                                (last - first) * kPixelsPerFrame, end - top, &source, &white, 1);
    };
    // Graph columns [first, last); the part past the ring's end shows from
    // the picture's start.
    const auto queue = [&](int first, int last, int top, int end)
    {
        const int texel = (first + m_nRingStart) % kFrames;
        const int split = std::min(last, first + kFrames - texel);
        queuePart(first, split, top, end, texel);
        if (split < last)
            queuePart(split, last, top, end, 0);
    };
    // Greedy from the left: a column joins the region when the pixels the
    // grown band adds cost less than a sprite of its own would.
    int first = -1, top = 0, end = 0;
    for (int column = 0; column < kFrames; ++column)
    {
        const int barTop = tops[static_cast<std::size_t>(column)];
        const int barEnd = ends[static_cast<std::size_t>(column)];
        if (barTop >= barEnd)
            continue;
        if (first >= 0)
        {
            const int joinedTop = std::min(top, barTop), joinedEnd = std::max(end, barEnd);
            const int joined = (column + 1 - first) * (joinedEnd - joinedTop);
            const int apart = (column - first) * (end - top) + (barEnd - barTop) + kPixelsPerSprite / kPixelsPerFrame;
            if (joined <= apart)
            {
                top = joinedTop, end = joinedEnd;
                continue;
            }
            queue(first, column, top, end);
        }
        first = column, top = barTop, end = barEnd;
    }
    if (first >= 0)
        queue(first, kFrames, top, end);
}

void CFrameGraph::QueuePicture(IZetSpriteManager& sprites, const SBox& box, double timeScale, double pairScale,
                               DWORD timeColour)
{
    // Column c shows frame c - (kFrames - shown): the newest at the right.
    const int shown = std::min(m_nCount, kFrames);
    const auto frameOf = [&](int column) { return column - (kFrames - shown); };
    const std::int64_t added = m_nAdded - m_nPictureAdded;
    const bool whole = m_nPictureAdded < 0 || added >= kFrames || timeScale != m_dPictureTimeScale ||
                       pairScale != m_dPicturePairScale || timeColour != m_dwPictureColour;
    if (whole)
    {
        m_nRingStart = 0;
        for (int column = 0; column < kFrames; ++column)
            DrawColumn(column, frameOf(column), box, timeScale, pairScale, timeColour);
    }
    else if (added > 0)
    {
        // The oldest columns' texels take the new frames.
        const auto shift = static_cast<int>(added);
        m_nRingStart = (m_nRingStart + shift) % kFrames;
        for (int series = 0; series < 2; ++series)
        {
            std::copy(m_anBarTop[series].begin() + shift, m_anBarTop[series].end(), m_anBarTop[series].begin());
            std::copy(m_anBarEnd[series].begin() + shift, m_anBarEnd[series].end(), m_anBarEnd[series].begin());
        }
        // The new frames, and the oldest shown, whose bar starts afresh
        // when the frame before it has gone.
        for (int column = kFrames - shift; column < kFrames; ++column)
            DrawColumn(column, frameOf(column), box, timeScale, pairScale, timeColour);
        const int oldest = kFrames - shown;
        if (oldest < kFrames)
            DrawColumn(oldest, 0, box, timeScale, pairScale, timeColour);
    }
    m_nPictureAdded = m_nAdded;
    m_dPictureTimeScale = timeScale;
    m_dPicturePairScale = pairScale;
    m_dwPictureColour = timeColour;
    // Texels as they are, each twice as wide: the point filter.
    for (int series = 0; series < 2; ++series)
        QueueRegions(sprites, box, series);
}

void CFrameGraph::SendPicture()
{
    if (m_pPictureTextures == nullptr)
        return;
    // Each run of drawn columns is one area of the texture.
    for (int column = 0; column < kFrames;)
    {
        if (!m_Unsent.test(static_cast<std::size_t>(column)))
        {
            ++column;
            continue;
        }
        int end = column + 1;
        while (end < kFrames && m_Unsent.test(static_cast<std::size_t>(end)))
            ++end;
        m_pPictureTextures->UpdateTexturePixelsIn(m_Picture.data(), m_nPicture, RECT{column, 0, end, kHeight});
        column = end;
    }
    m_Unsent.reset();
}

void CFrameGraph::Draw(IZetSpriteManager& sprites, IZetGFXDevice& device, int texture, int font, int screenWidth,
                       int screenHeight, const SBroadPhaseMethod& method)
{
    if (!m_bVisible)
        return;
    const SBox box = Place(screenWidth, screenHeight);
    if (box.width < 4 || box.height < 4)
        return;

    // The frame: four one-pixel bars.
    const D3DXCOLOR black(0.0f, 0.0f, 0.0f, 1.0f);
    const float left = static_cast<float>(box.left);
    const float top = static_cast<float>(box.top);
    const float right = static_cast<float>(box.left + box.width - 1);
    const float bottom = static_cast<float>(box.top + box.height - 1);
    sprites.AddSprite(texture, ZetVector(left, top, kDepth), box.width, 1, &black, 0);
    sprites.AddSprite(texture, ZetVector(left, bottom, kDepth), box.width, 1, &black, 0);
    sprites.AddSprite(texture, ZetVector(left, top, kDepth), 1, box.height, &black, 0);
    sprites.AddSprite(texture, ZetVector(right, top, kDepth), 1, box.height, &black, 0);

    const SMethodColour colour = method.colour;
    const double timeScale = TimeScale();
    const double pairScale = PairScale();
    const D3DXCOLOR timeColour(colour.red, colour.green, colour.blue, 1.0f);
    if (m_nPicture >= 0 && box.width == kWidth && box.height == kHeight)
        QueuePicture(sprites, box, timeScale, pairScale, timeColour);
    else
    {
        QueueSeries(sprites, texture, box, false, pairScale, D3DXCOLOR(kPairGrey, kPairGrey, kPairGrey, 1.0f));
        QueueSeries(sprites, texture, box, true, timeScale, timeColour);
    }

    // The labels are 8-bit text: 0xB5 is the micro sign.
    const int labelY = box.top - kLabelHeight;
    device.QueueText(font, box.left, labelY, 0, colour.red, colour.green, colour.blue, 1.0f,
                     "%s: pass time, top %g \xB5s", method.name, timeScale);
    device.QueueText(font, box.left + box.width / 2, labelY, 0, kPairGrey, kPairGrey, kPairGrey, 1.0f,
                     "pair tests per frame, top %g", pairScale);
}

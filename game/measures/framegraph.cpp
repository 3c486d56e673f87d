#include "game/measures/framegraph.h"

#include <algorithm>

#include "game/measures/sweepchart.h"
#include "gfx/include/zetgfxdevice.h"
#include "gfx/include/zetspritemanager.h"

namespace
{
constexpr float kPairGrey = 0.35f;
// Room for a line of labels above the box.
constexpr int kLabelHeight = 18;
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

void CFrameGraph::AddFrame(double passMicroseconds, std::int64_t pairTests)
{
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

unsigned CFrameGraph::Points(const SBox& box, bool time, double scale)
{
    // The newest frame sits at the right edge; older ones run off the left.
    const int shown = std::min(m_nCount, box.width / kPixelsPerFrame + 1);
    const int first = m_nCount - shown;
    const int bottom = box.top + box.height - 1;
    for (int i = 0; i < shown; ++i)
    {
        const double value = time ? GetMicroseconds(first + i) : GetPairTests(first + i);
        const double fraction = std::clamp(value / scale, 0.0, 1.0);
        m_anPoints[static_cast<std::size_t>(2 * i)] =
            box.left + box.width - 1 - (shown - 1 - i) * kPixelsPerFrame;
        m_anPoints[static_cast<std::size_t>(2 * i + 1)] =
            bottom - static_cast<int>(fraction * (box.height - 2));
    }
    return static_cast<unsigned>(shown);
}

void CFrameGraph::Draw(IZetSpriteManager& sprites, IZetGFXDevice& device, int font, int screenWidth,
                       int screenHeight, ESweepMethod method)
{
    if (!m_bVisible)
        return;
    const SBox box = Place(screenWidth, screenHeight);
    if (box.width < 2 || box.height < 2)
        return;

    const D3DXCOLOR background(1.0f, 1.0f, 1.0f, 0.9f);
    const D3DXCOLOR frame(0.0f, 0.0f, 0.0f, 1.0f);
    sprites.DrawRectangle(ZetVector(static_cast<float>(box.left), static_cast<float>(box.top), 0.0f), box.width,
                          box.height, &background, true);
    sprites.DrawRectangle(ZetVector(static_cast<float>(box.left), static_cast<float>(box.top), 0.0f),
                          box.width - 1, box.height - 1, &frame, false);

    const SChartColour colour = SweepMethodColour(method);
    const double timeScale = TimeScale();
    const double pairScale = PairScale();
    if (m_nCount >= 2)
    {
        unsigned count = Points(box, false, pairScale);
        sprites.RenderLine(m_anPoints.data(), count, kPairGrey, kPairGrey, kPairGrey, 1.0f, 0.0f);
        count = Points(box, true, timeScale);
        sprites.RenderLine(m_anPoints.data(), count, colour.red, colour.green, colour.blue, 1.0f, 0.0f);
    }

    // The labels are 8-bit text: 0xB5 is the micro sign.
    const int labelY = box.top - kLabelHeight;
    device.QueueText(font, box.left, labelY, 0, colour.red, colour.green, colour.blue, 1.0f,
                     "%s: pass time, top %g \xB5s", SweepMethodName(method), timeScale);
    device.QueueText(font, box.left + box.width / 2, labelY, 0, kPairGrey, kPairGrey, kPairGrey, 1.0f,
                     "pair tests per frame, top %g", pairScale);
}

/*
 * Turns a laid-out chart into engine draw calls: lines and squares go through the sprite manager,
 * and the title, labels and legend names are queued on the device. The order is title, time grid
 * with its ticks and labels, count ticks, then both axes as one strip, then each series with its
 * markers and legend entry. Because of that order, every series lies on top of the grid.
 */
#include "game/measures/sweepchartdrawing.h"

#include <cstdio>
#include <vector>

#include "gfx/include/zetgfxdevice.h"
#include "gfx/include/zetspritemanager.h"

namespace
{
constexpr float kGridGrey = 0.85f;
constexpr int kMarker = 5;
constexpr int kSwatch = 14;
constexpr int kLegendLine = 22;

void Line(IZetSpriteManager& sprites, int x0, int y0, int x1, int y1, float grey)
{
    const int points[4] = {x0, y0, x1, y1};
    sprites.RenderLine(points, 2, grey, grey, grey, 1.0f, 0.0f);
}

void Text(IZetGFXDevice& device, int font, int x, int y, const char* text)
{
    device.QueueText(font, x, y, 0, 0.0f, 0.0f, 0.0f, 1.0f, "%s", text);
}
} // namespace

void DrawSweepChart(const SSweepChart& chart, IZetSpriteManager& sprites, IZetGFXDevice& device, int titleFont,
                    int labelFont)
{
    char text[64];
    Text(device, titleFont, chart.left, 20, chart.title.c_str());
    Text(device, labelFont, chart.left, 50, chart.subtitle.c_str());

    // Grid and ticks first, so the series lie over them.
    for (const SChartTick& tick : chart.timeTicks)
    {
        // A tick on the bottom edge would lay its grid line over the count axis, so it gets only
        // its tick mark and label.
        if (tick.pixel != chart.bottom)
            Line(sprites, chart.left + 1, tick.pixel, chart.right, tick.pixel, kGridGrey);
        Line(sprites, chart.left - 6, tick.pixel, chart.left, tick.pixel, 0.0f);
        std::snprintf(text, sizeof(text), "%g", tick.value);
        Text(device, labelFont, chart.left - 70, tick.pixel - 7, text);
    }
    // Counts get ticks only: upright grid lines would cross the legend.
    for (const SChartTick& tick : chart.ballTicks)
    {
        Line(sprites, tick.pixel, chart.bottom, tick.pixel, chart.bottom + 6, 0.0f);
        std::snprintf(text, sizeof(text), "%g", tick.value);
        Text(device, labelFont, tick.pixel - 10, chart.bottom + 10, text);
    }
    // Three points make one strip: down the left edge from top to bottom, then along the bottom
    // edge to the right.
    const int axes[6] = {chart.left, chart.top, chart.left, chart.bottom, chart.right, chart.bottom};
    sprites.RenderLine(axes, 3, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    // The axis names; 0xB5 is the micro sign of the 8-bit text.
    Text(device, labelFont, chart.left - 80, chart.top - 28, "time per frame (\xB5s)");
    Text(device, labelFont, (chart.left + chart.right) / 2 - 30, chart.bottom + 36, "active balls");

    std::vector<int> shifted;
    int legendY = chart.top + 10;
    for (const SChartSeries& series : chart.series)
    {
        const SMethodColour colour = series.method->colour;
        const D3DXCOLOR fill(colour.red, colour.green, colour.blue, 1.0f);
        // The points hold x, y pairs, so the vertex count is half their number.
        const unsigned count = static_cast<unsigned>(series.points.size() / 2);
        // Each strip is drawn three times with every y moved by -1, 0 and +1, which makes the line
        // three pixels thick.
        for (const int offset : {-1, 0, 1})
        {
            shifted = series.points;
            for (std::size_t i = 1; i < shifted.size(); i += 2)
                shifted[i] += offset;
            sprites.RenderLine(shifted.data(), count, colour.red, colour.green, colour.blue, 1.0f, 0.0f);
        }
        // kMarker / 2 is 2 in integers, so a point at (300, 400) gets a 5-pixel square from (298,
        // 398), centred on it.
        for (std::size_t i = 0; i + 1 < series.points.size(); i += 2)
            sprites.DrawRectangle(ZetVector(static_cast<float>(series.points[i] - kMarker / 2),
                                            static_cast<float>(series.points[i + 1] - kMarker / 2), 0.0f),
                                  kMarker, kMarker, &fill, true);

        sprites.DrawRectangle(ZetVector(static_cast<float>(chart.left + 20), static_cast<float>(legendY), 0.0f),
                              kSwatch, kSwatch, &fill, true);
        Text(device, labelFont, chart.left + 20 + kSwatch + 8, legendY, series.method->name);
        // Legend entries stack 22 pixels apart, downwards from 10 below the plot's top.
        legendY += kLegendLine;
    }
}

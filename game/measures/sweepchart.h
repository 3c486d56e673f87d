// The sweep's chart as geometry: where the plot, its axes, ticks, series and
// legend lie on a canvas of a given size. Nothing here draws; the game draws
// this with the engine's lines, rectangles and text, and tests find the
// series in the saved picture through the same numbers.
#pragma once

#include <string>
#include <vector>

#include "game/measures/sweep.h"

struct SChartTick
{
    int pixel = 0;
    double value = 0.0;
};

struct SChartSeries
{
    // Drawn in its colour, named in the legend.
    const SBroadPhaseMethod* method = nullptr;
    // Pixel x, y pairs in ball-count order, as a line strip takes them.
    std::vector<int> points;
};

struct SSweepChart
{
    int width = 0;
    int height = 0;
    // The plot area; the axes run along its left and bottom edges.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    double maxBalls = 1.0;
    double maxMicroseconds = 1.0;
    std::vector<SChartTick> ballTicks;
    std::vector<SChartTick> timeTicks;
    std::vector<SChartSeries> series;
    std::string title;
    std::string subtitle;

    int X(double balls) const;
    int Y(double microseconds) const;
};

// A round number at or above value: 1, 2, 2.5 or 5 times a power of ten.
double NiceCeiling(double value);

// The chart of the rows' median times against ball count, one series per
// method that has rows.
SSweepChart LayoutSweepChart(const SSweepSettings& settings, const std::vector<SSweepRow>& rows, int width,
                             int height);

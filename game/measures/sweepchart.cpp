/*
 * Lays out a chart of median pass time against ball count from sweep rows. It works out round axis
 * maxima with their ticks, one polyline per method in pixel coordinates, and a title. NiceCeiling
 * picks the round values, and X and Y map data to pixels once maxBalls and maxMicroseconds are
 * set.
 */
#include "game/measures/sweepchart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Room for the title above, tick labels at the left and below, and the
// legend inside the plot's top left corner.
constexpr int kMarginLeft = 90;
constexpr int kMarginRight = 40;
constexpr int kMarginTop = 90;
constexpr int kMarginBottom = 70;
constexpr int kTimeDivisions = 5;
constexpr int kBallDivisions = 10;

std::vector<SChartTick> Ticks(double maximum, int divisions, bool vertical, const SSweepChart& chart)
{
    std::vector<SChartTick> ticks;
    // Ticks start at 0 and go up by a round step, and the small tolerance keeps the tick at
    // maximum despite rounding in the sum. For example, 500 balls in 10 divisions gives a step of
    // 50 and eleven ticks.
    const double step = NiceCeiling(maximum / divisions);
    for (double value = 0.0; value <= maximum + step * 1e-9; value += step)
        ticks.push_back({vertical ? chart.Y(value) : chart.X(value), value});
    return ticks;
}
} // namespace

double NiceCeiling(double value)
{
    // Zero, negative, NaN and infinite values all give 1.
    if (!(value > 0.0) || !std::isfinite(value))
        return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    // Returns the smallest of 1, 2, 2.5, 5 and 10 times a power of ten that is at or above the
    // value: 37 gives 50, and 0.3 gives 0.5. The tolerance keeps an exact 2.5 at 2.5.
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (factor * power >= value * (1.0 - 1e-12))
            return factor * power;
    return 10.0 * power;
}

int SSweepChart::X(double balls) const
{
    return left + static_cast<int>(std::lround((right - left) * balls / maxBalls));
}

int SSweepChart::Y(double microseconds) const
{
    // Screen y grows downward, so zero microseconds sits at bottom and maxMicroseconds at top.
    return bottom - static_cast<int>(std::lround((bottom - top) * microseconds / maxMicroseconds));
}

SSweepChart LayoutSweepChart(const SSweepSettings& settings, const std::vector<SSweepRow>& rows, int width,
                             int height)
{
    SSweepChart chart;
    chart.width = width;
    chart.height = height;
    chart.left = kMarginLeft;
    chart.top = kMarginTop;
    // The plot is at least one pixel across each way, however small the given size.
    chart.right = std::max(chart.left + 1, width - kMarginRight);
    chart.bottom = std::max(chart.top + 1, height - kMarginBottom);

    double maxBalls = 0.0;
    double maxTime = 0.0;
    for (const SSweepRow& row : rows)
    {
        maxBalls = std::max(maxBalls, static_cast<double>(row.balls));
        maxTime = std::max(maxTime, row.medianMicroseconds);
    }
    // The ball axis runs to a round count, the time axis to a round time at
    // or above the slowest median, so no series leaves the plot.
    const double ballStep = NiceCeiling(std::max(maxBalls, 1.0) / kBallDivisions);
    // For example, 430 balls give a step of NiceCeiling(43) = 50 and an axis up to ceil(8.6) x 50
    // = 450.
    chart.maxBalls = std::ceil(std::max(maxBalls, 1.0) / ballStep - 1e-9) * ballStep;
    const double timeStep = NiceCeiling(std::max(maxTime, 1e-3) / kTimeDivisions);
    // The floor of 1e-3 keeps the time axis above zero when every median is zero.
    chart.maxMicroseconds = std::ceil(std::max(maxTime, 1e-3) / timeStep - 1e-9) * timeStep;
    // The maxima are set before the ticks, because Ticks places them through X and Y.
    chart.ballTicks = Ticks(chart.maxBalls, kBallDivisions, false, chart);
    chart.timeTicks = Ticks(chart.maxMicroseconds, kTimeDivisions, true, chart);

    for (const SBroadPhaseMethod* method : settings.Methods())
    {
        SChartSeries series;
        series.method = method;
        for (const SSweepRow& row : rows)
            if (row.method == method)
            {
                // Points are stored as flat x, y pairs in row order; a method with no rows gets no
                // series.
                series.points.push_back(chart.X(row.balls));
                series.points.push_back(chart.Y(row.medianMicroseconds));
            }
        if (!series.points.empty())
            chart.series.push_back(std::move(series));
    }

    char text[256];
    std::snprintf(text, sizeof(text), "Collision pass per frame (median of %d frames)", settings.frames);
    chart.title = text;
    std::snprintf(text, sizeof(text), "field %g x %g, frame time %.4f s", static_cast<double>(settings.field.width),
                  static_cast<double>(settings.field.height), static_cast<double>(settings.frameTime));
    chart.subtitle = text;
    return chart;
}

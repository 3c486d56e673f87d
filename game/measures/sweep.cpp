/*
 * Runs the test bed's sweep and reports the results. Counts and Methods expand the settings, and
 * RunSweep calls RunSweepCase for each count and method. Each case builds a fresh field, moves it
 * frame by frame and keeps one time sample per frame. SummariseTimes reduces those samples to a
 * mean, median and 95th percentile. The rows then go out as CSV, to a stream or over a file, or as
 * a short console table that looks up each cell by count and method.
 */
#include "game/measures/sweep.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <span>
#include <sstream>

#include "game/balls/ballfield.h"
#include "game/balls/gamelayout.h"
#include "game/measures/passclock.h"
#include "win32/filereplace.h"

namespace
{
// Rows the short table always keeps, whatever the range.
constexpr int kTableEvery = 50;
constexpr std::size_t kTableAllRows = 12;

} // namespace

std::vector<int> SSweepSettings::Counts() const
{
    std::vector<int> counts;
    // A start below one, a last before the first or a step below one gives an empty list.
    // Otherwise the steps stop short of the last, which is then added: 10 to 25 in steps of 10
    // gives 10, 20, 25.
    if (firstCount < 1 || lastCount < firstCount || countStep < 1)
        return counts;
    for (int count = firstCount; count < lastCount; count += countStep)
        counts.push_back(count);
    counts.push_back(lastCount);
    return counts;
}

std::vector<const SBroadPhaseMethod*> SSweepSettings::Methods() const
{
    // With no methods named, this returns pointers into the method table, in the table's own
    // order.
    if (!methods.empty())
        return methods;
    std::vector<const SBroadPhaseMethod*> all;
    for (const SBroadPhaseMethod& method : BroadPhaseMethods())
        all.push_back(&method);
    return all;
}

STimeSummary SummariseTimes(std::vector<double>& samples)
{
    STimeSummary summary;
    if (samples.empty())
        return summary;
    // Sorts the caller's vector in place; the median and percentile below read the sorted order.
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    double sum = 0.0;
    for (const double sample : samples)
        sum += sample;
    summary.mean = sum / static_cast<double>(n);
    // An odd count takes the middle sample; an even count averages the two middle ones, so four
    // samples give (s[1] + s[2]) / 2.
    summary.median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    // Ten samples give rank ceil(9.5) = 10, the largest; one sample gives rank 1, the sample
    // itself.
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n)));
    summary.p95 = samples[std::max<std::size_t>(rank, 1) - 1];
    return summary;
}

SSweepRow RunSweepCase(const SSweepSettings& settings, int balls, const SBroadPhaseMethod& method)
{
    SSweepRow row;
    row.balls = balls;
    row.method = &method;
    row.frames = std::max(settings.frames, 0);

    CBallField field(settings.field);
    // A layout that fails returns a row with only balls, method and frames filled in.
    if (FAILED(CreateGameLayout(field, balls, std::max(balls, static_cast<int>(CBallField::kBallsCreated)))))
        return row;
    // A yardstick is timed beside a run the game's default method drives.
    std::unique_ptr<IBroadPhasePass> yardstick;
    // A driving method takes over the field. Otherwise the method must make a yardstick, which is
    // reserved for this count. A method that does neither gives a row of zeros.
    if (method.drivesSimulation)
        field.SetMethod(method);
    else if (method.create != nullptr && (yardstick = method.create()) != nullptr)
        yardstick->Reserve(balls);
    else
        return row;
    // One mark per ball, used only by a yardstick to count the balls in its pairs.
    std::vector<std::uint8_t> touching(yardstick ? static_cast<std::size_t>(balls) : 0);
    const double tickMicroseconds = PassClockMicrosecondsPerTick();

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(row.frames));
    double pairTests = 0.0;
    double collisions = 0.0;
    for (int frame = 0; frame < row.frames; ++frame)
    {
        int collisionsThisFrame = 0;
        field.MoveBalls(settings.frameTime, collisionsThisFrame);
        if (yardstick)
        {
            // Only the yardstick's Run lies between the counter reads. The field's own pass that
            // follows keeps the simulation moving and is not timed.
            const std::int64_t start = PassClockNow();
            yardstick->Run(field.GetActiveBalls().GetData(), field.GetBallCount());
            const std::int64_t end = PassClockNow();
            times.push_back(static_cast<double>(end - start) * tickMicroseconds);
            pairTests += static_cast<double>(yardstick->GetPairTests());
            // The marks are cleared each frame, so a ball counts once per frame however many pairs
            // it is in.
            std::fill(touching.begin(), touching.end(), 0);
            for (const SBallPair& pair : yardstick->GetTouchingPairs())
                touching[static_cast<std::size_t>(pair.first)] = touching[static_cast<std::size_t>(pair.second)] = 1;
            collisions += static_cast<double>(std::count(touching.begin(), touching.end(), 1));
            field.CollisionFrame(collisionsThisFrame);
            continue;
        }
        field.CollisionFrame(collisionsThisFrame);
        // A driving method's time is the field's own timed region, converted from ticks to
        // microseconds.
        times.push_back(static_cast<double>(field.GetLastPassTicks()) * tickMicroseconds);
        pairTests += static_cast<double>(field.GetLastPairTests());
        collisions += collisionsThisFrame;
    }

    const STimeSummary summary = SummariseTimes(times);
    row.meanMicroseconds = summary.mean;
    row.medianMicroseconds = summary.median;
    row.p95Microseconds = summary.p95;
    // The totals become per-frame averages; with no frames they stay zero instead of dividing by
    // zero.
    if (row.frames > 0)
    {
        row.pairTestsPerFrame = pairTests / row.frames;
        row.collisionsPerFrame = collisions / row.frames;
    }
    return row;
}

std::vector<SSweepRow> RunSweep(const SSweepSettings& settings, const SweepProgress& progress)
{
    const std::vector<int> counts = settings.Counts();
    const std::vector<const SBroadPhaseMethod*> methods = settings.Methods();
    // This is the number of runs in all: 50 counts and 3 methods give 150. Progress is told before
    // each run, so its last call reports 149 done.
    const int total = static_cast<int>(counts.size() * methods.size());
    std::vector<SSweepRow> rows;
    rows.reserve(static_cast<std::size_t>(total));
    for (const int balls : counts)
        for (const SBroadPhaseMethod* method : methods)
        {
            if (progress)
                progress(static_cast<int>(rows.size()), total, balls, *method);
            rows.push_back(RunSweepCase(settings, balls, *method));
        }
    return rows;
}

void WriteSweepCsv(std::ostream& out, const SSweepSettings& settings, const std::vector<SSweepRow>& rows)
{
    out << "balls,method,frames,frame_time_s,field_width,field_height,mean_us,median_us,p95_us,"
           "pair_tests_per_frame,collisions_per_frame\n";
    char line[256];
    for (const SSweepRow& row : rows)
    {
        // A row without a method prints ? in the method column.
        std::snprintf(line, sizeof(line), "%d,%s,%d,%.6f,%g,%g,%.3f,%.3f,%.3f,%.1f,%.2f\n", row.balls,
                      row.method != nullptr ? row.method->key : "?", row.frames, static_cast<double>(settings.frameTime),
                      static_cast<double>(settings.field.width), static_cast<double>(settings.field.height),
                      row.meanMicroseconds, row.medianMicroseconds, row.p95Microseconds, row.pairTestsPerFrame,
                      row.collisionsPerFrame);
        out << line;
    }
}

bool WriteSweepCsvFile(const std::string& path, const SSweepSettings& settings, const std::vector<SSweepRow>& rows,
                       std::string& error)
{
    // Beside its name and renamed: a full disk leaves an earlier table whole.
    std::ostringstream text;
    // The whole table is built in memory first, so the file is replaced with one complete span of
    // bytes.
    WriteSweepCsv(text, settings, rows);
    const std::string bytes = text.str();
    return win32::ReplaceFileContents(
        path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &error);
}

std::string FormatSweepTable(const SSweepSettings& settings, const std::vector<SSweepRow>& rows)
{
    const std::vector<const SBroadPhaseMethod*> methods = settings.Methods();
    const std::vector<int> counts = settings.Counts();
    std::string text;
    char line[256];
    std::snprintf(line, sizeof(line),
                  "Collision pass per frame: %d frames of %.4f s each, field %g x %g\n"
                  "time in \u00B5s (mean / 95th percentile), pair tests per frame\n",
                  settings.frames, static_cast<double>(settings.frameTime),
                  static_cast<double>(settings.field.width), static_cast<double>(settings.field.height));
    text += line;
    text += "balls";
    for (const SBroadPhaseMethod* method : methods)
    {
        // Each header cell is 29 characters wide to match a data cell, which is 8 + 3 + 8 + 1 + 9
        // characters after the separator.
        std::snprintf(line, sizeof(line), " | %-29s", method->name);
        text += line;
    }
    text += '\n';
    for (const int balls : counts)
    {
        // With twelve counts or fewer, every count shows; with more, only the first, the last and
        // multiples of 50 show. The default 10 to 500 in steps of 10 has 50 counts and shows 10,
        // 50, 100, ..., 500, which is eleven rows.
        const bool keep = counts.size() <= kTableAllRows || balls == counts.front() || balls == counts.back() ||
                          balls % kTableEvery == 0;
        if (!keep)
            continue;
        std::snprintf(line, sizeof(line), "%5d", balls);
        text += line;
        for (const SBroadPhaseMethod* method : methods)
        {
            // Each cell searches all rows for its count and method; a missing run leaves a blank
            // cell of the same width.
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const SSweepRow& r)
                                          { return r.balls == balls && r.method == method; });
            if (row == rows.end())
                std::snprintf(line, sizeof(line), " | %-29s", "");
            else
                std::snprintf(line, sizeof(line), " | %8.1f / %8.1f %9.0f", row->meanMicroseconds,
                              row->p95Microseconds, row->pairTestsPerFrame);
            text += line;
        }
        text += '\n';
    }
    return text;
}

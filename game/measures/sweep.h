// The test bed's sweep: the collision pass measured over a range of ball
// counts, each count and method run from the game's starting layout for a
// fixed number of frames at a constant frame time, as the game would run
// them (move, then the timed pass and the response), without drawing.
//
// Times are the game's own timed region (only the pass between the counter
// reads), in real microseconds from the counter's frequency. Every method
// that drives the simulation runs its own; a yardstick that does not is
// timed on the positions of a run the game's default method drives.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/balls/ballmotion.h"
#include "game/balls/broadphase.h"

struct SSweepSettings
{
    static constexpr int kMaxBalls = 10000;

    int firstCount = 10;
    int lastCount = 500;
    int countStep = 10;
    int frames = 300;
    float frameTime = 1.0f / 60.0f;
    SBallFieldSize field;
    // The methods to measure, in this order; none named means every method
    // of the table.
    std::vector<const SBroadPhaseMethod*> methods;

    // The counts from first to last in steps (the last always included).
    std::vector<int> Counts() const;
    std::vector<const SBroadPhaseMethod*> Methods() const;
};

struct SSweepRow
{
    int balls = 0;
    const SBroadPhaseMethod* method = nullptr;
    int frames = 0;
    double meanMicroseconds = 0.0;
    double medianMicroseconds = 0.0;
    double p95Microseconds = 0.0;
    double pairTestsPerFrame = 0.0;
    // Balls the game counts as collided; for a yardstick, balls that touch
    // another.
    double collisionsPerFrame = 0.0;
};

struct STimeSummary
{
    double mean = 0.0;
    double median = 0.0;
    // Nearest rank: the smallest sample at or above 95 % of them.
    double p95 = 0.0;
};

// Sorts samples; all zero for none.
STimeSummary SummariseTimes(std::vector<double>& samples);

// Before each run: runs done so far, runs in all, and what runs next.
using SweepProgress = std::function<void(int done, int total, int balls, const SBroadPhaseMethod& method)>;

SSweepRow RunSweepCase(const SSweepSettings& settings, int balls, const SBroadPhaseMethod& method);
// Every count with every method, counts ascending, methods in Methods() order.
std::vector<SSweepRow> RunSweep(const SSweepSettings& settings, const SweepProgress& progress = {});

// A header line, then one line per row.
void WriteSweepCsv(std::ostream& out, const SSweepSettings& settings, const std::vector<SSweepRow>& rows);
// The same into a file, written beside its name and renamed over it; false
// with the file and the reason in error when it cannot be written
// completely (an earlier file of the name is then left as it was).
bool WriteSweepCsvFile(const std::string& path, const SSweepSettings& settings, const std::vector<SSweepRow>& rows,
                       std::string& error);

// A short table for the console: the first and last count and every 50th,
// each method's mean and 95th percentile time and pair tests per frame.
std::string FormatSweepTable(const SSweepSettings& settings, const std::vector<SSweepRow>& rows);

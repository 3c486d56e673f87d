/*
 * Checks the sweep of broad-phase methods from its settings to its outputs. It covers the ball
 * counts the settings produce, the mean, median and nearest-rank 95th percentile of times, and the
 * rows RunSweep makes per count and method. It also checks the CSV and table written from those
 * rows and the chart laid out over them. Pair tests in the rows are compared with one pass over
 * the same starting layout. Collision counts are compared with frames the test drives itself
 * through a ball field.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/balls/ballfield.h"
#include "game/balls/balltestutil.h"
#include "game/balls/collisionpass.h"
#include "game/balls/gamelayout.h"
#include "game/measures/sweep.h"
#include "game/measures/sweepchart.h"

namespace
{
// Built on getline, so a trailing separator adds no empty last part: "a\nb\n" splits into {"a",
// "b"}. That is why a header plus 12 rows, each ending in a newline, splits into 13 lines.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

// Pair tests of one pass over the game's starting layout, as the collision
// benchmark counts them: flags cleared, then the pass.
std::int64_t LayoutPairTests(int balls, const char* method, const SBallFieldSize& size = {})
{
    CBallField field(size);
    EXPECT_EQ(CreateGameLayout(field, balls), S_OK);
    for (CBall_Object* ball : field.GetActiveBalls())
        ball->m_bCollided = false;
    // The lookup's result is dereferenced directly, so method must be a registered key.
    const std::unique_ptr<IBroadPhasePass> pass = FindBroadPhaseMethod(method)->create();
    pass->Run(field.GetActiveBalls().GetData(), field.GetActiveBalls().GetSize());
    return pass->GetPairTests();
}

// Returns the registry's own entry, so tests can compare a row's method pointer with &Method(key)
// by address.
const SBroadPhaseMethod& Method(const char* key)
{
    return *FindBroadPhaseMethod(key);
}
} // namespace

// The default settings give 50 counts, from 10 to 500 in steps of 10. From 10 to 25 with that step
// the counts are 10, 20 and then 25, because the last count is added even where the step
// overshoots it. A step of zero yields no counts at all.
TEST(Sweep, CountsRunFromFirstToLastWithTheLastAlwaysIn)
{
    SSweepSettings settings;
    const std::vector<int> counts = settings.Counts();
    ASSERT_EQ(counts.size(), 50u);
    EXPECT_EQ(counts.front(), 10);
    EXPECT_EQ(counts.back(), 500);
    settings.firstCount = 10;
    settings.lastCount = 25;
    EXPECT_EQ(settings.Counts(), (std::vector<int>{10, 20, 25}));
    settings.countStep = 0;
    EXPECT_TRUE(settings.Counts().empty());
}

TEST(Sweep, TimesSummariseAsMeanMedianAndNearestRankPercentile)
{
    struct Case
    {
        std::vector<double> samples;
        double mean, median, p95;
    };
    // Filled from 100 down to 1, so the summary must sort the samples before it picks the median
    // and percentile.
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i)
        hundred.push_back(i);
    // Nearest rank takes the sorted sample at rank ceil(0.95 * n). For 100 samples that is rank
    // 95, value 95. For {4, 1, 3, 2} it is rank ceil(3.8) = 4, value 4. An even count averages its
    // middle two for the median: (2 + 3) / 2 = 2.5. An empty set gives zeros.
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{5}, 5, 5, 5},
        {{4, 1, 3, 2}, 2.5, 2.5, 4},
        {hundred, 50.5, 50.5, 95},
    };
    for (Case c : cases)
    {
        const STimeSummary summary = SummariseTimes(c.samples);
        EXPECT_DOUBLE_EQ(summary.mean, c.mean);
        EXPECT_DOUBLE_EQ(summary.median, c.median);
        EXPECT_DOUBLE_EQ(summary.p95, c.p95);
    }
}

// A small sweep through its CSV: header, one row per count and method in
// order, and the pair tests of a first frame that does not move the balls
// equal to what the collision benchmark counts on the same layout.
TEST(Sweep, CsvHasAHeaderAndOneRowPerCountAndMethod)
{
    SSweepSettings settings;
    // The counts are 10, then 10 + 245 = 255, then 500 as the last, so three counts times four
    // methods make 12 rows. One frame with zero frame time leaves the balls where the layout put
    // them.
    settings.firstCount = 10;
    settings.lastCount = 500;
    settings.countStep = 245;
    settings.frames = 1;
    settings.frameTime = 0.0f;
    settings.methods = {&Method("brute_force"), &Method("rdc"), &Method("sort_and_sweep"), &Method("grid")};

    std::vector<std::string> progress;
    const std::vector<SSweepRow> rows =
        RunSweep(settings, [&](int done, int total, int balls, const SBroadPhaseMethod& method) {
            progress.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + std::to_string(balls) + " " +
                               method.key);
        });
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(progress.front(), "0/12 10 brute_force");
    EXPECT_EQ(progress.back(), "11/12 500 grid");

    std::ostringstream csv;
    WriteSweepCsv(csv, settings, rows);
    const std::vector<std::string> lines = Split(csv.str(), '\n');
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "balls,method,frames,frame_time_s,field_width,field_height,mean_us,median_us,p95_us,"
                        "pair_tests_per_frame,collisions_per_frame");
    const char* const methods[] = {"brute_force", "rdc", "sort_and_sweep", "grid"};
    const int counts[] = {10, 255, 500};
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(lines[static_cast<std::size_t>(i + 1)]);
        const std::vector<std::string> cells = Split(lines[static_cast<std::size_t>(i + 1)], ',');
        ASSERT_EQ(cells.size(), 11u);
        // Row i holds count counts[i / 4] and method methods[i % 4]. For example, row 5 is 255
        // balls with rdc.
        EXPECT_EQ(cells[0], std::to_string(counts[i / 4]));
        EXPECT_EQ(cells[1], methods[i % 4]);
        EXPECT_EQ(cells[2], "1");
        // Cells 4 and 5 are the default field size, 1000 by 700.
        EXPECT_EQ(cells[4], "1000");
        EXPECT_EQ(cells[5], "700");
        EXPECT_GE(std::stod(cells[6]), 0.0);
        // The per-frame pair tests must equal a single pass of the same method over the same
        // layout.
        EXPECT_EQ(std::stod(cells[9]), static_cast<double>(LayoutPairTests(counts[i / 4], methods[i % 4])));
    }
    // Each method's collisions are the game's count; the pair finders count
    // what brute force counts.
    for (int i = 0; i < 12; i += 4)
    {
        // Offset i is brute_force, i + 2 is sort_and_sweep and i + 3 is grid. Both pair finders
        // must report brute force's collision count, while rdc at i + 1 is not compared here.
        EXPECT_EQ(rows[static_cast<std::size_t>(i + 2)].collisionsPerFrame, rows[static_cast<std::size_t>(i)].collisionsPerFrame);
        EXPECT_EQ(rows[static_cast<std::size_t>(i + 3)].collisionsPerFrame, rows[static_cast<std::size_t>(i)].collisionsPerFrame);
    }

    // --methods picks and orders the series.
    settings.methods = {&Method("grid"), &Method("rdc")};
    // Two methods over the same three counts give 6 rows. The order of settings.methods sets the
    // order within each count, so row 0 is grid and row 5 is rdc.
    const std::vector<SSweepRow> picked = RunSweep(settings);
    ASSERT_EQ(picked.size(), 6u);
    EXPECT_EQ(picked[0].method, &Method("grid"));
    EXPECT_EQ(picked[5].method, &Method("rdc"));
}

// The game's own rules in a sweep: RDC counts as many collisions as the run
// the game would make, and a yardstick that only reads positions sees every
// touching ball.
TEST(Sweep, RunsMoveTheBallsAsTheGameDoes)
{
    SSweepSettings settings;
    settings.frames = 30;
    // Thirty frames at the default frame time, so the balls move between frames.
    const SSweepRow rdc = RunSweepCase(settings, 200, Method("rdc"));
    // A pass that leaves the balls alone, as a yardstick's must.
    struct SReadOnly final : IBroadPhasePass
    {
        std::unique_ptr<IBroadPhasePass> grid = Method("grid").create();
        std::unique_ptr<balltest::BallSet> copies;
        HRESULT Reserve(int balls) override { return grid->Reserve(balls); }
        HRESULT Run(CBall_Object* const* balls, int count) override
        {
            // A new set on each Run replaces the previous frame's copies.
            copies = std::make_unique<balltest::BallSet>();
            for (int i = 0; i < count; ++i)
                copies->Add(balls[i]->m_fX, balls[i]->m_fY);
            return grid->Run(copies->Balls().data(), count);
        }
        std::int64_t GetPairTests() const override { return grid->GetPairTests(); }
        bool FindsPairs() const override { return true; }
        std::span<const SBallPair> GetTouchingPairs() const override { return grid->GetTouchingPairs(); }
    };
    // The entry lives on the stack, and the row's method must point at this very object.
    const SBroadPhaseMethod readOnly{"read only", "read_only", {}, nullptr, 0, false,
                                     []() -> std::unique_ptr<IBroadPhasePass> { return std::make_unique<SReadOnly>(); }};
    const SSweepRow yardstick = RunSweepCase(settings, 200, readOnly);
    EXPECT_EQ(yardstick.method, &readOnly);

    CBallField field;
    ASSERT_EQ(CreateGameLayout(field, 200), S_OK);
    // Replays the rdc run by hand on the same layout: move and collide for 30 frames, summing the
    // collisions. Their mean must equal the row's collisions per frame.
    double collisions = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        int count = 0;
        field.MoveBalls(settings.frameTime, count);
        field.CollisionFrame(count);
        collisions += count;
    }
    EXPECT_DOUBLE_EQ(rdc.collisionsPerFrame, collisions / 30);
    EXPECT_EQ(rdc.frames, 30);
    // The game's flags undercount (a later miss clears an earlier hit).
    EXPECT_GE(yardstick.collisionsPerFrame, rdc.collisionsPerFrame);
    // The times are measured, so the 95th percentile is above zero and at least the median.
    EXPECT_GT(rdc.p95Microseconds, 0.0);
    EXPECT_LE(rdc.medianMicroseconds, rdc.p95Microseconds);
}

// A sparse field spreads the same balls further: clustering splits them and
// tests far fewer pairs than in the game's crowded field.
TEST(Sweep, AWiderFieldThinsTheLayout)
{
    SSweepSettings dense;
    // Both use one still frame; only the field differs, 4000 by 2800 against the default.
    dense.frames = 1;
    dense.frameTime = 0.0f;
    SSweepSettings sparse = dense;
    sparse.field = {4000.0f, 2800.0f};
    const SSweepRow denseRdc = RunSweepCase(dense, 500, Method("rdc"));
    const SSweepRow sparseRdc = RunSweepCase(sparse, 500, Method("rdc"));
    EXPECT_EQ(sparseRdc.pairTestsPerFrame, static_cast<double>(LayoutPairTests(500, "rdc", sparse.field)));
    // The sparse field must test fewer than a tenth of the dense field's pairs.
    EXPECT_LT(sparseRdc.pairTestsPerFrame, denseRdc.pairTestsPerFrame / 10);
    EXPECT_LT(sparseRdc.collisionsPerFrame, denseRdc.collisionsPerFrame);
}

TEST(Sweep, TableKeepsTheFirstLastAndEveryFiftiethCount)
{
    SSweepSettings settings;
    std::vector<SSweepRow> rows;
    // Every count and method gets the same numbers, so the formatting of one row can be read off
    // the last line.
    for (const int balls : settings.Counts())
        for (const SBroadPhaseMethod* method : settings.Methods())
            rows.push_back({balls, method, 300, 1.5, 1.25, 2.0, 45.0, 3.0});
    const std::vector<std::string> lines = Split(FormatSweepTable(settings, rows), '\n');
    // Two lines of heading, the column names, then 10 and 50, 100, ... 500.
    ASSERT_EQ(lines.size(), 3u + 11u);
    EXPECT_NE(lines[2].find("brute force"), std::string::npos);
    EXPECT_NE(lines[2].find("RDC"), std::string::npos);
    EXPECT_NE(lines[2].find("uniform grid"), std::string::npos);
    EXPECT_EQ(lines[3].substr(0, 5), "   10");
    EXPECT_EQ(lines[4].substr(0, 5), "   50");
    EXPECT_EQ(lines.back().substr(0, 5), "  500");
    // The last line must carry 1.5 and 2.0 around a slash, then 45, in the table's fixed column
    // widths.
    EXPECT_NE(lines.back().find("1.5 /      2.0        45"), std::string::npos) << lines.back();
}

TEST(SweepChart, RoundScalesKeepEverySeriesInsideThePlot)
{
    // The cases round up to 1, 2, 2.5, 5 or 10 times a power of ten: 2.2 goes to 2.5, 430 to 500
    // and 0.013 to 0.02. Zero gives 1.
    const std::pair<double, double> nice[] = {{0.0, 1.0}, {1.0, 1.0}, {1.2, 2.0},   {2.2, 2.5},
                                              {3.0, 5.0}, {7.0, 10.0}, {0.013, 0.02}, {430.0, 500.0}};
    for (const auto& [value, expected] : nice)
        EXPECT_DOUBLE_EQ(NiceCeiling(value), expected) << value;

    SSweepSettings settings;
    settings.methods = {&Method("brute_force"), &Method("rdc"), &Method("sort_and_sweep")};
    std::vector<SSweepRow> rows;
    for (const int balls : settings.Counts())
    {
        // The curves grow as 0.004·n², 0.1·n and 0.02·n. Brute force at 500 balls reaches 1000 us,
        // which sets the time scale, and since 1000 is already round the scale is exactly 1000.
        rows.push_back({balls, &Method("brute_force"), 300, 0, balls * balls * 0.004, 0, 0, 0});
        rows.push_back({balls, &Method("rdc"), 300, 0, balls * 0.1, 0, 0, 0});
        rows.push_back({balls, &Method("sort_and_sweep"), 300, 0, balls * 0.02, 0, 0, 0});
    }
    const SSweepChart chart = LayoutSweepChart(settings, rows, 1024, 768);
    EXPECT_EQ(chart.maxBalls, 500.0);
    EXPECT_EQ(chart.maxMicroseconds, 1000.0);
    EXPECT_EQ(chart.Y(chart.maxMicroseconds), chart.top);
    EXPECT_EQ(chart.X(0), chart.left);
    EXPECT_EQ(chart.ballTicks.size(), 11u);
    EXPECT_EQ(chart.timeTicks.size(), 6u);
    ASSERT_EQ(chart.series.size(), 3u);
    for (const SChartSeries& series : chart.series)
    {
        // points holds x, y pairs flat, so 50 counts give 100 numbers. The x values sit at even
        // indices and must rise strictly.
        ASSERT_EQ(series.points.size(), 100u);
        for (std::size_t i = 0; i < series.points.size(); i += 2)
        {
            EXPECT_GE(series.points[i], chart.left);
            EXPECT_LE(series.points[i], chart.right);
            EXPECT_GE(series.points[i + 1], chart.top);
            EXPECT_LE(series.points[i + 1], chart.bottom);
            if (i > 0)
            {
                EXPECT_GT(series.points[i], series.points[i - 2]);
            }
        }
    }
    // The brute-force curve ends at 1000 us: the top right corner.
    EXPECT_EQ(chart.series[0].points[98], chart.right);
    EXPECT_EQ(chart.series[0].points[99], chart.top);
}

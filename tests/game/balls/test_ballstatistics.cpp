#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "balltestutil.h"
#include "game/balls/ballstatistics.h"

TEST(BallStatistics, ValueIsTicksOverThreePointFiveSevenTimesBallCount)
{
    CBallStatistics statistics;
    statistics.AddFrame(357, 100, 4);
    // 357 / 3.5699999332... = 100.0000019 in double, 100.0f as float.
    EXPECT_EQ(statistics.GetLastTestValue(), 10000.0f);
    statistics.AddFrame(1000, 500, 0);
    // The quotient is taken in double against 3.57f widened, rounded to float, and only then
    // multiplied by the ball count: 1000 / 3.57 * 500 is about 140056.
    EXPECT_EQ(statistics.GetLastTestValue(),
              static_cast<float>(1000.0 / static_cast<double>(3.57f)) * 500.0f);
    EXPECT_EQ(statistics.GetFrameCounter(), 2);
    // Collisions add up across frames: 4 + 0.
    EXPECT_EQ(statistics.GetCollisionSum(), 4.0f);
}

TEST(BallStatistics, AveragesEveryHundredFrames)
{
    CBallStatistics statistics;
    // Frames 1 to 99 hold 50 odd frames with 1 and 49 even frames with 3, 197 in all. The
    // hundredth frame adds 3 for 200, which averages 2.
    for (int frame = 1; frame <= 99; ++frame)
        statistics.AddFrame(357, 10, frame % 2 == 0 ? 3 : 1); // value 1000, collisions 1, 3, 1, ...
    EXPECT_EQ(statistics.GetFrameCounter(), 99);
    // Before the hundredth frame no average exists yet, so both read 0.
    EXPECT_EQ(statistics.GetAverageTestValue(), 0.0f);
    EXPECT_EQ(statistics.GetAverageCollisions(), 0.0f);

    statistics.AddFrame(357, 10, 3);
    // The hundredth frame publishes the averages and resets the counter and both sums.
    EXPECT_EQ(statistics.GetFrameCounter(), 0);
    EXPECT_EQ(statistics.GetAverageTestValue(), 1000.0f);
    EXPECT_EQ(statistics.GetAverageCollisions(), 2.0f);
    EXPECT_EQ(statistics.GetTestValueSum(), 0.0f);
    EXPECT_EQ(statistics.GetCollisionSum(), 0.0f);

    // The next hundred start from nothing.
    for (int frame = 1; frame <= 100; ++frame)
        statistics.AddFrame(714, 10, 0);
    // 714 ticks at 10 balls give 2000 per frame, not mixed with the earlier 1000.
    EXPECT_EQ(statistics.GetAverageTestValue(), 2000.0f);
    EXPECT_EQ(statistics.GetAverageCollisions(), 0.0f);
}

TEST(BallStatistics, LinesShowTheFiguresInTheGamesTexts)
{
    CBallStatistics statistics;
    for (int frame = 0; frame < 100; ++frame)
        statistics.AddFrame(35700, 100, 6); // value 1 000 000 ns, 6 collisions
    statistics.AddFrame(3570, 100, 6);      // the last value: 100 000

    balltest::BallSet set;
    CBall_Object* first = set.Add(563.458f, 1.873f);
    first->m_fVX = 50.0f;
    first->m_fVY = -49.6f;
    CBall_Object* second = set.Add(479.5f, 409.3f);
    second->m_fVX = -30.2f;
    second->m_fVY = 50.0f;

    // Besides the statistics, the call passes this frame's collisions, the frame rate, the two
    // balls and the ball count.
    const SBallStatisticsLines block = FormatBallStatisticsLines(statistics, 5, 59.5f, first, second, 100);
    ASSERT_EQ(block.count, 8);
    struct Expected
    {
        int y;
        const char* format;
        const char* text;
    };
    // The 5 is printed as passed. The averages come from the first hundred frames, and the last
    // frame only starts the next sum. The per-second figure is 6 * 59.5 = 357. Ball lines round to
    // whole numbers, so -49.6 prints as -50 and 1.873 as 2.
    const Expected expected[] = {
        {60, "Kollisionen:%0i pro Frame", "Kollisionen:5 pro Frame"},
        {80, "Vergangene Zeit ns:%0.0f ", "Vergangene Zeit ns:100000 "},
        {100, "Durchschnitt Kollisionstest ms:%0.0f ", "Durchschnitt Kollisionstest ms:1000 "},
        {120, "Durchschnittskollisionen:%0.0f pro Frame ", "Durchschnittskollisionen:6 pro Frame "},
        {140, "Durchschnittskollisionen:%0.0f pro sec ", "Durchschnittskollisionen:357 pro sec "},
        {160, "Ball 0: Velocity X:%0.0f, Y:%0.0f, count: %i Pos %0.0f %0.0f",
         "Ball 0: Velocity X:50, Y:-50, count: 0 Pos 563 2"},
        {180, "Ball 1: Velocity X:%0.0f, Y:%0.0f, count: %i Pos %0.0f %0.0f",
         "Ball 1: Velocity X:-30, Y:50, count: 0 Pos 480 409"},
        {200, "Anzahl B\xE4lle: %i", "Anzahl B\xE4lle: 100"},
    };
    for (int i = 0; i < 8; ++i)
    {
        const SBallStatisticsLine& line = block.lines[static_cast<std::size_t>(i)];
        EXPECT_EQ(line.y, expected[i].y);
        EXPECT_STREQ(line.format, expected[i].format);
        EXPECT_STREQ(line.text, expected[i].text);
    }
    // Windows-1252, one byte for the umlaut.
    EXPECT_EQ(std::strlen(block.lines[7].text), std::strlen("Anzahl Balle: 100"));
}

TEST(BallStatistics, MissingBallsLeaveTheirLinesOut)
{
    const SBallStatisticsLines block =
        FormatBallStatisticsLines(CBallStatistics(), 0, 60.0f, nullptr, nullptr, 0);
    // With no balls the two ball lines are dropped, but the others keep their fixed heights, so
    // the ball-count line stays at 200 right after the one at 140.
    ASSERT_EQ(block.count, 6);
    EXPECT_EQ(block.lines[4].y, 140);
    EXPECT_EQ(block.lines[5].y, 200);
}

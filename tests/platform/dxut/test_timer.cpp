/*
 * Checks the frame timer, the frame rate counter and the pause counts against a fake clock. The
 * timer reads ticks through the function given to SetCounter, here FakeNow over g_now at 1000
 * ticks per second, so each timer test raises g_now and then calls Step to read game time and
 * frame time. The DxutPause tests share global pause counts, which ResetState clears before and
 * after each one.
 */
#include <gtest/gtest.h>

#include "dxut/dxut.h"
#include "frametimer.h"
#include "state.h"

namespace
{
// Tick value that FakeNow returns; each test sets it before making its timer and raises it between
// steps.
LONGLONG g_now = 0;
LONGLONG FakeNow()
{
    return g_now;
}

TEST(DxutTimer, StandsStillWhileStoppedAndLeavesTheGapOut)
{
    g_now = 5000;
    dxut::FrameTimer timer;
    timer.SetCounter(&FakeNow, 1000);
    double time = -1.0;
    float elapsed = -1.0f;

    g_now += 100;
    timer.Step(&time, &elapsed);
    EXPECT_DOUBLE_EQ(time, 0.1);
    EXPECT_FLOAT_EQ(elapsed, 0.1f);

    timer.Stop();
    g_now += 700;
    timer.Step(&time, &elapsed);
    EXPECT_DOUBLE_EQ(time, 0.1);
    EXPECT_FLOAT_EQ(elapsed, 0.0f);

    timer.Start();
    g_now += 50;
    timer.Step(&time, &elapsed);
    // Game time is 0.1 + 0.05: the 700 ticks spent stopped are left out, while all 850 ticks count
    // as real time.
    EXPECT_DOUBLE_EQ(time, 0.15);
    EXPECT_FLOAT_EQ(elapsed, 0.05f);
    // Real time runs on for the frame rate.
    EXPECT_DOUBLE_EQ(timer.AbsoluteTime(), 0.85);
}

TEST(DxutTimer, ConstantStepIgnoresTheClockButNotThePause)
{
    g_now = 0;
    dxut::FrameTimer timer;
    timer.SetCounter(&FakeNow, 1000);
    timer.SetConstantStep(0.25f);
    double time = 0.0;
    float elapsed = 0.0f;
    for (int i = 1; i <= 3; ++i)
    {
        // Raises the clock by 8, 15 and 22 ticks, unevenly, yet each step still adds exactly 0.25.
        g_now += 1 + i * 7;
        timer.Step(&time, &elapsed);
        EXPECT_DOUBLE_EQ(time, 0.25 * i);
        EXPECT_FLOAT_EQ(elapsed, 0.25f);
    }
    timer.Stop();
    timer.Step(&time, &elapsed);
    EXPECT_DOUBLE_EQ(time, 0.75);
    EXPECT_FLOAT_EQ(elapsed, 0.0f);
}

TEST(DxutFrameRate, CountsFramesOverAtLeastOneSecond)
{
    dxut::FrameRate rate;
    rate.Reset(0.0);
    for (int i = 0; i < 30; ++i)
    {
        // Thirty frames stamped from 0.0 to 0.58 seconds, all under one second after Reset.
        rate.Update(i * 0.02);
        rate.CountFrame();
    }
    EXPECT_FLOAT_EQ(rate.Fps(), 0.0f); // not a second yet
    rate.Update(1.5);
    // Thirty frames over the 1.5 seconds since Reset give 30 / 1.5 = 20.
    EXPECT_FLOAT_EQ(rate.Fps(), 20.0f);
}

class DxutPause : public ::testing::Test
{
protected:
    // Pause counts are global, so each test starts and ends with them cleared.
    void SetUp() override { dxut::ResetState(); }
    void TearDown() override { dxut::ResetState(); }
};

TEST_F(DxutPause, IsCounted)
{
    DXUTPause(true, true);
    DXUTPause(true, true);
    DXUTPause(false, false);
    EXPECT_TRUE(DXUTIsTimePaused());
    EXPECT_TRUE(DXUTIsRenderingPaused());
    DXUTPause(false, false);
    EXPECT_FALSE(DXUTIsTimePaused());
    EXPECT_FALSE(DXUTIsRenderingPaused());
    // Never below zero: one extra resume does not swallow the next pause.
    DXUTPause(false, false);
    DXUTPause(true, true);
    EXPECT_TRUE(DXUTIsTimePaused());
    EXPECT_TRUE(DXUTIsRenderingPaused());
}

TEST_F(DxutPause, FalseRemovesOneEvenWhenOnlyTheOtherIsPaused)
{
    // Removes one time pause though none is held, so that count stays at zero, and adds one
    // rendering pause; the next call reverses both.
    DXUTPause(false, true);
    EXPECT_FALSE(DXUTIsTimePaused());
    EXPECT_TRUE(DXUTIsRenderingPaused());
    DXUTPause(true, false);
    EXPECT_TRUE(DXUTIsTimePaused());
    EXPECT_FALSE(DXUTIsRenderingPaused());
}
} // namespace

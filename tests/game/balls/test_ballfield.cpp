/*
 * Checks CBallField and MoveBall against fixed expectations: the layout drawn from the C generator
 * after srand(1), what recreating the set does, the wall and speed rules of one move, which balls
 * a frame moves, and how the ball count reshapes the active list. It also checks the speeds one
 * collision frame leaves for each broad-phase method. Every field test reseeds first, because the
 * expected numbers depend on the exact position in the random sequence.
 */
#include <gtest/gtest.h>

#include "balltestutil.h"
#include "game/balls/ballfield.h"
#include "game/balls/ballmotion.h"

TEST(BallLayout, FirstBallsComeFromTheFirstGeneratorValues)
{
    // A process that never seeded: 41, 18467, 6334, 26500, 19169, 15724,
    // 11478, 29358, 26962, 24464, 5705, 28145, ... Each ball takes four:
    // y = 1 + r1 * 698 / 32767, x = 1 + r2 * 998 / 32767,
    // vy = 50 + r3 * 100 / 32767, vx = 30 + r4 * 50 / 32767.
    struct Expected
    {
        float x, y, vx, vy;
    };
    // Ball 0 gives y = 1 + 41 * 698 / 32767 = 1.873 and x = 1 + 18467 * 998 / 32767 = 563.458.
    const Expected expected[] = {
        {563.45813f, 1.8733788f, 70.437027f, 69.330421f},  // 41, 18467, 6334, 26500
        {479.91330f, 409.33649f, 74.798119f, 85.029144f},  // 19169, 15724, 11478, 29358
        {746.11163f, 575.34235f, 72.947174f, 67.410812f}}; // 26962, 24464, 5705, 28145

    crt::srand(1);
    CBallField field;
    // With 100 requested, all 500 balls are created and only the first 100 are placed in the
    // active list.
    ASSERT_EQ(field.CreateBalls(100), S_OK);
    ASSERT_EQ(field.GetAllBalls().GetSize(), 500);
    ASSERT_EQ(field.GetActiveBalls().GetSize(), 100);
    EXPECT_EQ(field.GetBallCount(), 100);
    for (int i = 0; i < 3; ++i)
    {
        const CBall_Object* ball = field.GetAllBalls()[i];
        EXPECT_FLOAT_EQ(ball->m_fX, expected[i].x) << i;
        EXPECT_FLOAT_EQ(ball->m_fY, expected[i].y) << i;
        EXPECT_FLOAT_EQ(ball->m_fVX, expected[i].vx) << i;
        EXPECT_FLOAT_EQ(ball->m_fVY, expected[i].vy) << i;
        EXPECT_EQ(ball->m_nCount, 0);
        EXPECT_FALSE(ball->m_bCollided);
    }
    // Exactly the double computation kept as float, not merely close to it.
    EXPECT_EQ(field.GetAllBalls()[0]->m_fY, static_cast<float>(1.0 + 41 * 698 / 32767.0));
    EXPECT_EQ(field.GetAllBalls()[1]->m_fX, static_cast<float>(1.0 + 15724 * 998 / 32767.0));

    // Checks all 500 balls against the ranges of the four formulas, not only the active ones.
    for (const CBall_Object* ball : field.GetAllBalls())
    {
        EXPECT_TRUE(ball->m_fX >= 1.0f && ball->m_fX < 999.0f);
        EXPECT_TRUE(ball->m_fY >= 1.0f && ball->m_fY < 699.0f);
        EXPECT_TRUE(ball->m_fVX >= 30.0f && ball->m_fVX < 80.0f);
        EXPECT_TRUE(ball->m_fVY >= 50.0f && ball->m_fVY < 150.0f);
    }
}

TEST(BallLayout, CreatingAgainStartsAFreshSet)
{
    crt::srand(1);
    CBallField field;
    ASSERT_EQ(field.CreateBalls(100), S_OK);
    ASSERT_EQ(field.CreateBalls(100), S_OK); // a recreated device runs the set-up again
    // The second call leaves the sizes at 500 and 100 rather than adding another 500.
    EXPECT_EQ(field.GetAllBalls().GetSize(), 500);
    EXPECT_EQ(field.GetActiveBalls().GetSize(), 100);
    // The second set continues the sequence: ball 0 now takes values 2001..2004.
    EXPECT_NE(field.GetAllBalls()[0]->m_fX, 563.45813f);
}

TEST(BallMotion, AfterTheFirstMoveEveryVerticalSpeedIsFifty)
{
    crt::srand(1);
    CBallField field;
    ASSERT_EQ(field.CreateBalls(500), S_OK);
    // Starting at 7 shows that MoveBalls writes the count to 0 instead of keeping or adding to
    // what was there.
    int collisions = 7;
    field.MoveBalls(1.0f / 60.0f, collisions);
    EXPECT_EQ(collisions, 0);
    // Starting vertical speeds lie in [50, 150), and speeds above 50 are cut to 50, so after one
    // move every one equals 50 exactly.
    for (const CBall_Object* ball : field.GetActiveBalls())
        ASSERT_EQ(ball->m_fVY, 50.0f);
}

namespace
{
// A start position and speed, then the position and speed expected after MoveBall(ball, 0.5).
struct MoveCase
{
    const char* name;
    float x, y, vx, vy;
    float expectedX, expectedY, expectedVX, expectedVY;
};

// Moves of half a second. A move ending exactly on a wall is no bounce.
const MoveCase kMoveCases[] = {
    {"ends_at_zero", -10.0f, 100.0f, 20.0f, 0.0f, 0.0f, 100.0f, 20.0f, 0.0f},
    {"ends_below_zero", -10.01f, 100.0f, 20.0f, 0.0f, 1.0f, 100.0f, -20.0f, 0.0f},
    {"ends_at_right_wall", 990.0f, 100.0f, 20.0f, 0.0f, 1000.0f, 100.0f, 20.0f, 0.0f},
    {"ends_past_right_wall", 990.5f, 100.0f, 20.0f, 0.0f, 999.0f, 100.0f, -20.0f, 0.0f},
    {"ends_at_bottom_wall", 100.0f, 690.0f, 0.0f, 20.0f, 100.0f, 700.0f, 0.0f, 20.0f},
    {"ends_past_bottom_wall", 100.0f, 690.5f, 0.0f, 20.0f, 100.0f, 699.0f, 0.0f, -20.0f},
    {"ends_above_top", 100.0f, 5.0f, 0.0f, -20.0f, 100.0f, 1.0f, 0.0f, 20.0f},
    {"fast_speeds_cut_to_fifty", 100.0f, 100.0f, 90.0f, 51.0f, 125.0f, 125.0f, 50.0f, 50.0f},
    {"no_lower_speed_limit", 500.0f, 500.0f, -90.0f, -60.0f, 455.0f, 470.0f, -90.0f, -60.0f},
};

class BallMove : public testing::TestWithParam<MoveCase>
{
};
} // namespace

// Traces: ends_below_zero reaches -10.01 + 20 * 0.5 = -0.01, so x becomes 1 and vx turns to -20.
// ends_past_right_wall reaches 1000.5 and is set to 999. fast_speeds_cut_to_fifty cuts 90 and 51
// to 50 before moving, which gives 100 + 50 * 0.5 = 125. no_lower_speed_limit keeps -90 and
// reaches 455.
TEST_P(BallMove, FollowsTheWallRules)
{
    const MoveCase& c = GetParam();
    balltest::BallSet set;
    CBall_Object& ball = *set.Add(c.x, c.y);
    ball.m_fVX = c.vx;
    ball.m_fVY = c.vy;
    MoveBall(ball, 0.5f);
    // Positions are compared with a float tolerance, speeds exactly.
    EXPECT_FLOAT_EQ(ball.m_fX, c.expectedX);
    EXPECT_FLOAT_EQ(ball.m_fY, c.expectedY);
    EXPECT_EQ(ball.m_fVX, c.expectedVX);
    EXPECT_EQ(ball.m_fVY, c.expectedVY);
}

// Each instance takes its case's name field as its test name.
INSTANTIATE_TEST_SUITE_P(Walls, BallMove, testing::ValuesIn(kMoveCases),
                         [](const testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST(BallMotion, OnlyTheFirstBallCountBallsMoveAndLoseTheirFlags)
{
    crt::srand(1);
    CBallField field;
    ASSERT_EQ(field.CreateBalls(10), S_OK);
    // With ten balls, index 9 is the last active ball and index 10 is the first inactive one.
    CBall_Object* moved = field.GetAllBalls()[9];
    CBall_Object* idle = field.GetAllBalls()[10];
    moved->m_bCollided = true;
    idle->m_bCollided = true;
    const float idleX = idle->m_fX;
    int collisions = 0;
    field.MoveBalls(0.1f, collisions);
    // The move clears the active ball's flag, but the inactive ball keeps its flag and stays in
    // place.
    EXPECT_FALSE(moved->m_bCollided);
    EXPECT_TRUE(idle->m_bCollided);
    EXPECT_EQ(idle->m_fX, idleX);
}

TEST(BallCount, GrowingAppendsOnceAndShrinkingRebuildsFromTheStart)
{
    crt::srand(1);
    CBallField field;
    ASSERT_EQ(field.CreateBalls(100), S_OK);
    // These references are held across calls, so SetBallCount must change these arrays in place.
    const CGrowableArray<CBall_Object*>& all = field.GetAllBalls();
    const CGrowableArray<CBall_Object*>& active = field.GetActiveBalls();

    ASSERT_EQ(field.SetBallCount(150), S_OK);
    ASSERT_EQ(active.GetSize(), 150);
    // After each step the active list must equal the first n entries of the full list.
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(active[i], all[i]) << i;

    ASSERT_EQ(field.SetBallCount(120), S_OK);
    ASSERT_EQ(active.GetSize(), 120);
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(active[i], all[i]) << i;
    EXPECT_EQ(field.GetBallCount(), 120);

    ASSERT_EQ(field.SetBallCount(120), S_OK); // the same count rebuilds too
    EXPECT_EQ(active.GetSize(), 120);

    // 501 and -1 are refused, and the failed calls change neither the count nor the list.
    EXPECT_EQ(field.SetBallCount(501), E_INVALIDARG);
    EXPECT_EQ(field.SetBallCount(-1), E_INVALIDARG);
    EXPECT_EQ(field.GetBallCount(), 120);
    EXPECT_EQ(active.GetSize(), 120);
}

namespace
{
// The method name to select, the collision count expected from the frame, and the x speeds
// expected for balls 3 and 4.
struct FrameCase
{
    const char* method;
    int collisions;
    float velocity3, velocity4;
};

class CollisionFrameResponse : public testing::TestWithParam<FrameCase>
{
};
} // namespace

// Balls 3 and 4 of ten meet head-on 10 apart. Brute force leaves only ball 3
// flagged (ball 4's row ends on misses), so the pair responds once; the
// cluster of the two flags both, and the second response, seen from ball 4,
// swaps the momenta back.
TEST_P(CollisionFrameResponse, CountsCollidedBallsAndRespondsFromEach)
{
    const FrameCase& c = GetParam();
    crt::srand(1);
    CBallField field;
    ASSERT_EQ(field.CreateBalls(10), S_OK);
    const CGrowableArray<CBall_Object*>& active = field.GetActiveBalls();
    // Ten balls at rest, 100 apart on one line, so only the pair moved together below can meet.
    for (int i = 0; i < 10; ++i)
    {
        active[i]->m_fX = 100.0f * i;
        active[i]->m_fY = 100.0f;
        active[i]->m_fVX = 0.0f;
        active[i]->m_fVY = 0.0f;
    }
    // Ball 4 at 310 is 10 from ball 3, inside the hit distance of 11, while every other pair is at
    // least 90 apart.
    active[4]->m_fX = 310.0f;
    active[3]->m_fVX = 10.0f;
    active[4]->m_fVX = -5.0f;

    ASSERT_EQ(field.SetMethod(*FindBroadPhaseMethod(c.method)), S_OK);
    int collisions = 0;
    // Zero elapsed time resets the flags without moving any ball before the frame runs.
    field.MoveBalls(0.0f, collisions);
    ASSERT_EQ(field.CollisionFrame(collisions), S_OK);
    EXPECT_EQ(collisions, c.collisions);
    // The expected values match each response swapping the two x speeds and scaling them by 0.9:
    // 10 and -5 become -4.5 and 9, and a second response gives 8.1 and -4.05.
    EXPECT_FLOAT_EQ(active[3]->m_fVX, c.velocity3);
    EXPECT_FLOAT_EQ(active[4]->m_fVX, c.velocity4);
    // Every method leaves the two balls at 299 and 311, 12 apart.
    EXPECT_FLOAT_EQ(active[3]->m_fX, 299.0f);
    EXPECT_FLOAT_EQ(active[4]->m_fX, 311.0f);
    EXPECT_EQ(field.GetStatistics().GetFrameCounter(), 1);
}

// Of the methods listed, only rdc flags both balls, so it counts 2 collisions and responds twice.
INSTANTIATE_TEST_SUITE_P(Algorithms, CollisionFrameResponse,
                         testing::Values(FrameCase{"brute_force", 1, -4.5f, 9.0f},
                                         FrameCase{"rdc", 2, 8.1f, -4.05f},
                                         FrameCase{"sort_and_sweep", 1, -4.5f, 9.0f},
                                         FrameCase{"grid", 1, -4.5f, 9.0f}));

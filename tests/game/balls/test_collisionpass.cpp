#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "balltestutil.h"
#include "game/balls/ballfield.h"
#include "game/balls/collisionpass.h"
#include "referencecollision.h"

using balltest::BallSet;
using balltest::Outcome;

namespace
{
// Brute force or clustering as their rows of the method table run them.
HRESULT RunPass(CCollisionPass& pass, CBall_Object* const* list, int count, bool bruteForce)
{
    if (!bruteForce)
        return pass.CollisionPass(list, count, COLLISION_AXIS_X, COLLISION_AXIS_Y);
    if (count < 0 || (count > 0 && list == nullptr))
        return E_INVALIDARG;
    pass.TestAllPairs(list, count);
    return S_OK;
}

// Runs the reference and then the fast pass from the same starting state and
// compares what they decide for every ball in balls.
testing::AssertionResult PassMatchesReference(const std::vector<CBall_Object*>& list,
                                              const std::vector<CBall_Object*>& balls, bool bruteForce)
{
    const std::vector<Outcome> before = balltest::Record(balls);
    reference::CollisionPass(list, COLLISION_AXIS_X, COLLISION_AXIS_Y, bruteForce);
    const std::vector<Outcome> expected = balltest::Record(balls);
    balltest::Restore(balls, before);

    CCollisionPass pass;
    const HRESULT hr = RunPass(pass, list.data(), static_cast<int>(list.size()), bruteForce);
    if (hr != S_OK)
        return testing::AssertionFailure() << "pass returned " << hr;
    return balltest::SameOutcome(expected, balltest::Record(balls));
}

// Ten balls: the pair under test at (100, 100) and eight far apart, so the
// list is long enough for clustering.
struct Pair
{
    BallSet set;
    CBall_Object* a;
    CBall_Object* b;
    Pair(float dx, float dy)
    {
        a = set.Add(100.0f, 100.0f);
        b = set.Add(100.0f + dx, 100.0f + dy);
        for (int i = 0; i < 8; ++i)
            set.Add(300.0f + 60.0f * i, 400.0f);
    }
};
} // namespace

TEST(TouchLimit, SquaredComparisonAgreesWithTheRootNearTheLimit)
{
    // The square root is monotonic, so agreement around the limit is
    // agreement everywhere.
    for (float s = 120.99f; s < 121.01f; s = std::nextafter(s, 200.0f))
        ASSERT_EQ(std::sqrt(s) < 11.0f, s < kTouchSquaredLimit) << s;
    // 121 itself would be wrong one value below it.
    EXPECT_EQ(std::sqrt(std::nextafter(121.0f, 0.0f)), 11.0f);
}

struct DistanceCase
{
    float dx, dy;
    bool touch;
};

class PairDistance : public testing::TestWithParam<std::tuple<DistanceCase, bool>>
{
};

TEST_P(PairDistance, BallsTouchBelowElevenOnly)
{
    const auto [c, bruteForce] = GetParam();
    Pair pair(c.dx, c.dy);
    CCollisionPass pass;
    ASSERT_EQ(RunPass(pass, pair.set.Balls().data(), 10, bruteForce),
              S_OK);
    // Brute force: b's row ends on misses against the far balls, so only a
    // keeps the hit. Clustering tests the two as a cluster of their own.
    EXPECT_EQ(pair.a->m_bCollided, c.touch);
    EXPECT_EQ(pair.a->m_pPartner, c.touch ? pair.b : nullptr);
    EXPECT_EQ(pair.b->m_bCollided, c.touch && !bruteForce);
    EXPECT_EQ(pair.b->m_pPartner, c.touch && !bruteForce ? pair.a : nullptr);
    EXPECT_TRUE(PassMatchesReference(pair.set.Balls(), pair.set.Balls(), bruteForce));
}

INSTANTIATE_TEST_SUITE_P(
    Distances, PairDistance,
    testing::Combine(testing::Values(DistanceCase{10.99f, 0.0f, true}, DistanceCase{11.0f, 0.0f, false},
                                     DistanceCase{0.0f, 10.99f, true}, DistanceCase{0.0f, -11.0f, false},
                                     DistanceCase{6.6f, 8.8f, false}, // 11, diagonal
                                     DistanceCase{6.59f, 8.8f, true}),
                     testing::Bool()));

TEST(TestAllPairs, LaterMissClearsAnEarlierHit)
{
    // A and B touch, C is far: A's miss against C clears the pair, B's row
    // sets it again, then B's and C's misses clear B.
    BallSet set;
    CBall_Object* a = set.Add(0.0f, 0.0f);
    CBall_Object* b = set.Add(5.0f, 0.0f);
    CBall_Object* c = set.Add(500.0f, 500.0f);
    for (bool bruteForce : {true, false})
    {
        balltest::Restore(set.Balls(), {{false, nullptr}, {false, nullptr}, {false, nullptr}});
        CCollisionPass pass;
        ASSERT_EQ(RunPass(pass, set.Balls().data(), 3, bruteForce),
                  S_OK);
        EXPECT_TRUE(a->m_bCollided);
        EXPECT_EQ(a->m_pPartner, b);
        EXPECT_FALSE(b->m_bCollided);
        EXPECT_EQ(b->m_pPartner, nullptr);
        EXPECT_FALSE(c->m_bCollided);
        EXPECT_EQ(c->m_pPartner, nullptr);
    }
}

TEST(TestAllPairs, CountsEveryPairTestedAndUpdatesWorldBoxes)
{
    BallSet set;
    for (int i = 0; i < 20; ++i)
        set.Add(50.0f * i, 100.0f);
    CCollisionPass pass;
    pass.TestAllPairs(balltest::ToArray(set.Balls()));
    EXPECT_EQ(pass.GetPairTests(), 20 * 19);
    const CBall_Object* last = set.Balls().back();
    EXPECT_EQ(last->m_afWorldBox[BALLBOX_MINX], -950.0f);
    EXPECT_EQ(last->m_afWorldBox[BALLBOX_MAXX], 12.0f - 950.0f);
    EXPECT_EQ(last->m_afWorldBox[BALLBOX_MINY], -100.0f);
    EXPECT_EQ(last->m_afWorldBox[BALLBOX_MAXY], -88.0f);
}

TEST(CollisionPass, WithFewerThanTenBallsClusteringIsBruteForce)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coordinate(0.0f, 30.0f);
    for (int trial = 0; trial < 50; ++trial)
    {
        BallSet set;
        for (int i = 0; i < 9; ++i)
            set.Add(coordinate(rng), coordinate(rng));
        const std::vector<CBall_Object*>& balls = set.Balls();
        CCollisionPass pass;
        RunPass(pass, balls.data(), 9, true);
        const std::vector<Outcome> bruteForce = balltest::Record(balls);
        balltest::Restore(balls, std::vector<Outcome>(9, {false, nullptr}));
        RunPass(pass, balls.data(), 9, false);
        ASSERT_TRUE(balltest::SameOutcome(bruteForce, balltest::Record(balls))) << "trial " << trial;
        EXPECT_EQ(pass.GetLevels(), 0);
    }
}

TEST(CollisionPass, RejectsUnknownAxes)
{
    BallSet set;
    for (int i = 0; i < 12; ++i)
        set.Add(10.0f * i, 0.0f);
    CCollisionPass pass;
    EXPECT_EQ(pass.CollisionPass(set.Balls().data(), 12, 1, COLLISION_AXIS_Y), E_INVALIDARG);
    EXPECT_EQ(pass.CollisionPass(set.Balls().data(), 12, COLLISION_AXIS_X, 5), E_INVALIDARG);
    EXPECT_EQ(RunPass(pass, nullptr, 12, false), E_INVALIDARG);
    EXPECT_EQ(RunPass(pass, nullptr, 0, false), S_OK);
}

// Unusual boxes (empty, inverted, wide) make equal keys and odd depth walks;
// repeated entries and null entries are lists the rules still define.
TEST(CollisionPass, MatchesTheRulesOnOddBoxesRepeatsAndNulls)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coordinate(0.0f, 60.0f);
    std::uniform_real_distribution<float> extent(-3.0f, 20.0f);
    std::uniform_int_distribution<int> size(10, 40);
    for (int trial = 0; trial < 300; ++trial)
    {
        BallSet set;
        const int count = size(rng);
        for (int i = 0; i < count; ++i)
        {
            CBall_Object* ball = set.Add(coordinate(rng), coordinate(rng));
            if (trial % 2 == 1)
            {
                ball->m_afLocalBox[BALLBOX_MINX] = std::trunc(extent(rng));
                ball->m_afLocalBox[BALLBOX_MAXX] = std::trunc(extent(rng));
                ball->m_afLocalBox[BALLBOX_MINY] = extent(rng);
                ball->m_afLocalBox[BALLBOX_MAXY] = extent(rng);
            }
        }
        std::vector<CBall_Object*> list = set.Balls();
        if (trial % 3 == 0)
        {
            list.push_back(list[0]);
            list.insert(list.begin() + 3, list[5]);
            list.insert(list.begin() + 1, nullptr);
        }
        for (bool bruteForce : {false, true})
            ASSERT_TRUE(PassMatchesReference(list, set.Balls(), bruteForce)) << "trial " << trial;
    }
}

namespace
{
struct LayoutCase
{
    int balls;
    bool scaled;
    int frames;
};

class GameLayout : public testing::TestWithParam<LayoutCase>
{
};
} // namespace

// Frame after frame as the game runs them (move, pass, response), the fast
// pass decides what the rules decide, with either method; the methods that
// find pairs as a set decide what brute force's rules decide.
TEST_P(GameLayout, FastPassMatchesTheRulesFrameAfterFrame)
{
    const LayoutCase& c = GetParam();
    for (const char* method : {"rdc", "brute_force", "sort_and_sweep", "grid"})
    {
        const bool bruteForce = std::string_view(method) != "rdc";
        // Past 2000 balls the reference's every pair is the whole cost; the
        // pair finders meet brute force there in the broad-phase tests.
        if (bruteForce && std::string_view(method) != "brute_force" && c.balls > 2000)
            continue;
        balltest::StartGameRandomSequence();
        CBallField field(c.scaled ? balltest::ScaledField(c.balls) : SBallFieldSize{});
        ASSERT_EQ(field.CreateBalls(c.balls, c.scaled ? c.balls : CBallField::kBallsCreated), S_OK);
        ASSERT_EQ(field.SetMethod(*FindBroadPhaseMethod(method)), S_OK);
        const std::vector<CBall_Object*> active = balltest::ToVector(field.GetActiveBalls());
        const std::vector<CBall_Object*> all = balltest::ToVector(field.GetAllBalls());
        int frames = c.frames;
        int collided = 0;
        if (bruteForce && c.balls > 2000)
            frames = 1; // the same pairs as clustering, which one big cluster tests
        for (int frame = 0; frame < frames; ++frame)
        {
            int collisions = 0;
            field.MoveBalls(1.0f / 60.0f, collisions);
            const std::vector<Outcome> before = balltest::Record(all);
            reference::CollisionPass(active, COLLISION_AXIS_X, COLLISION_AXIS_Y, bruteForce);
            const std::vector<Outcome> expected = balltest::Record(all);
            balltest::Restore(all, before);
            ASSERT_EQ(field.CollisionFrame(collisions), S_OK);
            ASSERT_TRUE(balltest::SameOutcome(expected, balltest::Record(all)))
                << method << " frame " << frame;
            collided += collisions;
        }
        // Agreement means something only where balls meet.
        if (c.balls >= 100)
        {
            EXPECT_GT(collided, 0) << method;
        }
        RecordProperty(std::string("collided_") + method, collided);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, GameLayout,
                         testing::Values(LayoutCase{10, false, 6}, LayoutCase{100, false, 6},
                                         LayoutCase{500, false, 6}, LayoutCase{2000, true, 3},
                                         LayoutCase{10000, true, 2}),
                         [](const testing::TestParamInfo<LayoutCase>& info)
                         { return std::to_string(info.param.balls) + (info.param.scaled ? "_scaled" : ""); });

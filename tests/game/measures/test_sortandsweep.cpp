/*
 * Checks the sort-and-sweep pair finder against a brute-force check of every pair, using the same
 * BallsTouch test on random layouts, then on a small hand-built list containing a null entry. The
 * finder's pairs are sorted before comparison, so its output order does not matter. Its count of
 * touching balls and its number of pair tests are checked as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "game/balls/collisionpass.h"
#include "game/measures/sortandsweep.h"
#include "game/balls/balltestutil.h"

namespace
{
// Pairs come out with i below j, in increasing i and then j. The expected list is compared with
// the sorted sweep output as it stands.
std::vector<SBallPair> AllPairs(const std::vector<CBall_Object*>& balls)
{
    std::vector<SBallPair> pairs;
    for (std::size_t i = 0; i < balls.size(); ++i)
        for (std::size_t j = i + 1; j < balls.size(); ++j)
            if (BallsTouch(balls[j]->m_fX - balls[i]->m_fX, balls[j]->m_fY - balls[i]->m_fY))
                pairs.push_back({static_cast<int>(i), static_cast<int>(j)});
    return pairs;
}

std::vector<SBallPair> Sorted(std::vector<SBallPair> pairs)
{
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}
} // namespace

// Random layouts from sparse to crowded, with positions on a coarse grid so
// equal x values, equal positions and exact touch distances all occur.
TEST(SortAndSweep, FindsExactlyTheTouchingPairsOfAnAllPairsCheck)
{
    // The fixed seed makes every layout reproducible; one generator runs through all cases.
    std::mt19937 random(7);
    CSortAndSweep sweep;
    for (const int count : {2, 10, 60, 300})
        for (const float size : {40.0f, 200.0f, 1000.0f})
            for (const float grain : {0.0f, 0.5f})
            {
                SCOPED_TRACE(testing::Message() << count << " balls in " << size << ", grain " << grain);
                balltest::BallSet set;
                std::uniform_real_distribution<float> where(0.0f, size);
                for (int i = 0; i < count; ++i)
                {
                    float x = where(random), y = where(random);
                    if (grain > 0.0f)
                    {
                        // A grain of 0.5 snaps positions to a grid, so equal x values and exact
                        // touch distances occur.
                        x = std::round(x / grain) * grain;
                        y = std::round(y / grain) * grain;
                    }
                    set.Add(x, y);
                }
                const std::vector<CBall_Object*>& balls = set.Balls();
                sweep.FindPairs(balls.data(), count);
                const std::vector<SBallPair> expected = AllPairs(balls);
                EXPECT_EQ(Sorted(sweep.GetPairs()), expected);

                std::vector<bool> touching(static_cast<std::size_t>(count));
                for (const SBallPair& pair : expected)
                    touching[static_cast<std::size_t>(pair.first)] = touching[static_cast<std::size_t>(pair.second)] = true;
                EXPECT_EQ(sweep.GetTouchingBalls(), std::count(touching.begin(), touching.end(), true));
                // The sweep may not test more pairs than brute force; for 300 balls that is
                // 300*299/2 = 44850, computed in 64 bits.
                EXPECT_LE(sweep.GetPairTests(), static_cast<std::int64_t>(count) * (count - 1) / 2);
            }
}

TEST(SortAndSweep, TouchesBelowElevenSkipsNullsAndLeavesTheBallsAlone)
{
    balltest::BallSet set;
    CBall_Object* a = set.Add(100.0f, 100.0f);
    // 10.99 apart touches, while c sits exactly 11 away and does not, so touching means a distance
    // below 11.
    CBall_Object* b = set.Add(110.99f, 100.0f); // touches a
    CBall_Object* c = set.Add(100.0f, 111.0f);  // 11 from a: no touch
    CBall_Object* far = set.Add(500.0f, 500.0f);
    const CBall_Object* list[] = {a, nullptr, b, c, far};
    CSortAndSweep sweep;
    // Indices count the null entry, which is why b is index 2 and the only pair is {0, 2}.
    sweep.FindPairs(list, 5);
    EXPECT_EQ(sweep.GetPairs(), (std::vector<SBallPair>{{0, 2}}));
    EXPECT_EQ(sweep.GetTouchingBalls(), 2);
    // Only positions are read: the game's flags and partners stay as they were.
    EXPECT_FALSE(a->m_bCollided);
    EXPECT_EQ(b->m_pPartner, nullptr);
}

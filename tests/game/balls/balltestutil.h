// Helpers shared by the ball tests: owned balls, the game's random layout,
// and snapshots of what a collision pass decides.
#pragma once

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/balls/ball.h"
#include "game/balls/ballmotion.h"
#include "misc/memorymanager.h"
#include "win32/crt.h"

namespace balltest
{

// Balls owned by the test; each holds its creation reference until the set goes.
class BallSet
{
public:
    BallSet() = default;
    BallSet(const BallSet&) = delete;
    BallSet& operator=(const BallSet&) = delete;
    ~BallSet()
    {
        for (CBall_Object* ball : m_balls)
            ball->Release();
    }

    CBall_Object* Add(float x, float y)
    {
        auto* ball = new CBall_Object; // released by the destructor
        ball->m_fX = x;
        ball->m_fY = y;
        m_balls.push_back(ball);
        return ball;
    }

    const std::vector<CBall_Object*>& Balls() const { return m_balls; }

private:
    std::vector<CBall_Object*> m_balls;
};

inline CGrowableArray<CBall_Object*> ToArray(const std::vector<CBall_Object*>& list)
{
    CGrowableArray<CBall_Object*> array;
    for (CBall_Object* ball : list)
        array.Add(ball);
    return array;
}

inline std::vector<CBall_Object*> ToVector(const CGrowableArray<CBall_Object*>& array)
{
    return std::vector<CBall_Object*>(array.begin(), array.end());
}

// What a pass decides for each ball.
struct Outcome
{
    bool collided;
    CBall_Object* partner;
};

inline std::vector<Outcome> Record(const std::vector<CBall_Object*>& balls)
{
    std::vector<Outcome> outcome;
    for (const CBall_Object* ball : balls)
        outcome.push_back({ball->m_bCollided, ball->m_pPartner});
    return outcome;
}

inline void Restore(const std::vector<CBall_Object*>& balls, const std::vector<Outcome>& outcome)
{
    for (std::size_t i = 0; i < balls.size(); ++i)
    {
        balls[i]->m_bCollided = outcome[i].collided;
        balls[i]->m_pPartner = outcome[i].partner;
    }
}

inline testing::AssertionResult SameOutcome(const std::vector<Outcome>& expected,
                                            const std::vector<Outcome>& actual)
{
    if (expected.size() != actual.size())
        return testing::AssertionFailure() << "ball counts differ";
    int collided = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        if (expected[i].collided != actual[i].collided || expected[i].partner != actual[i].partner)
            return testing::AssertionFailure()
                   << "ball " << i << ": expected collided " << expected[i].collided << " partner "
                   << expected[i].partner << ", got " << actual[i].collided << " partner "
                   << actual[i].partner;
        collided += expected[i].collided ? 1 : 0;
    }
    return testing::AssertionSuccess() << collided << " collided";
}

// The game draws its flock (15 members, two values each) from the same
// source right before the balls, so its layout starts at the 31st value.
constexpr int kFlockDraws = 30;

inline void StartGameRandomSequence()
{
    crt::srand(1); // the state of a process that never seeded
    for (int i = 0; i < kFlockDraws; ++i)
        crt::rand();
}

// The game's field grown to keep 500 balls per 1000 x 700 at n balls.
inline SBallFieldSize ScaledField(int balls)
{
    const double scale = std::sqrt(balls / 500.0);
    return {static_cast<float>(1000.0 * scale), static_cast<float>(700.0 * scale)};
}

} // namespace balltest

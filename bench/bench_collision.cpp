// The game's collision pass, brute force against recursive dimensional
// clustering, on the game's own layout: 100 and 500 balls of the 500 the game
// creates in its 1000 x 700 field, and 2000 and 10000 balls in fields grown
// to the same density. Reports time per pass and pair tests per pass.
//
// Each iteration clears the collided flags first, as the frame-move does
// before every pass (a pass reads them), so both methods pay the same O(N).
#include <cmath>

#include <benchmark/benchmark.h>

#include "game/balls/ballfield.h"
#include "game/balls/collisionpass.h"
#include "game/balls/gamelayout.h"

namespace
{
constexpr int kGameBalls = 500;

void CreateLayout(CBallField& field, int balls)
{
    CreateGameLayout(field, balls, balls > kGameBalls ? balls : kGameBalls);
}

SBallFieldSize FieldFor(int balls)
{
    if (balls <= kGameBalls)
        return {};
    const double scale = std::sqrt(static_cast<double>(balls) / kGameBalls);
    return {static_cast<float>(1000.0 * scale), static_cast<float>(700.0 * scale)};
}

void RunPass(benchmark::State& state, bool bruteForce)
{
    const int balls = static_cast<int>(state.range(0));
    CBallField field(FieldFor(balls));
    CreateLayout(field, balls);
    const CGrowableArray<CBall_Object*>& active = field.GetActiveBalls();
    CCollisionPass pass(balls);

    std::int64_t pairTests = 0;
    std::int64_t collided = 0;
    for (auto _ : state)
    {
        for (CBall_Object* ball : active)
            ball->m_bCollided = false;
        if (bruteForce)
            pass.TestAllPairs(active);
        else
            pass.CollisionPass(active, COLLISION_AXIS_X, COLLISION_AXIS_Y);
        pairTests += pass.GetPairTests();
        benchmark::ClobberMemory();
    }
    for (const CBall_Object* ball : active)
        collided += ball->m_bCollided ? 1 : 0;
    state.counters["pair_tests"] =
        benchmark::Counter(static_cast<double>(pairTests), benchmark::Counter::kAvgIterations);
    state.counters["collided"] = static_cast<double>(collided);
    state.counters["levels"] = pass.GetLevels();
}

void BM_CollisionPass_BruteForce(benchmark::State& state)
{
    RunPass(state, true);
}

void BM_CollisionPass_RDC(benchmark::State& state)
{
    RunPass(state, false);
}
} // namespace

BENCHMARK(BM_CollisionPass_BruteForce)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionPass_RDC)->Arg(100)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

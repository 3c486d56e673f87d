// The broad-phase methods of the test bed against Box2D's broad phase (its
// dynamic AABB tree), on the game's layout: 100 and 500 balls in the game's
// 1000 x 700 field, 2 000 and 10 000 balls in fields grown to the same
// density. Every method drives its own copy of the game's run (move, pass,
// response); Box2D's broad phase is updated on the positions of a run the
// grid drives, which is brute force's run ball for ball. Per frame it moves
// every proxy, and the pairs of overlapping boxes it keeps get the game's
// distance test: the same answer our pair finders give (the run checks that
// the two agree on the number of touching pairs every frame).
//
// Each round starts from the layout, runs a few frames to warm up and then
// times every method's pass frame by frame, the methods taking turns within
// each frame so that the machine's moods fall on all of them alike. A
// round's figure is its median frame; the table gives the median of the
// rounds with their range, and each method's time over Box2D's and over
// clustering's, round by round, as median and range. It also counts heap
// allocations in the timed passes: a warm pass makes none.
//
//   bench_broadphase [--rounds=N] [--frames=N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <iterator>
#include <vector>

#include <box2d/b2_broad_phase.h>

#include "allocationcounter.h"
#include "game/balls/ballfield.h"
#include "game/balls/broadphase.h"
#include "game/balls/collisionpass.h"
#include "game/balls/collisionresponse.h"
#include "game/balls/gamelayout.h"

namespace
{
constexpr int kGameBalls = 500;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kWarmFrames = 10;
// Brute force tests every pair: beyond this it only measures its square.
constexpr int kBruteForceLimit = 2000;
// Balls touch below 11 between centres: boxes 11 wide around the centres
// overlap for every touching pair.
constexpr float kHalfBox = 5.5f;
// Box2D is tuned for bodies about a metre across (its boxes' margins are a
// tenth of a metre): it sees a ball as one metre wide.
constexpr float kPeerScale = 1.0f / 11.0f;

SBallFieldSize FieldFor(int balls)
{
    if (balls <= kGameBalls)
        return {};
    const double scale = std::sqrt(static_cast<double>(balls) / kGameBalls);
    return {static_cast<float>(1000.0 * scale), static_cast<float>(700.0 * scale)};
}

double Now()
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// One run of the game: its balls, a pass, and the response as the game's
// collision frame gives it.
struct SRun
{
    explicit SRun(int balls) : field(FieldFor(balls))
    {
        CreateGameLayout(field, balls, std::max(balls, kGameBalls));
    }

    void Move()
    {
        int collisions = 0;
        field.MoveBalls(kFrameTime, collisions);
    }

    void Respond()
    {
        for (CBall_Object* ball : field.GetActiveBalls())
            if (ball->m_bCollided && ball->m_pPartner != nullptr)
                ApplyCollisionResponse(*ball, *ball->m_pPartner);
    }

    CBallField field;
};

// Box2D's broad phase over a run's balls, used as its world uses it: a
// proxy per ball, moved every frame; the pairs it reports join the kept
// pairs (as contacts do), kept pairs whose boxes no longer overlap leave,
// and every kept pair gets the game's distance test. A proxy moved within
// its enlarged box is not reported again, so the kept pairs are what gives
// every touching pair each frame, as our pair finders give them.
class CPeerBroadPhase
{
public:
    explicit CPeerBroadPhase(const CGrowableArray<CBall_Object*>& balls)
    {
        for (int i = 0; i < balls.GetSize(); ++i)
        {
            const CBall_Object& ball = *balls[i];
            m_proxies.push_back(
                m_broadPhase.CreateProxy(Box(ball), reinterpret_cast<void*>(static_cast<std::intptr_t>(i))));
            m_last.push_back({ball.m_fX, ball.m_fY});
        }
        for (std::vector<SBallPair>* pairs : {&m_kept, &m_new, &m_merged})
            pairs->reserve(static_cast<std::size_t>(balls.GetSize()) * 8);
    }

    void Update(const CGrowableArray<CBall_Object*>& balls)
    {
        m_balls = balls.GetData();
        for (std::size_t i = 0; i < m_proxies.size(); ++i)
        {
            const CBall_Object& ball = *m_balls[i];
            const b2Vec2 displacement((ball.m_fX - m_last[i].x) * kPeerScale,
                                      (ball.m_fY - m_last[i].y) * kPeerScale);
            m_broadPhase.MoveProxy(m_proxies[i], Box(ball), displacement);
            m_last[i] = {ball.m_fX, ball.m_fY};
        }
        m_new.clear();
        m_broadPhase.UpdatePairs(this);

        // The new pairs join the kept ones (both sorted, so a merge drops
        // the pairs kept already), then every pair whose boxes no longer
        // overlap leaves and the others get the distance test.
        std::sort(m_new.begin(), m_new.end());
        m_merged.clear();
        std::set_union(m_kept.begin(), m_kept.end(), m_new.begin(), m_new.end(), std::back_inserter(m_merged));
        m_kept.clear();
        m_touching = 0;
        for (const SBallPair& pair : m_merged)
        {
            if (!m_broadPhase.TestOverlap(m_proxies[static_cast<std::size_t>(pair.first)],
                                          m_proxies[static_cast<std::size_t>(pair.second)]))
                continue;
            m_kept.push_back(pair);
            const CBall_Object& a = *m_balls[pair.first];
            const CBall_Object& b = *m_balls[pair.second];
            m_touching += BallsTouch(b.m_fX - a.m_fX, b.m_fY - a.m_fY) ? 1 : 0;
        }
    }

    // Box2D's pair callback.
    void AddPair(void* userA, void* userB)
    {
        const auto a = static_cast<int>(reinterpret_cast<std::intptr_t>(userA));
        const auto b = static_cast<int>(reinterpret_cast<std::intptr_t>(userB));
        m_new.push_back({std::min(a, b), std::max(a, b)});
    }

    int TouchingPairs() const { return m_touching; }

private:
    static b2AABB Box(const CBall_Object& ball)
    {
        b2AABB box;
        box.lowerBound.Set((ball.m_fX - kHalfBox) * kPeerScale, (ball.m_fY - kHalfBox) * kPeerScale);
        box.upperBound.Set((ball.m_fX + kHalfBox) * kPeerScale, (ball.m_fY + kHalfBox) * kPeerScale);
        return box;
    }

    b2BroadPhase m_broadPhase;
    std::vector<int> m_proxies;
    std::vector<b2Vec2> m_last;
    std::vector<SBallPair> m_kept;
    std::vector<SBallPair> m_new;
    std::vector<SBallPair> m_merged;
    CBall_Object* const* m_balls = nullptr;
    int m_touching = 0;
};

struct SMethodRounds
{
    const SBroadPhaseMethod* method = nullptr; // null: the peer
    std::vector<double> roundMedians;
    long allocations = 0;
    long passes = 0;
};

void Measure(int balls, int rounds, int frames)
{
    std::vector<SMethodRounds> results;
    for (const SBroadPhaseMethod& method : BroadPhaseMethods())
        if (method.drivesSimulation &&
            (balls <= kBruteForceLimit || std::strcmp(method.key, "brute_force") != 0))
            results.push_back({&method, {}, 0, 0});
    results.push_back({nullptr, {}, 0, 0});

    for (int round = 0; round < rounds; ++round)
    {
        std::vector<std::unique_ptr<SRun>> runs;
        std::vector<std::unique_ptr<IBroadPhasePass>> passes;
        for (const SMethodRounds& result : results)
        {
            runs.push_back(std::make_unique<SRun>(balls));
            passes.push_back(
                (result.method != nullptr ? *result.method : *FindBroadPhaseMethod("grid")).create());
            passes.back()->Reserve(balls);
        }
        CPeerBroadPhase peer(runs.back()->field.GetActiveBalls());
        std::vector<std::vector<double>> times(results.size());
        for (int frame = 0; frame < kWarmFrames + frames; ++frame)
        {
            const bool timed = frame >= kWarmFrames;
            for (std::size_t m = 0; m < results.size(); ++m)
            {
                SRun& run = *runs[m];
                run.Move();
                const CGrowableArray<CBall_Object*>& active = run.field.GetActiveBalls();
                double elapsed = 0.0;
                if (results[m].method == nullptr)
                {
                    const double start = Now();
                    peer.Update(active);
                    elapsed = Now() - start;
                    passes[m]->Run(active.GetData(), active.GetSize()); // drives the run, untimed
                    if (peer.TouchingPairs() != static_cast<int>(passes[m]->GetTouchingPairs().size()))
                        std::fprintf(stderr,
                                     "bench_broadphase: Box2D found %d touching pairs, the grid %zu\n",
                                     peer.TouchingPairs(), passes[m]->GetTouchingPairs().size());
                }
                else
                {
                    const long before = CountedAllocations();
                    const double start = Now();
                    passes[m]->Run(active.GetData(), active.GetSize());
                    elapsed = Now() - start;
                    if (timed)
                    {
                        results[m].allocations += CountedAllocations() - before;
                        ++results[m].passes;
                    }
                }
                run.Respond();
                if (timed)
                    times[m].push_back(elapsed);
            }
        }
        for (std::size_t m = 0; m < results.size(); ++m)
            results[m].roundMedians.push_back(Median(times[m]));
    }

    const SMethodRounds& peer = results.back();
    const SMethodRounds* clustering = nullptr;
    for (const SMethodRounds& result : results)
        if (result.method == &DefaultBroadPhaseMethod())
            clustering = &result;
    const SBallFieldSize field = FieldFor(balls);
    std::printf("\n%d balls, field %.0f x %.0f, %d rounds of %d frames\n", balls,
                static_cast<double>(field.width), static_cast<double>(field.height), rounds, frames);
    std::printf("  %-16s %10s %21s %22s %22s %8s\n", "method", "median us", "round range us",
                "over Box2D (range)", "over RDC (range)", "allocs");
    for (const SMethodRounds& result : results)
    {
        const auto [low, high] = std::minmax_element(result.roundMedians.begin(), result.roundMedians.end());
        char overPeer[64] = "";
        char overClustering[64] = "";
        auto ratio = [&](const SMethodRounds& base, char* out)
        {
            std::vector<double> ratios;
            for (std::size_t r = 0; r < result.roundMedians.size(); ++r)
                ratios.push_back(result.roundMedians[r] / base.roundMedians[r]);
            const auto [rl, rh] = std::minmax_element(ratios.begin(), ratios.end());
            std::snprintf(out, 64, "%6.3fx (%.3f-%.3f)", Median(ratios), *rl, *rh);
        };
        ratio(peer, overPeer);
        if (clustering != nullptr)
            ratio(*clustering, overClustering);
        char allocations[32] = "-";
        if (result.method != nullptr)
            std::snprintf(allocations, sizeof(allocations), "%.2f",
                          static_cast<double>(result.allocations) / std::max(result.passes, 1L));
        std::printf("  %-16s %10.1f %10.1f-%-10.1f %22s %22s %8s\n",
                    result.method != nullptr ? result.method->name : "Box2D 2.4", Median(result.roundMedians),
                    *low, *high, overPeer, overClustering, allocations);
    }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    int rounds = 7;
    int frames = 60;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help")
        {
            std::puts(
                "bench_broadphase [--rounds=N] [--frames=N]: each broad-phase method's pass time over\n"
                "Box2D's broad phase and over clustering's, at 100 and 500 balls in the game's field and\n"
                "at 2000 and 10000 balls at the same density (defaults: 7 rounds of 60 frames).");
            return 0;
        }
        if (arg.rfind("--rounds=", 0) == 0)
            rounds = std::max(1, std::atoi(arg.c_str() + 9));
        else if (arg.rfind("--frames=", 0) == 0)
            frames = std::max(1, std::atoi(arg.c_str() + 9));
        else
        {
            std::fprintf(stderr, "bench_broadphase: unknown argument %s (see --help)\n", arg.c_str());
            return 2;
        }
    }
    std::printf("Broad phase per frame: each method's pass against Box2D's broad phase (move every proxy,\n"
                "update the pairs, distance-test them); ranges are those of the rounds' medians.\n");
    for (const int balls : {100, 500, 2000, 10000})
        Measure(balls, rounds, frames);
    return 0;
}

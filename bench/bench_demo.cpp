// The demo's frame rate: Vandra itself, headless at 1024 x 768, with all its
// per-frame work (ball motion, the timed collision pass, 500 sprites, the
// statistics text). Each measurement runs the program twice, for a short and
// a long number of frames, and takes the difference, so start-up, device
// creation and shutdown drop out. Compare "fps" with the RawGL figure of
// bench_platform_draw (the same number of quads in straight OpenGL).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr int kShortRun = 30;
constexpr int kLongRun = 530;

// Seconds one headless run of Vandra takes, or a negative value on failure.
double TimedRun(int balls, int frames)
{
    const std::string command = std::string("env -u ZET_MSGBOX_ANSWER '") + VANDRA_PATH +
                                "' -headless -width:1024 -height:768 -balls:" + std::to_string(balls) +
                                " -quitafterframe:" + std::to_string(frames) + " >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto end = std::chrono::steady_clock::now();
    if (status != 0)
        return -1.0;
    return std::chrono::duration<double>(end - start).count();
}

void BM_DemoFrames(benchmark::State& state)
{
    const int balls = static_cast<int>(state.range(0));
    double frames = 0.0;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const double shortRun = TimedRun(balls, kShortRun);
        const double longRun = TimedRun(balls, kLongRun);
        if (shortRun < 0.0 || longRun < 0.0)
        {
            state.SkipWithError("Vandra did not run");
            return;
        }
        const double elapsed = longRun - shortRun;
        state.SetIterationTime(elapsed);
        frames += kLongRun - kShortRun;
        seconds += elapsed;
    }
    state.counters["fps"] = frames / seconds;
    state.counters["ms/frame"] = seconds * 1000.0 / frames;
    state.counters["balls"] = balls;
}
} // namespace

// 500: every ball of the field active and drawn; 100: the game's start.
BENCHMARK(BM_DemoFrames)->Arg(500)->Arg(100)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// The demo's frame rate: Vandra itself at 1024 x 768, with all its per-frame
// work (ball motion, the timed collision pass, the sprites, the statistics
// text), against the raw OpenGL floor of the same number of quads.
//
// One run reports, in this order: "RawGLFloor", 500 textured quads per frame
// drawn in straight OpenGL (rawglquads.h, as bench_platform_draw's RawGL);
// "Demo/500" and "Demo/100", Vandra headless with 500 and 100 balls, whose
// "of_floor" counter is their frame rate over the floor's; and, when a display
// is there (DISPLAY set, e.g. under xvfb-run), "DemoWindowed/500", the same
// program in a window, so headless can be held to be no slower; then
// "DemoGraph/500" and "DemoGraph/100": rounds of the program headless with
// the live graph hidden and shown, in turns, whose "graph_share" is the extra
// processor time per frame the graph costs over the whole frame without it
// (median of the rounds, spread as min..max).
//
// When the peer engine's program is built (bench_peer2d), "DemoVsPeer/500"
// and "DemoVsPeer/100" run the windowed demo and the peer's same frame (balls,
// the text lines, a panel of 4 controls) in alternating rounds and report
// "fps_ratio" (ours over the peer's frame rate) and "cpu_ratio" (the peer's
// processor time per frame over ours; above 1 is better), each the median of
// the rounds, with the spread as min..max.
//
// Each demo measurement runs the program twice, for a short and a long number
// of frames, and takes the difference, so start-up, device creation and
// shutdown drop out. "peak_MiB" is the program's peak resident memory, and
// DemoWindowed's "headless_memory_ratio" is Demo/500's over its own (at most
// 1 is the aim). "cpu_ms/frame" is the processor time of the program's
// threads per frame (the rasteriser's included): on a shared machine it holds
// steadier than the frame rate. ZET_BENCH_VANDRA names another Vandra to
// measure (say, the run tree of an older build) in place of this build's.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rawglquads.h"

namespace
{
constexpr int kShortRun = 30;
constexpr int kLongRun = 530;

double g_FloorFps = 0.0;
// Peak memory of Demo/500 headless and in a window.
double g_HeadlessPeakMiB = 0.0;
double g_WindowedPeakMiB = 0.0;
// The video driver the user chose, if any: the floor sets the offscreen one
// for itself, and the windowed demo must not inherit that.
std::string g_UserVideoDriver;
bool g_UserChoseVideoDriver = false;

const char* VandraPath()
{
    const char* path = std::getenv("ZET_BENCH_VANDRA");
    return path != nullptr && *path != '\0' ? path : VANDRA_PATH;
}

struct Run
{
    double seconds = -1.0; // wall clock, negative on failure
    double cpuSeconds = 0.0;
    double peakMiB = 0.0; // the program's peak resident memory
};

// Runs a shell command and times it; the processor time and peak memory
// are those of the one program the command starts.
Run TimedCommand(const std::string& command)
{
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return Run{};
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return Run{};
    const auto end = std::chrono::steady_clock::now();
    Run run;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    {
        run.seconds = std::chrono::duration<double>(end - start).count();
        run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    return run;
}

Run TimedRun(int balls, int frames, bool windowed, bool graph)
{
    std::string environment = "env -u ZET_MSGBOX_ANSWER ";
    if (windowed)
        environment += g_UserChoseVideoDriver ? "SDL_VIDEODRIVER='" + g_UserVideoDriver + "' " : "-u SDL_VIDEODRIVER ";
    const std::string command = environment + "'" + VandraPath() + "' " + (windowed ? "-windowed" : "-headless") +
                                " -width:1024 -height:768 -balls:" + std::to_string(balls) +
                                " -quitafterframe:" + std::to_string(frames) + (graph ? " -graph" : "") +
                                " >/dev/null 2>&1";
    return TimedCommand(command);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

#ifdef PEER2D_PATH
Run TimedPeerRun(int balls, int frames)
{
    const std::string environment =
        g_UserChoseVideoDriver ? "env SDL_VIDEODRIVER='" + g_UserVideoDriver + "' " : "env -u SDL_VIDEODRIVER ";
    const std::string command = environment + "'" PEER2D_PATH "' --demo --texture '" PEER2D_BALL "' --balls " +
                                std::to_string(balls) + " --frames " + std::to_string(frames) + " >/dev/null 2>&1";
    return TimedCommand(command);
}

// Ours and the peer's in turns, each as the difference of a short and a long
// run (so start-up drops out); a round's ratios come from its own pair.
void DemoVsPeer(benchmark::State& state)
{
    const int balls = static_cast<int>(state.range(0));
    std::vector<double> fpsRatios, cpuRatios, ourFps, peerFps, ourCpu, peerCpu;
    for (auto _ : state)
    {
        const Run ourShort = TimedRun(balls, kShortRun, true, false);
        const Run ourLong = TimedRun(balls, kLongRun, true, false);
        // The peer's frame count excludes its 20 warm-up frames, as ours
        // excludes start-up by the difference.
        const Run peerShort = TimedPeerRun(balls, kShortRun);
        const Run peerLong = TimedPeerRun(balls, kLongRun);
        if (ourShort.seconds < 0.0 || ourLong.seconds < 0.0)
            return state.SkipWithError("Vandra did not run in a window");
        if (peerShort.seconds < 0.0 || peerLong.seconds < 0.0)
            return state.SkipWithError("the peer's program did not run");
        const double frames = kLongRun - kShortRun;
        const double ours = ourLong.seconds - ourShort.seconds;
        const double peer = peerLong.seconds - peerShort.seconds;
        state.SetIterationTime(ours);
        const double oursCpu = (ourLong.cpuSeconds - ourShort.cpuSeconds) / frames;
        const double peersCpu = (peerLong.cpuSeconds - peerShort.cpuSeconds) / frames;
        ourFps.push_back(frames / ours);
        peerFps.push_back(frames / peer);
        ourCpu.push_back(oursCpu * 1000.0);
        peerCpu.push_back(peersCpu * 1000.0);
        fpsRatios.push_back(peer / ours);
        cpuRatios.push_back(peersCpu / oursCpu);
    }
    state.counters["fps"] = Median(ourFps);
    state.counters["peer_fps"] = Median(peerFps);
    state.counters["cpu_ms/frame"] = Median(ourCpu);
    state.counters["peer_cpu_ms"] = Median(peerCpu);
    state.counters["fps_ratio"] = Median(fpsRatios);
    state.counters["fps_ratio_min"] = *std::min_element(fpsRatios.begin(), fpsRatios.end());
    state.counters["fps_ratio_max"] = *std::max_element(fpsRatios.begin(), fpsRatios.end());
    state.counters["cpu_ratio"] = Median(cpuRatios);
    state.counters["cpu_ratio_min"] = *std::min_element(cpuRatios.begin(), cpuRatios.end());
    state.counters["cpu_ratio_max"] = *std::max_element(cpuRatios.begin(), cpuRatios.end());
}
#endif

void RawGLFloor(benchmark::State& state)
{
    zet_bench::RawGlQuads quads;
    if (quads.Error() != nullptr)
        return state.SkipWithError(quads.Error());
    for (int i = 0; i < 20; ++i)
        quads.Frame();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        quads.Frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_FloorFps = static_cast<double>(state.iterations()) / seconds;
    state.counters["fps"] = g_FloorFps;
    state.counters["quads"] = zet_bench::kDrawQuads;
}

void DemoFrames(benchmark::State& state, bool windowed, bool graph)
{
    const int balls = static_cast<int>(state.range(0));
    double frames = 0.0;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    double peakMiB = 0.0;
    for (auto _ : state)
    {
        const Run shortRun = TimedRun(balls, kShortRun, windowed, graph);
        const Run longRun = TimedRun(balls, kLongRun, windowed, graph);
        peakMiB = std::max(peakMiB, longRun.peakMiB);
        if (shortRun.seconds < 0.0 || longRun.seconds < 0.0)
            return state.SkipWithError("Vandra did not run");
        const double elapsed = longRun.seconds - shortRun.seconds;
        state.SetIterationTime(elapsed);
        frames += kLongRun - kShortRun;
        seconds += elapsed;
        cpuSeconds += longRun.cpuSeconds - shortRun.cpuSeconds;
    }
    const double fps = frames / seconds;
    state.counters["fps"] = fps;
    state.counters["ms/frame"] = seconds * 1000.0 / frames;
    state.counters["cpu_ms/frame"] = cpuSeconds * 1000.0 / frames;
    state.counters["balls"] = balls;
    state.counters["peak_MiB"] = peakMiB;
    if (!graph && balls == 500)
        (windowed ? g_WindowedPeakMiB : g_HeadlessPeakMiB) = peakMiB;
    if (windowed && g_HeadlessPeakMiB > 0.0 && peakMiB > 0.0)
        state.counters["headless_memory_ratio"] = g_HeadlessPeakMiB / peakMiB;
    if (g_FloorFps > 0.0)
        state.counters["of_floor"] = fps / g_FloorFps;
}

// The graph's share of the demo's frame: each round runs the program without
// and with the graph (each as a short and a long run), so a share compares
// neighbours on a machine whose load drifts.
void DemoGraph(benchmark::State& state)
{
    const int balls = static_cast<int>(state.range(0));
    const double frames = kLongRun - kShortRun;
    std::vector<double> shares, without, with;
    double peakMiB = 0.0;
    for (auto _ : state)
    {
        const Run offShort = TimedRun(balls, kShortRun, false, false);
        const Run offLong = TimedRun(balls, kLongRun, false, false);
        const Run onShort = TimedRun(balls, kShortRun, false, true);
        const Run onLong = TimedRun(balls, kLongRun, false, true);
        if (offShort.seconds < 0.0 || offLong.seconds < 0.0 || onShort.seconds < 0.0 || onLong.seconds < 0.0)
            return state.SkipWithError("Vandra did not run");
        state.SetIterationTime(onLong.seconds - onShort.seconds);
        peakMiB = std::max(peakMiB, onLong.peakMiB);
        const double off = (offLong.cpuSeconds - offShort.cpuSeconds) / frames;
        const double on = (onLong.cpuSeconds - onShort.cpuSeconds) / frames;
        without.push_back(off * 1000.0);
        with.push_back(on * 1000.0);
        shares.push_back((on - off) / off);
    }
    state.counters["cpu_ms/frame"] = Median(with);
    state.counters["cpu_ms/frame_without"] = Median(without);
    state.counters["graph_share"] = Median(shares);
    state.counters["graph_share_min"] = *std::min_element(shares.begin(), shares.end());
    state.counters["graph_share_max"] = *std::max_element(shares.begin(), shares.end());
    state.counters["peak_MiB"] = peakMiB;
}
} // namespace

int main(int argc, char** argv)
{
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver != nullptr)
        g_UserVideoDriver = driver, g_UserChoseVideoDriver = true;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The floor first: the demo's figures are given as a share of it.
    benchmark::RegisterBenchmark("RawGLFloor", RawGLFloor)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(2.0)
        ->UseRealTime();
    // 500: every ball of the field active and drawn; 100: the game's start.
    benchmark::RegisterBenchmark("Demo", DemoFrames, false, false)
        ->Arg(500)
        ->Arg(100)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0')
    {
        benchmark::RegisterBenchmark("DemoWindowed", DemoFrames, true, false)
            ->Arg(500)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
#ifdef PEER2D_PATH
        benchmark::RegisterBenchmark("DemoVsPeer", DemoVsPeer)
            ->Arg(500)
            ->Arg(100)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
#endif
    }
    benchmark::RegisterBenchmark("DemoGraph", DemoGraph)
        ->Arg(500)
        ->Arg(100)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

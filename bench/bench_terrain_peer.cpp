// The terrain against the peer engine's terrain scene node (peerterrain) on
// the same height map, in interleaved rounds, both drawn in a window at
// 1024 x 768 (the peer has no headless form), in two views:
//   whole:   the whole land in sight from an elevated eye;
//   down:    straight down from 1000 units over the middle of the land;
//   default: terrainview's own start, looking down ahead over the land
//            (a close view, where the cost is in the pixels).
// Ours runs as terrainview with detail by distance (its default) and with
// one level, the high one, for the whole land (--global, as before detail
// by distance). Each run reports frames per second from the end of its first
// frame and processor time per frame (all threads: on a machine shared with
// other work it says more than the frame rate); peak memory is the child's
// maximum resident set. terrainview's headless peak memory is measured too.
//
//   bench_terrain_peer [--rounds N] [--frames N] [--baseline TERRAINVIEW]
//
// --baseline runs another build of terrainview (an earlier one, say, laid
// out in a run tree of its own) by distance in the same interleaved rounds,
// so a change is measured against what it changed under the same load.
//
// Prints medians with the lowest and highest of the rounds, and the ratios
// of ours to the peer's (frames per second: above 1 is faster than the
// peer; memory: below 1 is less).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace
{

struct View
{
    const char* name;
    const char* eye;
    const char* look;
};
const View kViews[] = {
    {"whole", "4096,7000,-4000", "4096,0,3200"},
    {"down", "4096,1000,4096", "4096,0,4096.5"},
    {"default", "2000,1200,2000", "2800,0,2800"},
};

enum Program
{
    kByDistance,
    kOneLevel,
    kHeadless,
    kBaseline,
    kPeer,
    kPrograms
};
const char* const kProgramNames[kPrograms] = {"ours, detail by distance", "ours, one level (high)",
                                              "ours headless, by distance", "baseline, by distance",
                                              "peer (terrain scene node)"};
// The terrainview of --baseline; empty: none.
std::string g_baseline;

struct Run
{
    bool ok = false;
    double fps = 0.0;
    double cpuMs = 0.0;
    long long triangles = 0;
    double peakMb = 0.0;
};

// Runs a program; its standard output and peak resident memory.
bool Execute(const std::vector<std::string>& arguments, std::string& output, double& peakMb)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    char buffer[512];
    ssize_t got = 0;
    while (spawned == 0 && (got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(got));
    close(pipeFds[0]);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return true;
}

Run Measure(const View& view, int frames, Program program)
{
    std::vector<std::string> arguments;
    if (program == kPeer)
    {
        const std::string media = std::string(ZET_BIN_DIR) + "/Media/Terrain/";
        arguments = {PEERTERRAIN_PATH, media + "t0001.bmp", media + "Grass.png",   media + "Rock.png",
                     view.eye,         view.look,           std::to_string(frames)};
    }
    else
    {
        arguments = {program == kBaseline ? g_baseline : std::string(TERRAINVIEW_PATH),
                     "-width:1024",
                     "-height:768",
                     "-quitafterframe:" + std::to_string(frames),
                     "--eye",
                     view.eye,
                     "--look",
                     view.look};
        if (program == kOneLevel)
            arguments.emplace_back("--global");
        arguments.emplace_back(program == kHeadless ? "-headless" : "-windowed");
    }
    Run run;
    std::string output;
    if (!Execute(arguments, output, run.peakMb))
        return run;
    const std::size_t at = output.find(" frames, ");
    if (at == std::string::npos)
        return run;
    const std::size_t line = output.rfind('\n', at);
    const char* text = output.c_str() + (line == std::string::npos ? 0 : line + 1);
    long long count = 0;
    double renderMs = 0.0;
    if (program == kPeer)
        run.ok = std::sscanf(text, "peerterrain: %lld frames, %lf fps, %lld triangles per frame, %lf", &count,
                             &run.fps, &run.triangles, &run.cpuMs) == 4;
    else
        run.ok =
            std::sscanf(text,
                        "terrainview: %lld frames, %lf fps, %lld triangles per frame, %lf ms in Render per "
                        "frame, %lf",
                        &count, &run.fps, &run.triangles, &renderMs, &run.cpuMs) == 5;
    return run;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// "median (lowest-highest)".
std::string Spread(const std::vector<double>& values, const char* format)
{
    if (values.empty())
        return "-";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[160];
    const std::string f = std::string(format) + " (" + format + "-" + format + ")";
    std::snprintf(text, sizeof text, f.c_str(), Median(values), *low, *high);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 3;
    int frames = 30;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::max(3, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--baseline") == 0)
            g_baseline = argv[i + 1];
    }
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::fprintf(stderr,
                     "bench_terrain_peer: needs an X display (xvfb-run -a -s \"-screen 0 1280x1024x24\")\n");
        return 1;
    }
    constexpr int kViewCount = sizeof kViews / sizeof kViews[0];
    // [view][program]: the runs of every round, and the ratios to the peer
    // of each round's runs.
    std::vector<Run> runs[kViewCount][kPrograms];
    for (int round = 0; round < rounds; ++round)
        for (int v = 0; v < kViewCount; ++v)
            for (int p = 0; p < kPrograms; ++p)
            {
                if (p == kBaseline && g_baseline.empty())
                    continue;
                const Run run = Measure(kViews[v], frames, static_cast<Program>(p));
                std::fprintf(stderr, "round %d, %s, %s: %s %.2f fps, %.1f ms processor time per frame\n",
                             round + 1, kViews[v].name, kProgramNames[p], run.ok ? "" : "FAILED", run.fps,
                             run.cpuMs);
                runs[v][p].push_back(run);
            }
    std::printf("terrain against the peer, %d rounds of %d frames, 1024 x 768, medians (lowest-highest)\n",
                rounds, frames);
    for (int v = 0; v < kViewCount; ++v)
    {
        std::printf("view %s: eye %s, looking at %s\n", kViews[v].name, kViews[v].eye, kViews[v].look);
        for (int p = 0; p < kPrograms; ++p)
        {
            if (p == kBaseline && g_baseline.empty())
                continue;
            std::vector<double> fps, cpu, peak, fpsRatio, cpuRatio, peakRatio;
            long long triangles = 0;
            for (int r = 0; r < rounds; ++r)
            {
                const Run& run = runs[v][p][static_cast<std::size_t>(r)];
                const Run& peer = runs[v][kPeer][static_cast<std::size_t>(r)];
                if (!run.ok)
                    continue;
                fps.push_back(run.fps);
                cpu.push_back(run.cpuMs);
                peak.push_back(run.peakMb);
                triangles = run.triangles;
                if (peer.ok && p != kPeer)
                {
                    fpsRatio.push_back(run.fps / peer.fps);
                    cpuRatio.push_back(peer.cpuMs / run.cpuMs);
                    peakRatio.push_back(run.peakMb / peer.peakMb);
                }
            }
            std::printf("  %-27s %s fps, %s ms processor time per frame, %lld triangles, peak %s MB\n",
                        kProgramNames[p], Spread(fps, "%.2f").c_str(), Spread(cpu, "%.1f").c_str(), triangles,
                        Spread(peak, "%.0f").c_str());
            if (p != kPeer)
                std::printf("  %-27s ratio to the peer: fps %s, processor time per frame (peer / ours) %s, "
                            "peak memory %s\n",
                            "", Spread(fpsRatio, "%.2f").c_str(), Spread(cpuRatio, "%.2f").c_str(),
                            Spread(peakRatio, "%.2f").c_str());
        }
    }
    return 0;
}

#include "game/sweepcommand.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "game/game.h"
#include "game/measures/sweep.h"
#include "game/measures/sweepchart.h"
#include "gfx/include/zetgfxdevice.h"
#include "win32/headless.h"
#include "win32/userpath.h"

namespace
{
// The chart is drawn at the size of the game's back buffer.
constexpr int kChartWidth = 1024;
constexpr int kChartHeight = 768;

void ShowProgress(int done, int total, int balls, const SBroadPhaseMethod& method)
{
    // On a terminal one line is rewritten in place; into a file or pipe a
    // line per run keeps the log readable.
    if (isatty(STDERR_FILENO) != 0)
        std::fprintf(stderr, "\rSweep %3d/%d: %4d balls, %-15s", done + 1, total, balls, method.name);
    else
        std::fprintf(stderr, "Sweep %d/%d: %d balls, %s\n", done + 1, total, balls, method.name);
    std::fflush(stderr);
}
} // namespace

int RunSweepCommand(HINSTANCE instance, const SGameSwitches& switches, const std::filesystem::path& startFolder)
{
    const std::filesystem::path out = startFolder / switches.sweepOut;
    const std::string csvPath = out.string() + ".csv";
    const std::string pngPath = out.string() + ".png";
    const SSweepSettings& settings = switches.sweepSettings;
    // The chart is written through the engine's file calls: a name they
    // cannot spell is refused before the measuring starts, not after it.
    std::string chartPath, reason;
    if (!win32::EnginePathFromUser(pngPath, chartPath, reason))
    {
        std::fprintf(stderr, "Vandra: %s\n", reason.c_str());
        return 1;
    }

    const std::vector<SSweepRow> rows = RunSweep(settings, ShowProgress);
    if (isatty(STDERR_FILENO) != 0)
        std::fputc('\n', stderr);
    std::fputs(FormatSweepTable(settings, rows).c_str(), stdout);
    std::fflush(stdout);

    std::string error;
    if (!WriteSweepCsvFile(csvPath, settings, rows, error))
    {
        std::fprintf(stderr, "Vandra: cannot write %s\n", error.c_str());
        return 1;
    }
    std::printf("CSV written: %s\n", csvPath.c_str());
    std::fflush(stdout);

    // The chart is drawn by the graphics device, without a window on screen;
    // the devices load as for any run, so the run ends as any run does.
    win32::SetHeadless(true);
    CGame& game = CGame::Get();
    game.SetSwitches(switches);
    game.SetSweepChart(LayoutSweepChart(settings, rows, kChartWidth, kChartHeight), pngPath);
    game.InitDevices(instance);
    if (!game.InitWindow())
    {
        std::fprintf(stderr, "Vandra: the graphics device could not be started; no chart\n");
        return 1;
    }
    IZetGFXDevice* device = game.GetGFXDevice();
    device->MainLoop(nullptr);
    if (!game.WasSweepChartWritten())
        return 1;
    std::printf("Chart written: %s\n", pngPath.c_str());
    return 0;
}

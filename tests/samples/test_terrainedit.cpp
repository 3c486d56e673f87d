// terrainedit as a user runs it: a real window on a virtual X display, real
// clicks through xdotool. "Laden" opens the file dialog, which goes to drive
// C: (the run tree), into bin, Media and Terrain, and opens t0001.ss; the
// water slider is then dragged to its right end. The window is grabbed with
// xwd after loading and after the drag, and Escape makes the program print
// what the terrain was left at. A "Laden" of a file that is not there is
// told on the screen, and the panel stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/programrun.h"
#include "support/tempfolder.h"
#include "support/xwdimage.h"

namespace zet_test
{
namespace
{
namespace fs = std::filesystem;

// Where the dialog's controls are: the window is 1024 x 768, the dialog
// (560 x 450) centred above the 200 pixels of the panel.
constexpr int kDialogX = (1024 - 560) / 2;
constexpr int kDialogY = (768 - 200 - 450) / 2;
constexpr int kListTop = kDialogY + 97;
constexpr int kRowHeight = 16;
constexpr int kVisibleRows = 14;
// The water slider: panel at (50, 568), slider at (120, 115) in it, 80 wide,
// range 0 to 255.
constexpr int kSliderLeft = 50 + 120;
constexpr int kSliderY = 568 + 115 + 7;

// The row an entry has in one of the dialog's lists: the folder's
// sub-folders (or its files of an extension) sorted without regard to case,
// the sub-folders after "." and ".." except at a drive's root.
int Row(const fs::path& folder, const std::string& name, bool folders, bool driveRoot = false,
        const std::string& extension = std::string())
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string entryName = entry.path().filename().string();
        if (entryName[0] == '.')
            continue;
        if (folders ? entry.is_directory() : entry.is_regular_file() && entry.path().extension() == extension)
            names.push_back(entryName);
    }
    const auto fold = [](std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return fold(a) < fold(b); });
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end())
        return -1;
    return static_cast<int>(at - names.begin()) + (folders && !driveRoot ? 2 : 0);
}

std::string Click(int x, int y)
{
    return "xdotool mousemove --window \"$w\" " + std::to_string(x) + " " + std::to_string(y) +
           " click 1\nsleep 0.7\n";
}

std::string RowClick(int listX, int row)
{
    return Click(listX, kListTop + 13 + row * kRowHeight);
}

// Pixels of the terrain area (above the panel, below the status line) where
// blue clearly leads: water.
int CountWater(const XwdImage& image)
{
    int count = 0;
    for (std::uint32_t y = 40; y < 560; y += 2)
        for (std::uint32_t x = 0; x < image.Width(); x += 2)
        {
            const std::uint32_t p = image.At(x, y);
            const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            count += b > r + 40 && b > g + 20 ? 1 : 0;
        }
    return count;
}

TEST(TerrainEditSample, LoadsTheDefaultTerrainThroughTheDialogAndTheWaterSliderFloodsIt)
{
    if (std::system("command -v xvfb-run xdotool xwd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xvfb-run, xdotool and xwd";
    const fs::path program = TERRAINEDIT_PATH;
    const fs::path bin = program.parent_path();
    RunTreeLock lock(bin);
    ASSERT_TRUE(lock.Held());
    // The folders the program makes as it runs are made now, so the lists
    // hold the same rows when the clicks come.
    fs::create_directories(bin / "logs");
    fs::create_directories(bin / "Screenshots");
    const int binRow = Row(bin.parent_path(), "bin", true, true);
    const int mediaRow = Row(bin, "Media", true);
    const int terrainRow = Row(bin / "Media", "Terrain", true);
    const int scriptRow = Row(bin / "Media" / "Terrain", "t0001.ss", false, false, ".ss");
    for (int row : {binRow, mediaRow, terrainRow, scriptRow})
        ASSERT_TRUE(row >= 0 && row < kVisibleRows) << "a folder out of the list's view";

    TempFolder folder;
    const int folderList = kDialogX + 54 + 40;
    const int fileList = kDialogX + 226 + 60;
    const int thumb = kSliderLeft + 80 * 80 / 255;
    // The engine log says when a terrain has been loaded: once at the start,
    // once more after the dialog's file was opened. Loading takes seconds
    // on a busy machine, and the slider only shows the terrain's level after.
    const std::string log = (bin / "logs" / "Zet-Engine.log").string();
    const auto waitForLoads = [&](int count) {
        return "n=0; while [ \"$(grep -c '^Data loaded' '" + log + "' 2>/dev/null)\" -lt " + std::to_string(count) +
               " ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\nsleep 1\n";
    };
    std::string script = "\"$1\" -constantframetime:0.02 -quitafterframe:1000000 >out.txt 2>&1 &\n"
                         "pid=$!\n"
                         "w=$(xdotool search --sync --name 'Zet-Engine: terrainedit' | head -1)\n";
    script += waitForLoads(1);
    script += Click(50 + 30 + 30, 568 + 30 + 15);                  // "Laden"
    script += Click(kDialogX + 176 + 100, kDialogY + 58 + 15);     // the drive box
    script += Click(kDialogX + 176 + 60, kDialogY + 58 + 30 + 13); // its first drive, C:
    script += RowClick(folderList, binRow);
    script += RowClick(folderList, mediaRow);
    script += RowClick(folderList, terrainRow);
    script += RowClick(fileList, scriptRow);
    script += Click(kDialogX + 351 + 65, kDialogY + 349 + 12); // "Öffnen"
    script += waitForLoads(2) + "xwd -silent -id \"$w\" > loaded.xwd\n";
    script += "xdotool mousemove --window \"$w\" " + std::to_string(thumb) + " " + std::to_string(kSliderY) +
              " mousedown 1 mousemove --window \"$w\" " + std::to_string(kSliderLeft + 40) + " " +
              std::to_string(kSliderY) + " mousemove --window \"$w\" " + std::to_string(kSliderLeft + 84) +
              " " + std::to_string(kSliderY) + " mouseup 1\n";
    script += "sleep 2\nxwd -silent -id \"$w\" > flooded.xwd\n"
              "xdotool key --window \"$w\" Escape\n"
              "wait $pid\n"
              "exit 0\n";
    std::ofstream("clicks.sh") << script;

    const SProgramRun run = RunProgram(
        "timeout", "120 xvfb-run -a -s '-screen 0 1280x1024x24' sh clicks.sh '" + program.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream outFile("out.txt");
    const std::string out((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(
        out.find(
            "terrainedit: terrain Media/Terrain/t0001, stretch 2.0, height scale 1.2, water level 255.0"),
        std::string::npos)
        << out;

    XwdImage loaded, flooded;
    ASSERT_TRUE(loaded.Load("loaded.xwd")) << loaded.Error();
    ASSERT_TRUE(flooded.Load("flooded.xwd")) << flooded.Error();
    ASSERT_EQ(loaded.Width(), 1024u);
    ASSERT_EQ(flooded.Height(), 768u);
    // At the script's level 80 the lakes cover a part of the view; at 255
    // the water covers it (its lighter crests aside).
    const int total = (520 / 2) * (1024 / 2);
    const int before = CountWater(loaded), after = CountWater(flooded);
    EXPECT_LT(before, total * 6 / 10);
    EXPECT_GT(after, total * 3 / 4);
    EXPECT_GT(after, before + total / 5) << before << " water pixels before";
}

// Failure-coloured text (red leading green by far) on the message line
// under the status line.
int FailurePixels(const XwdImage& image)
{
    int count = 0;
    for (std::uint32_t y = 18; y < 36; ++y)
        for (std::uint32_t x = 0; x < 700; ++x)
        {
            const std::uint32_t p = image.At(x, y);
            count += (p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) < 140 ? 1 : 0;
        }
    return count;
}

// Pixels of the panel's sliders, their labels and the texture previews that
// differ (the clicked button keeps the focus, and shows it).
int PanelChanges(const XwdImage& a, const XwdImage& b)
{
    int count = 0;
    for (std::uint32_t y = 568 + 20; y < 568 + 170; ++y)
        for (std::uint32_t x = 50 + 110; x < 50 + 410; ++x)
            count += a.At(x, y) != b.At(x, y) ? 1 : 0;
    return count;
}

TEST(TerrainEditSample, AFailedLoadIsToldOnScreenAndThePanelStays)
{
    if (std::system("command -v xvfb-run xdotool xwd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xvfb-run, xdotool and xwd";
    const fs::path program = TERRAINEDIT_PATH;
    const fs::path bin = program.parent_path();
    RunTreeLock lock(bin);
    ASSERT_TRUE(lock.Held());
    TempFolder folder;
    const std::string log = (bin / "logs" / "Zet-Engine.log").string();
    std::string script = "\"$1\" -constantframetime:0.02 -quitafterframe:1000000 >out.txt 2>&1 &\n"
                         "pid=$!\n"
                         "w=$(xdotool search --sync --name 'Zet-Engine: terrainedit' | head -1)\n"
                         "n=0; while [ \"$(grep -c '^Data loaded' '" +
                         log +
                         "' 2>/dev/null)\" -lt 1 ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\n"
                         "sleep 2\nxdotool key --window \"$w\" Pause\nsleep 1\n"
                         "xwd -silent -id \"$w\" > before.xwd\n";
    script += Click(50 + 30 + 30, 568 + 30 + 15);              // "Laden"
    script += Click(kDialogX + 54 + 100, kDialogY + 358 + 17); // the file-name box
    script += "xdotool type --window \"$w\" nothere.ss\nsleep 0.5\n";
    script += Click(kDialogX + 351 + 65, kDialogY + 349 + 12); // "Öffnen"
    script += "sleep 2\nxwd -silent -id \"$w\" > failed.xwd\n"
              "kill $pid\nwait $pid\nexit 0\n";
    std::ofstream("failed.sh") << script;
    const SProgramRun run = RunProgram(
        "timeout", "120 xvfb-run -a -s '-screen 0 1280x1024x24' sh failed.sh '" + program.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    XwdImage before, failed;
    ASSERT_TRUE(before.Load("before.xwd")) << before.Error();
    ASSERT_TRUE(failed.Load("failed.xwd")) << failed.Error();
    EXPECT_EQ(FailurePixels(before), 0);
    EXPECT_GT(FailurePixels(failed), 40) << "the failed load is not shown";
    EXPECT_LT(PanelChanges(before, failed), 50) << "the panel changed";
}

} // namespace
} // namespace zet_test

// The game program end to end: Vandra runs headless from a foreign current
// folder for a fixed number of constant-length frames, and its screenshot and
// logs are checked against what the simulation, recomputed here with the
// same code and random sequence, says they must show.
//
// Vandra makes its own folder current, so its screenshots and logs land in
// the run tree; runs of this suite take a lock there so they never overlap.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stb/stb_image.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/balls/ballfield.h"
#include "game/measures/sweep.h"
#include "game/measures/sweepchart.h"
#include "support/programrun.h"
#include "support/smalldisk.h"
#include "support/runtree.h"
#include "support/tempfolder.h"
#include "win32/crt.h"

namespace
{
namespace fs = std::filesystem;

const fs::path kVandra = VANDRA_PATH;
constexpr float kFrameTime = 0.016f;
constexpr int kFrames = 60;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

using SRun = zet_test::SProgramRun;
using zet_test::ScreenshotIn;

// Runs Vandra with args from the current folder, standard error left out of
// the output unless withErrors keeps it there; a run that fails shows it
// anyway, so a sanitizer's report reaches the test log. A run that does not
// end by itself is stopped after two minutes and fails.
SRun RunVandra(const std::string& args, bool withErrors = false, const fs::path& program = kVandra)
{
    static int runs = 0;
    const fs::path errors =
        fs::temp_directory_path() / ("vandra-run-" + std::to_string(getpid()) + "-" + std::to_string(++runs) + ".err");
    SRun run = zet_test::RunCommand("env -u ZET_MSGBOX_ANSWER timeout -k 10 120 '" + program.string() + "' " + args +
                                    (withErrors ? " 2>&1" : " 2>'" + errors.string() + "'"));
    if (run.exitCode != 0 && !withErrors)
        run.output += "\n-- standard error --\n" + zet_test::ReadFile(errors);
    std::error_code ignored;
    fs::remove(errors, ignored);
    return run;
}

struct SPicture
{
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};

    const unsigned char* At(int x, int y) const { return pixels.get() + (y * width + x) * 4; }
    bool IsGrey(int x, int y) const
    {
        const unsigned char* p = At(x, y);
        return std::abs(p[0] - 217) <= 2 && std::abs(p[1] - 217) <= 2 && std::abs(p[2] - 217) <= 2;
    }
    // The ball sprite is blue; nothing else in the frame is.
    bool IsBall(int x, int y) const
    {
        const unsigned char* p = At(x, y);
        return p[2] > p[0] + 60 && p[2] > p[1] + 40;
    }
    bool IsDark(int x, int y) const
    {
        const unsigned char* p = At(x, y);
        return std::max({p[0], p[1], p[2]}) < 100;
    }
};

SPicture Load(const fs::path& path)
{
    SPicture picture;
    int channels = 0;
    picture.pixels.reset(stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4));
    return picture;
}

struct SBallSpot
{
    float x, y;
};

// The sprites the game queued in frame lastFrame: the frame's ball positions
// right after each ball's own collision response. The game draws 30 values
// for its flock before the balls draw theirs.
std::vector<SBallSpot> SimulatedSprites(int lastFrame)
{
    crt::srand(1);
    for (int i = 0; i < 30; ++i)
        crt::rand();
    CBallField field;
    EXPECT_EQ(field.CreateBalls(100), S_OK);
    std::vector<SBallSpot> spots;
    for (int frame = 1; frame <= lastFrame; ++frame)
    {
        int collisions = 0;
        field.MoveBalls(kFrameTime, collisions);
        spots.clear();
        field.CollisionFrame(
            collisions,
            [](const CBall_Object& ball, void* list) {
                static_cast<std::vector<SBallSpot>*>(list)->push_back({ball.m_fX, ball.m_fY});
            },
            &spots);
    }
    return spots;
}

class VandraRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kVandra)) << kVandra;
        m_Bin = kVandra.parent_path();
        m_Lock = open((m_Bin / ".vandra-test.lock").c_str(), O_CREAT | O_RDWR, 0644);
        ASSERT_GE(m_Lock, 0);
        ASSERT_EQ(flock(m_Lock, LOCK_EX), 0);
    }
    void TearDown() override
    {
        if (m_Lock >= 0)
            close(m_Lock);
    }

    fs::path m_Bin;
    int m_Lock = -1;
    zet_test::TempFolder m_Elsewhere; // the current folder Vandra is started from
};
} // namespace

TEST_F(VandraRun, ScreenshotShowsTheSimulatedFieldAndTheStatistics)
{
    std::error_code ignored;
    fs::remove(m_Bin / "Zet-Engine_Log.html", ignored);
    fs::remove(m_Bin / "logs" / "Zet-Engine.log", ignored);

    const std::string frames = std::to_string(kFrames);
    const SRun run = RunVandra("-headless -constantframetime:0.016 -quitafterframe:" + frames +
                               " -screenshotafterframe:" + frames);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const fs::path screenshot = ScreenshotIn(run.output);
    ASSERT_FALSE(screenshot.empty()) << run.output;
    EXPECT_EQ(screenshot.parent_path(), fs::canonical(m_Bin / "Screenshots"));
    const SPicture picture = Load(screenshot);
    ASSERT_NE(picture.pixels, nullptr) << screenshot;
    fs::remove(screenshot, ignored); // the run tree keeps only the user's pictures
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);

    // The clear colour 0.85 grey fills everything the field and text leave.
    EXPECT_TRUE(picture.IsGrey(kWidth - 3, kHeight - 3));
    int grey = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            grey += picture.IsGrey(x, y) ? 1 : 0;
    EXPECT_GT(grey, kWidth * kHeight * 8 / 10);

    // Text and sprites queued in a frame are drawn by the next one: the
    // screenshot after frame N shows the balls of frame N - 1.
    const std::vector<SBallSpot> spots = SimulatedSprites(kFrames - 1);
    ASSERT_EQ(spots.size(), 100u);
    for (const SBallSpot& spot : spots)
    {
        const int cx = static_cast<int>(spot.x) + 6;
        const int cy = static_cast<int>(spot.y) + 6;
        int blue = 0;
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x)
                blue += picture.IsBall(x, y) ? 1 : 0;
        EXPECT_GE(blue, 6) << "no ball sprite around (" << spot.x << ", " << spot.y << ")";
    }
    // ... and nowhere else but in the panel's marks (the ticked radio button
    // and check box), which are blue too.
    EXPECT_TRUE(picture.IsBall(20, 40)) << "the dot of the clustering radio button";
    EXPECT_TRUE(picture.IsBall(711, 21)) << "the tick of \"B\u00E4lle sichtbar\"";
    int strayBlue = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const bool inPanel = (x >= 10 && x < 30 && y >= 10 && y < 50) || (x >= 700 && x < 720 && y >= 10 && y < 30);
            if (!picture.IsBall(x, y) || inPanel)
                continue;
            const bool inSomeBall =
                std::any_of(spots.begin(), spots.end(),
                            [x, y](const SBallSpot& s)
                            { return x >= s.x - 1 && x <= s.x + 13 && y >= s.y - 1 && y <= s.y + 13; });
            strayBlue += inSomeBall ? 0 : 1;
        }
    EXPECT_EQ(strayBlue, 0);

    // Eight statistics lines in black, 20 pixels apart from y 60.
    for (int line = 0; line < 8; ++line)
    {
        int dark = 0;
        for (int y = 60 + line * 20; y < 80 + line * 20 && y <= 210; ++y)
            for (int x = 10; x <= 300; ++x)
                dark += picture.IsDark(x, y) ? 1 : 0;
        EXPECT_GT(dark, 30) << "statistics line " << line;
    }

    // The logs of the graphics library, in the program's folder.
    const std::string eventLog = zet_test::ReadFile(m_Bin / "Zet-Engine_Log.html");
    const std::size_t firstItem = eventLog.find("<li>");
    ASSERT_NE(firstItem, std::string::npos) << eventLog;
    EXPECT_NE(
        eventLog.substr(firstItem, eventLog.find("</li>", firstItem) - firstItem).find("Zet-Engine Log-File"),
        std::string::npos)
        << eventLog;
    const std::string textLog = zet_test::ReadFile(m_Bin / "logs" / "Zet-Engine.log");
    EXPECT_NE(textLog.find("GFXDevice created"), std::string::npos) << textLog;
}

// A frame count the framework refuses leaves the run as long as none.
TEST_F(VandraRun, HeadlessWithoutAFrameCountShowsAFewSecondsAndSaysWhereThePictureIs)
{
    for (const char* args : {"-headless -balls:500", "-headless -balls:500 -quitafterframe:abc"})
    {
        SCOPED_TRACE(args);
        const SRun run = RunVandra(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(" seconds ("), std::string::npos) << run.output;
        const fs::path screenshot = ScreenshotIn(run.output);
        ASSERT_FALSE(screenshot.empty()) << run.output;
        const SPicture picture = Load(screenshot);
        ASSERT_NE(picture.pixels, nullptr) << screenshot;
        std::error_code ignored;
        fs::remove(screenshot, ignored);
        int blue = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                blue += picture.IsBall(x, y) ? 1 : 0;
        // 500 balls of about 100 blue pixels each, some overlapping.
        EXPECT_GT(blue, 500 * 60);
    }
}

// A ball picture that once crashed the picture decoder (a 16-bit PNM header
// under a PNG name): the game runs on and its log names the file.
TEST_F(VandraRun, ADamagedBallPictureIsLoggedAndTheRunGoesOn)
{
    const fs::path bin = zet_test::CopyRunTree(m_Bin, m_Elsewhere.Path() / "run");
    {
        std::ofstream damaged(bin.parent_path() / "media" / "Grid.png", std::ios::binary | std::ios::trunc);
        damaged << "P6\n16384 16384\n65535\n";
    }
    const SRun run = RunVandra("-headless -constantframetime:0.016 -quitafterframe:20", false, bin / "Vandra");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string textLog = zet_test::ReadFile(bin / "logs" / "Zet-Engine.log");
    const std::size_t named = textLog.find("Grid.png");
    ASSERT_NE(named, std::string::npos) << textLog;
    EXPECT_NE(textLog.find("D3DXERR_INVALIDDATA", named), std::string::npos) << textLog;
}

TEST_F(VandraRun, StartsWithTheUnitLibraryAndReportsNothingAboutIt)
{
    // A run tree of its own: other runs side by side rewrite the logs next to
    // the shared program.
    const fs::path bin = zet_test::CopyRunTree(m_Bin, m_Elsewhere.Path() / "run");
    const SRun run = RunVandra("-headless -quitafterframe:3", true, bin / "Vandra");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("KxDev"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("UnitManager"), std::string::npos) << run.output;
    // The library ran: its log lies next to the program.
    const std::string unitLog = zet_test::ReadFile(bin / "KxDev_DLL.html");
    EXPECT_NE(unitLog.find("CUnitManager class created"), std::string::npos) << unitLog;
}

namespace
{
std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::vector<SSweepRow> ReadSweepCsv(const std::string& csv)
{
    std::vector<SSweepRow> rows;
    std::vector<std::string> lines = SplitText(csv, '\n');
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        const std::vector<std::string> cells = SplitText(lines[i], ',');
        if (cells.size() != 11)
            continue;
        SSweepRow row;
        row.balls = std::stoi(cells[0]);
        row.method = FindBroadPhaseMethod(cells[1]);
        row.frames = std::stoi(cells[2]);
        row.medianMicroseconds = std::stod(cells[7]);
        rows.push_back(row);
    }
    return rows;
}
} // namespace

// A small sweep end to end: the table on standard output, the CSV and the
// chart where the user asked (seen from the folder they started in), and in
// the chart each series where its numbers put it.
TEST_F(VandraRun, SweepWritesTheCsvAndAChartOfEverySeries)
{
    fs::create_directory("out");
    const SRun run = RunVandra("--sweep=out/results --frames=20 --counts=10,500,70");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("sort and sweep"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("uniform grid"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  500 | "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Chart written: "), std::string::npos) << run.output;

    const std::string csv = zet_test::ReadFile(m_Elsewhere.Path() / "out" / "results.csv");
    ASSERT_EQ(csv.rfind("balls,method,frames,", 0), 0u) << csv;
    SSweepSettings settings;
    settings.firstCount = 10;
    settings.countStep = 70;
    settings.frames = 20;
    const std::vector<SSweepRow> rows = ReadSweepCsv(csv);
    ASSERT_EQ(rows.size(), 8u * BroadPhaseMethods().size()) << csv;
    EXPECT_EQ(rows.back().balls, 500);
    // Only the chart is left beside the CSV: the screenshot's own name is gone.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_Elsewhere.Path() / "out"))
        ++files;
    EXPECT_EQ(files, 2);

    const SPicture picture = Load(m_Elsewhere.Path() / "out" / "results.png");
    ASSERT_NE(picture.pixels, nullptr);
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    const SSweepChart chart = LayoutSweepChart(settings, rows, kWidth, kHeight);
    ASSERT_EQ(chart.series.size(), BroadPhaseMethods().size());
    // White paper, black axes.
    EXPECT_GT(picture.At(kWidth - 5, 5)[0], 240);
    EXPECT_TRUE(picture.IsDark(chart.left, (chart.top + chart.bottom) / 2));
    EXPECT_TRUE(picture.IsDark((chart.left + chart.right) / 2, chart.bottom));

    // Each series has its swatch in the legend, in the plot's top left
    // corner, one under the other.
    for (std::size_t k = 0; k < chart.series.size(); ++k)
    {
        const SMethodColour colour = chart.series[k].method->colour;
        const unsigned char* p = picture.At(chart.left + 27, chart.top + 17 + 22 * static_cast<int>(k));
        EXPECT_LT(std::abs(p[0] - static_cast<int>(colour.red * 255)) + std::abs(p[1] - static_cast<int>(colour.green * 255)) +
                      std::abs(p[2] - static_cast<int>(colour.blue * 255)),
                  60)
            << chart.series[k].method->name;
    }
    for (const SChartSeries& series : chart.series)
    {
        ASSERT_NE(series.method, nullptr);
        const SMethodColour colour = series.method->colour;
        const int want[3] = {static_cast<int>(colour.red * 255), static_cast<int>(colour.green * 255),
                             static_cast<int>(colour.blue * 255)};
        int probes = 0;
        for (std::size_t i = 2; i < series.points.size(); i += 2)
        {
            // The middle of each segment, unless another series passes close by.
            const int x = (series.points[i - 2] + series.points[i]) / 2;
            const int y = (series.points[i - 1] + series.points[i + 1]) / 2;
            bool crowded = false;
            for (const SChartSeries& other : chart.series)
                if (&other != &series &&
                    std::abs((other.points[i - 1] + other.points[i + 1]) / 2 - y) < 8)
                    crowded = true;
            if (crowded)
                continue;
            ++probes;
            bool found = false;
            for (int dy = -3; dy <= 3 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                {
                    const unsigned char* p = picture.At(x + dx, y + dy);
                    found = std::abs(p[0] - want[0]) < 40 && std::abs(p[1] - want[1]) < 40 &&
                            std::abs(p[2] - want[2]) < 40;
                }
            EXPECT_TRUE(found) << series.method->name << " not at (" << x << ", " << y << ")";
        }
        // The fast methods run close together near the axis; brute force
        // stands apart from them at the larger counts. How far apart at the
        // smaller ones depends on the machine's load while it measures, so
        // only some of its segments are asked to be clear of the others.
        if (series.method == FindBroadPhaseMethod("brute_force"))
        {
            EXPECT_GE(probes, 3);
        }
    }
}

TEST_F(VandraRun, ASweepThatCannotWriteItsResultsSaysSoAndFails)
{
    const SRun run = RunVandra("--sweep=no/such/folder/results --frames=1 --counts=10,20,10", true);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
}

// The sweep's table over an earlier one: a name that is a link is replaced,
// not written through, and on a full disk the earlier table stays whole and
// the run says so and fails.
TEST_F(VandraRun, SweepTableNeverWritesThroughALinkNorLosesTheEarlierTable)
{
    const std::string sweep = " --frames=2 --counts=10,10,10";
    fs::create_directory("out");
    std::ofstream("outside.csv") << "precious";
    fs::create_symlink("../outside.csv", "out/linked.csv");
    const SRun linked = RunVandra("--sweep=out/linked" + sweep);
    ASSERT_EQ(linked.exitCode, 0) << linked.output;
    EXPECT_EQ(zet_test::ReadFile("outside.csv"), "precious");
    EXPECT_FALSE(fs::is_symlink("out/linked.csv"));
    EXPECT_EQ(zet_test::ReadFile("out/linked.csv").rfind("balls,method,", 0), 0u);

    zet_test::SmallDisk disk(m_Elsewhere.Path() / "full");
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    std::ofstream("full/results.csv") << "the earlier table";
    {
        // Whatever is left of the disk is taken.
        std::ofstream filler("full/filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }
    const SRun full = RunVandra("--sweep=full/results" + sweep);
    EXPECT_EQ(full.exitCode, 1) << full.output;
    EXPECT_NE(full.output.find("cannot write"), std::string::npos) << full.output;
    EXPECT_NE(full.output.find("No space left on device"), std::string::npos) << full.output;
    EXPECT_EQ(zet_test::ReadFile("full/results.csv"), "the earlier table");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("full"))
        ++files;
    EXPECT_EQ(files, 2) << "no partial file is left";
}

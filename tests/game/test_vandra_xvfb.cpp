// Vandra end to end in a real X window on Xvfb, driven with real X input
// (xdotool) and read from screen grabs (xwd): the panel's check box, slider
// and radio buttons change what is drawn, keypad 0 shows the settings
// dialog, and its OK gives the window a new size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dxut/gui/skin.h"
#include "game/measures/framegraph.h"
#include "support/tempfolder.h"
#include "support/xwdimage.h"

namespace
{
using zet_test::XwdImage;

bool Have(const char* program)
{
    const std::string command = std::string("command -v ") + program + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool Near(std::uint32_t actual, std::uint32_t expected, int tolerance = 12)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

// Pixels of the blue balls in the field below the text lines.
int BallPixels(const XwdImage& image, std::uint32_t width = 1024, std::uint32_t height = 768, std::uint32_t left = 0)
{
    int count = 0;
    for (std::uint32_t y = 230; y < height; ++y)
        for (std::uint32_t x = left; x < width; ++x)
        {
            const std::uint32_t c = image.At(x, y);
            const int r = static_cast<int>(c >> 16 & 0xFF), g = static_cast<int>(c >> 8 & 0xFF),
                      b = static_cast<int>(c & 0xFF);
            if (b >= 140 && r < 110 && b > g + 50)
                ++count;
        }
    return count;
}

bool RegionsDiffer(const XwdImage& a, const XwdImage& b, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                   std::uint32_t y1)
{
    for (std::uint32_t y = y0; y < y1; ++y)
        for (std::uint32_t x = x0; x < x1; ++x)
            if (a.At(x, y) != b.At(x, y))
                return true;
    return false;
}

// Runs a script that drives Vandra on a virtual X display, in a folder of
// its own, and leaves its screen grabs there.
class VandraOnXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Have("xvfb-run"))
            GTEST_SKIP() << "xvfb-run is not installed (package xvfb; tools/install-deps.sh installs it)";
        if (!Have("xdotool"))
            GTEST_SKIP() << "xdotool is not installed (tools/install-deps.sh installs it)";
        ASSERT_TRUE(Have("xwd")) << "xwd is missing (package x11-apps; tools/install-deps.sh installs it)";
    }

    // Runs script with Vandra and the folder; false (and the logs in the
    // failure) when it fails or outlasts seconds.
    ::testing::AssertionResult RunScript(const char* script, int seconds)
    {
        const std::string command = "timeout " + std::to_string(seconds) +
                                    " xvfb-run -a -s '-screen 0 1280x1024x24' bash '" + script + "' '" +
                                    VANDRA_PATH + "' '" + m_out + "' > xvfb.log 2>&1";
        if (std::system(command.c_str()) == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << zet_test::ReadFile("xvfb.log") << zet_test::ReadFile("vandra.log");
    }

    zet_test::TempFolder m_folder;
    const std::string m_out = std::filesystem::current_path().string();
};

TEST_F(VandraOnXvfb, ThePanelAndTheSettingsDialogAnswerRealInput)
{
    const std::string& out = m_out;
    ASSERT_TRUE(RunScript(VANDRA_XVFB_SCRIPT, 180));

    XwdImage start, unticked, slider, bruteForce, settings, resized;
    for (auto [image, name] : {std::pair{&start, "start"}, std::pair{&unticked, "unticked"},
                               std::pair{&slider, "slider"}, std::pair{&bruteForce, "bruteforce"},
                               std::pair{&settings, "settings"}, std::pair{&resized, "resized"}})
        ASSERT_TRUE(image->Load(out + "/" + name + ".xwd")) << name << ": " << image->Error();

    // 100 balls at first; none once "Bälle sichtbar" is unticked.
    const int startBalls = BallPixels(start);
    EXPECT_GT(startBalls, 1000);
    EXPECT_LT(BallPixels(unticked), 10);
    // The slider dragged to its right end: 500 balls, visible again.
    EXPECT_GT(BallPixels(slider), 3 * startBalls);
    // Brute force chosen: its radio button holds the dot, the other is empty,
    // and the statistics lines show the new pass.
    EXPECT_TRUE(Near(bruteForce.At(20, 20), dxut_skin::kMark, 30)) << std::hex << bruteForce.At(20, 20);
    EXPECT_FALSE(Near(bruteForce.At(20, 40), dxut_skin::kMark, 30)) << std::hex << bruteForce.At(20, 40);
    EXPECT_TRUE(RegionsDiffer(slider, bruteForce, 0, 60, 420, 220));

    // Keypad 0: the settings dialog alone, over its clear colour, with its caption band.
    EXPECT_TRUE(Near(settings.At(900, 700), 0x003F3F, 2)) << std::hex << settings.At(900, 700);
    EXPECT_TRUE(Near(settings.At(600, 290), 0x283C64, 8)) << std::hex << settings.At(600, 290);
    EXPECT_EQ(BallPixels(settings, 320), 0) << "left of the dialog";
    EXPECT_EQ(BallPixels(settings, 1024, 768, 700), 0) << "right of the dialog";

    // OK with the size one up the list: the window is 800 x 600 and the game
    // runs in it again, panel and all.
    const std::string geometry = zet_test::ReadFile("geometry");
    EXPECT_NE(geometry.find("Geometry: 800x600"), std::string::npos) << geometry;
    EXPECT_GT(BallPixels(resized, 800, 600), 1000);
    EXPECT_TRUE(Near(resized.At(703, 13), dxut_skin::kBoxFace)) << std::hex << resized.At(703, 13);
    EXPECT_FALSE(Near(resized.At(400, 500), 0x003F3F, 2));
}

// Pixels of the graph's dark grey pair-test series inside its box; nothing
// else in the game's frame has that colour.
int SeriesGreyPixels(const XwdImage& image, const CFrameGraph::SBox& box)
{
    int count = 0;
    for (int y = box.top + 1; y < box.top + box.height - 1; ++y)
        for (int x = box.left + 1; x < box.left + box.width - 1; ++x)
        {
            const std::uint32_t c = image.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            const int r = static_cast<int>(c >> 16 & 0xFF), g = static_cast<int>(c >> 8 & 0xFF),
                      b = static_cast<int>(c & 0xFF);
            if (std::abs(r - 89) < 15 && std::abs(g - 89) < 15 && std::abs(b - 89) < 15)
                ++count;
        }
    return count;
}

// Pixels of a method's colour inside the graph's box: its time series.
int MethodPixels(const XwdImage& image, const CFrameGraph::SBox& box, const SBroadPhaseMethod& method)
{
    const int want[3] = {static_cast<int>(method.colour.red * 255), static_cast<int>(method.colour.green * 255),
                         static_cast<int>(method.colour.blue * 255)};
    int count = 0;
    for (int y = box.top + 1; y < box.top + box.height - 1; ++y)
        for (int x = box.left + 1; x < box.left + box.width - 1; ++x)
        {
            const std::uint32_t c = image.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            if (std::abs(static_cast<int>(c >> 16 & 0xFF) - want[0]) < 20 &&
                std::abs(static_cast<int>(c >> 8 & 0xFF) - want[1]) < 20 &&
                std::abs(static_cast<int>(c & 0xFF) - want[2]) < 20)
                ++count;
        }
    return count;
}

// Dark pixels along the graph's top edge: its frame.
int FramePixels(const XwdImage& image, const CFrameGraph::SBox& box)
{
    int count = 0;
    for (int x = box.left; x < box.left + box.width; ++x)
        count += (image.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(box.top)) & 0xFFFFFF) < 0x303030
                     ? 1
                     : 0;
    return count;
}

TEST_F(VandraOnXvfb, TheGKeyShowsTheLiveGraphAndMSwitchesTheMethod)
{
    const std::string& out = m_out;
    ASSERT_TRUE(RunScript(VANDRA_GRAPH_XVFB_SCRIPT, 120));

    XwdImage hidden, shown, nextMethod, hiddenAgain;
    for (auto [image, name] : {std::pair{&hidden, "hidden"}, std::pair{&shown, "shown"},
                               std::pair{&nextMethod, "nextmethod"}, std::pair{&hiddenAgain, "hiddenagain"}})
        ASSERT_TRUE(image->Load(out + "/" + name + ".xwd")) << name << ": " << image->Error();

    const CFrameGraph::SBox box = CFrameGraph::Place(1024, 768);
    EXPECT_LT(FramePixels(hidden, box), box.width / 10);
    EXPECT_GT(FramePixels(shown, box), box.width * 9 / 10);
    EXPECT_LT(FramePixels(hiddenAgain, box), box.width / 10);
    // The pair tests, a bar two pixels wide per frame.
    EXPECT_EQ(SeriesGreyPixels(hidden, box), 0);
    EXPECT_GT(SeriesGreyPixels(shown, box), 2 * 250);
    EXPECT_EQ(SeriesGreyPixels(hiddenAgain, box), 0);
    // Its labels above it, from the frame after the press on.
    EXPECT_TRUE(RegionsDiffer(hidden, shown, static_cast<std::uint32_t>(box.left), static_cast<std::uint32_t>(box.top - 18),
                              static_cast<std::uint32_t>(box.left + 200), static_cast<std::uint32_t>(box.top - 2)));

    // M moves on from clustering to the next method of the table: the time
    // series takes that method's colour, and neither of the panel's two
    // radio buttons stays checked.
    const SBroadPhaseMethod& clustering = DefaultBroadPhaseMethod();
    const SBroadPhaseMethod& next = NextDrivingMethod(clustering);
    EXPECT_GT(MethodPixels(shown, box, clustering), 100);
    EXPECT_EQ(MethodPixels(shown, box, next), 0);
    EXPECT_GT(MethodPixels(nextMethod, box, next), 100);
    EXPECT_EQ(MethodPixels(nextMethod, box, clustering), 0);
    EXPECT_TRUE(Near(shown.At(20, 40), dxut_skin::kMark, 30)) << std::hex << shown.At(20, 40);
    EXPECT_FALSE(Near(nextMethod.At(20, 40), dxut_skin::kMark, 30)) << std::hex << nextMethod.At(20, 40);
    EXPECT_FALSE(Near(nextMethod.At(20, 20), dxut_skin::kMark, 30)) << std::hex << nextMethod.At(20, 20);
}
} // namespace

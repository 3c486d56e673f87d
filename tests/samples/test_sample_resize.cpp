// Every sample keeps its picture through window changes: in a real window on
// a virtual X display, with time stopped, the window is sized down to 640 x
// 480 and back with xdotool, switched to full screen and back with
// Alt+Enter, and its settings dialog (keypad 0) is confirmed with Return.
// Each change resets the device, which sets every transform back to
// identity; the picture after each must be the one before.
//
// Tolerance: the grabs are compared on every fourth pixel of every fourth
// row; a pixel counts as changed when its three channels differ by more than
// 48 levels together, and at most 1 % of them may change (the water's wave
// moves a little on every frame even while time stands still).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/programrun.h"
#include "support/tempfolder.h"
#include "support/xwdimage.h"

namespace zet_test
{
namespace
{
namespace fs = std::filesystem;

struct SSample
{
    const char* name;
    const char* program;
    // Matches the window title and nothing else.
    const char* title;
    // The engine log's line that says the scene is ready; empty: none.
    const char* ready;
};

std::ostream& operator<<(std::ostream& out, const SSample& sample)
{
    return out << sample.name;
}

// Sampled pixels whose channels differ by more than 48 levels together.
double ChangedShare(const XwdImage& a, const XwdImage& b)
{
    int changed = 0, total = 0;
    for (std::uint32_t y = 0; y < a.Height(); y += 4)
        for (std::uint32_t x = 0; x < a.Width(); x += 4)
        {
            const std::uint32_t p = a.At(x, y), q = b.At(x, y);
            int difference = 0;
            for (int shift : {0, 8, 16})
                difference += std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(q >> shift & 0xFF));
            changed += difference > 48 ? 1 : 0;
            ++total;
        }
    return total == 0 ? 1.0 : static_cast<double>(changed) / total;
}

class SampleResize : public testing::TestWithParam<SSample>
{
};

TEST_P(SampleResize, KeepsItsPictureThroughWindowChanges)
{
    if (std::system("command -v xvfb-run xdotool xwd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xvfb-run, xdotool and xwd";
    const SSample& sample = GetParam();
    const fs::path program = sample.program;
    // The terrain samples' readiness is read from the run tree's log.
    RunTreeLock lock(program.parent_path());
    ASSERT_TRUE(lock.Held());
    TempFolder folder;
    const std::string out = fs::current_path().string();
    const SProgramRun run = RunCommand(std::string("timeout 150 xvfb-run -a -s '-screen 0 1280x1024x24' sh '") +
                                       RESIZE_SCRIPT + "' '" + program.string() + "' '" + sample.title + "' '" +
                                       sample.ready + "' '" + out + "' 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    XwdImage before, small;
    ASSERT_TRUE(before.Load("before.xwd")) << before.Error();
    ASSERT_TRUE(small.Load("small.xwd")) << small.Error();
    EXPECT_EQ(small.Width(), 640u) << "the window was not resized";
    XwdImage settings;
    ASSERT_TRUE(settings.Load("settings.xwd")) << settings.Error();
    EXPECT_GT(ChangedShare(before, settings), 0.05) << "the settings dialog did not open";
    for (const char* change : {"after", "toggled", "applied"})
    {
        XwdImage image;
        ASSERT_TRUE(image.Load(std::string(change) + ".xwd")) << change << ": " << image.Error();
        ASSERT_EQ(image.Width(), before.Width()) << change;
        ASSERT_EQ(image.Height(), before.Height()) << change;
        EXPECT_LE(ChangedShare(before, image), 0.01) << change;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleResize,
    testing::Values(SSample{"terrainview", TERRAINVIEW_PATH, "^terrainview$", "^Data loaded"},
                    SSample{"terrainedit", TERRAINEDIT_PATH, "terrainedit$", "^Data loaded"},
                    SSample{"particles", PARTICLES_PATH, "particles$", ""},
                    SSample{"animation2d", ANIMATION2D_PATH, "animation2d$", ""},
                    SSample{"unitview", UNITVIEW_PATH, "^unitview$", ""}),
    [](const testing::TestParamInfo<SSample>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zet_test

// The 2D animation sample end to end: headless, 60 frames of 16 ms, a
// screenshot after the last. The three animations stand along the top of the
// screen as screen sprites and further down as sprites in the world.
#include <gtest/gtest.h>

#include "support/programrun.h"
#include "support/runtree.h"
#include "support/tempfolder.h"

namespace zet_test
{
namespace
{
namespace fs = std::filesystem;

bool Gold(const unsigned char* p)
{
    return p[0] > 120 && p[0] > p[1] && p[1] > p[2] + 30;
}
bool Cyan(const unsigned char* p)
{
    return p[2] > 150 && p[1] > 120 && p[0] < 100;
}
bool Red(const unsigned char* p)
{
    return p[0] > 180 && p[1] < 80 && p[2] < 80;
}

int Count(const SPicture& picture, int top, int bottom, bool (*test)(const unsigned char*))
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += test(picture.At(x, y)) ? 1 : 0;
    return count;
}

TEST(Animation2DSample, RunsHeadlessAndShowsTheAnimationsOnScreenAndInTheWorld)
{
    // A run tree of its own, started from a foreign folder: runs of other
    // programs side by side number their screenshots in their own trees.
    TempFolder elsewhere;
    const fs::path program = CopyRunTree(fs::path(SAMPLE_PATH).parent_path(), elsewhere.Path() / "run") /
                             fs::path(SAMPLE_PATH).filename();
    const SProgramRun run =
        RunProgram(program, "-headless -constantframetime:0.016 -quitafterframe:60 -screenshotafterframe:60");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const fs::path screenshot = ScreenshotIn(run.output);
    ASSERT_FALSE(screenshot.empty()) << run.output;
    const SPicture picture = LoadPicture(screenshot);
    std::error_code ignored;
    fs::remove(screenshot, ignored);
    ASSERT_NE(picture.pixels, nullptr);
    ASSERT_EQ(picture.width, 1024);

    // Screen sprites at (120, 60), (320, 60) and (520, 60), 64 pixels square.
    EXPECT_TRUE(Gold(picture.At(152, 92)));
    EXPECT_TRUE(Cyan(picture.At(352, 92)));
    EXPECT_TRUE(Red(picture.At(560, 80)));
    EXPECT_FALSE(Red(picture.At(700, 92))) << "nothing right of the three";
    // Sprites in the world, below the screen row.
    EXPECT_GT(Count(picture, 200, 740, Gold), 300);
    EXPECT_GT(Count(picture, 200, 740, Cyan), 300);
    EXPECT_GT(Count(picture, 200, 740, Red), 300);
}

} // namespace
} // namespace zet_test

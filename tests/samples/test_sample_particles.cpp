// The particle sample end to end: headless, 90 frames of 16 ms, a screenshot
// after the last. The fountain sprays blue on the left, the fire burns orange
// in the middle and the smoke drifts grey to the right.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/programrun.h"
#include "support/runtree.h"
#include "support/tempfolder.h"

namespace zet_test
{
namespace
{
namespace fs = std::filesystem;

// Pixels of the rectangle for which test(r, g, b) holds.
template <typename Test>
int Count(const SPicture& picture, int left, int top, int right, int bottom, Test test)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
        {
            const unsigned char* p = picture.At(x, y);
            count += test(p[0], p[1], p[2]) ? 1 : 0;
        }
    return count;
}

TEST(ParticlesSample, RunsHeadlessAndShowsFountainFireAndSmoke)
{
    // A run tree of its own, started from a foreign folder: runs of other
    // programs side by side number their screenshots in their own trees.
    TempFolder elsewhere;
    const fs::path program = CopyRunTree(fs::path(SAMPLE_PATH).parent_path(), elsewhere.Path() / "run") /
                             fs::path(SAMPLE_PATH).filename();
    const SProgramRun run =
        RunProgram(program, "-headless -constantframetime:0.016 -quitafterframe:90 -screenshotafterframe:90");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const fs::path screenshot = ScreenshotIn(run.output);
    ASSERT_FALSE(screenshot.empty()) << run.output;
    const SPicture picture = LoadPicture(screenshot);
    std::error_code ignored;
    fs::remove(screenshot, ignored);
    ASSERT_NE(picture.pixels, nullptr);
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(picture.height, 768);

    const int blue =
        Count(picture, 60, 80, 400, 768, [](int r, int, int b) { return b > r + 60 && b > 120; });
    const int orange =
        Count(picture, 400, 80, 624, 768, [](int r, int g, int b) { return r > 160 && r > b + 80 && g < r; });
    const int grey =
        Count(picture, 640, 80, 1024, 768,
              [](int r, int g, int b) { return r > 60 && std::abs(r - g) < 16 && std::abs(g - b) < 24; });
    EXPECT_GT(blue, 200) << "the fountain";
    EXPECT_GT(orange, 400) << "the fire";
    EXPECT_GT(grey, 400) << "the smoke";
    // The dark clear colour still fills most of the frame.
    const int dark = Count(picture, 0, 0, 1024, 768, [](int r, int g, int b) { return r + g + b < 40; });
    EXPECT_GT(dark, 1024 * 768 / 2);
}

} // namespace
} // namespace zet_test

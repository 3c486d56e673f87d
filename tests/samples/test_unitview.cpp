// unitview end to end: --info on an archive written by another program,
// --resave, a headless view of the default unit, and real clicks in an X
// window that walk the units there.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/programrun.h"
#include "support/tempfolder.h"

namespace
{
namespace fs = std::filesystem;

using SRun = zet_test::SProgramRun;

// The command with its standard error in the output.
SRun RunCommand(const std::string& command)
{
    return zet_test::RunCommand(command + " 2>&1");
}

std::string Unitview(const std::string& args)
{
    return std::string("env -u ZET_MSGBOX_ANSWER '") + UNITVIEW_PATH + "' " + args;
}

TEST(Unitview, InfoDescribesAnArchiveWrittenByAnotherProgram)
{
    zet_test::TempFolder folder;
    ASSERT_EQ(std::system((std::string("'") + ZET_PYTHON + "' '" + ZET_ARCHIVE_WRITER + "' fixture.kxu").c_str()), 0);
    const SRun run = RunCommand(Unitview("--info fixture.kxu"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"Prototype: Fixture\n", "Directions: 8\n", "Layers: 1\n",
                             "Path 0 \"walk\": 2 frames, 0.25 s per frame, loop\n", "Frame 1: 4 x 2\n",
                             "Event 1 \"stand\": layer 0, path 0, play mode 2"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;

    const SRun missing = RunCommand(Unitview("--info nothing.kxu"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("cannot read nothing.kxu"), std::string::npos) << missing.output;
}

// A view of an archive that cannot be read (missing, or a device in its
// place) tells the user and ends with exit code 1: the unit library's sprite
// used to be released by an exit handler after the device was gone (SIGSEGV).
TEST(Unitview, AnArchiveThatCannotBeReadEndsTheViewCleanly)
{
    zet_test::TempFolder folder;
    for (const char* archive : {"nothing.kxu", "/dev/zero"})
    {
        const SRun run = RunCommand(Unitview(std::string("-headless ") + archive));
        EXPECT_EQ(run.exitCode, 1) << archive << "\n" << run.output;
        EXPECT_NE(run.output.find("cannot be read"), std::string::npos) << run.output;
    }
}

TEST(Unitview, ResaveKeepsThePrototype)
{
    zet_test::TempFolder folder;
    ASSERT_EQ(std::system((std::string("'") + ZET_PYTHON + "' '" + ZET_ARCHIVE_WRITER + "' in.kxu").c_str()), 0);
    const SRun resave = RunCommand(Unitview("-headless --resave in.kxu out.kxu"));
    ASSERT_EQ(resave.exitCode, 0) << resave.output;
    const SRun before = RunCommand(Unitview("--info in.kxu"));
    const SRun after = RunCommand(Unitview("--info out.kxu"));
    EXPECT_EQ(before.output, after.output);
}

TEST(Unitview, HeadlessViewShowsTheDefaultUnits)
{
    zet_test::TempFolder folder;
    const SRun run = RunCommand(Unitview("-headless -constantframetime:0.05 -quitafterframe:6 -screenshotafterframe:5"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load("unitview.png", &width, &height, &channels, 4),
                                                          stbi_image_free);
    ASSERT_NE(pixels, nullptr) << run.output;
    // Each of the five figures has a blue body around its position
    // (160 + 120 i, 300).
    for (int i = 0; i < 5; ++i)
    {
        int blue = 0;
        for (int y = 280; y < 330; ++y)
            for (int x = 140 + 120 * i; x < 180 + 120 * i; ++x)
            {
                const unsigned char* p = pixels.get() + (y * width + x) * 4;
                blue += p[2] > 150 && p[0] < 80 ? 1 : 0;
            }
        EXPECT_GT(blue, 40) << "figure " << i;
    }
}

TEST(Unitview, UnitsWalkToAClickInARealWindow)
{
    if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "xvfb-run and xdotool are needed";
    zet_test::TempFolder folder;
    // A click below and to the right: the middle unit (ID 2, at 400, 300)
    // walks south-east on the eight-heading table, then stands near it.
    const SRun run = RunCommand(std::string("xvfb-run -a -s '-screen 0 1024x768x24' '") + UNITVIEW_CLICKS + "' '" +
                         UNITVIEW_PATH + "' 500 340");
    EXPECT_NE(run.output.find("unitview: instance 2 walks SE"), std::string::npos) << run.output;
    const std::size_t stands = run.output.find("unitview: instance 2 stands at (");
    ASSERT_NE(stands, std::string::npos) << run.output;
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(run.output.c_str() + stands, "unitview: instance 2 stands at (%d, %d)", &x, &y), 2);
    EXPECT_NEAR(x, 500, 45);
    EXPECT_NEAR(y, 340, 45);
}

} // namespace

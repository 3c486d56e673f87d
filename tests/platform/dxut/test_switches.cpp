/*
 * Checks the command-line switch parser against a table of argument lists, each with its expected
 * switch values and error count, and checks that the help text names each switch. ExpectSame
 * compares each case field by field. Every error message must contain "ignoring switch '-".
 */
#include <gtest/gtest.h>

#include "dxut/switches.h"

namespace
{
struct SwitchCase
{
    std::vector<std::string> args;
    DXUTSwitches expected;
    std::size_t errors;
};

// Builds default switches and applies one edit, so a case states only the fields it changes.
DXUTSwitches With(void (*edit)(DXUTSwitches&))
{
    DXUTSwitches s;
    edit(s);
    return s;
}

// Compares field by field, and constantFrameTime uses a float comparison.
void ExpectSame(const DXUTSwitches& a, const DXUTSwitches& b)
{
    EXPECT_EQ(a.windowed, b.windowed);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.quitAfterFrame, b.quitAfterFrame);
    EXPECT_FLOAT_EQ(a.constantFrameTime, b.constantFrameTime);
    EXPECT_EQ(a.screenshotAfterFrame, b.screenshotAfterFrame);
    EXPECT_EQ(a.noErrorMsgBoxes, b.noErrorMsgBoxes);
    EXPECT_EQ(a.headless, b.headless);
    EXPECT_EQ(a.help, b.help);
}

TEST(DxutSwitches, ParsesTheTable)
{
    // Names match regardless of case, and values follow a colon. -width rejects 0, -5, 99999,
    // trailing text and a missing value, and -constantframetime rejects 0, -1, nan and 61.
    // -windowed takes no value, and a rejected switch leaves its field at the default.
    const SwitchCase cases[] = {
        {{}, DXUTSwitches{}, 0},
        {{"-windowed"}, With([](DXUTSwitches& s) { s.windowed = true; }), 0},
        {{"-WINDOWED", "-Width:800", "-height:600"},
         With(
             [](DXUTSwitches& s)
             {
                 s.windowed = true;
                 s.width = 800;
                 s.height = 600;
             }),
         0},
        {{"-quitafterframe:3", "-screenshotafterframe:2"},
         With(
             [](DXUTSwitches& s)
             {
                 s.quitAfterFrame = 3;
                 s.screenshotAfterFrame = 2;
             }),
         0},
        {{"-constantframetime:0.02"}, With([](DXUTSwitches& s) { s.constantFrameTime = 0.02f; }), 0},
        {{"-noerrormsgboxes", "-headless"},
         With(
             [](DXUTSwitches& s)
             {
                 s.noErrorMsgBoxes = true;
                 s.headless = true;
             }),
         0},
        {{"--help"}, With([](DXUTSwitches& s) { s.help = true; }), 0},
        {{"-?"}, With([](DXUTSwitches& s) { s.help = true; }), 0},
        // Not the framework's: left alone without complaint.
        {{"level1.map", "--verbose", "-fullscreen", "-", "-widthx:3"}, DXUTSwitches{}, 0},
        // Recognised but unusable: ignored with one error each, the rest still applies.
        {{"-width:abc", "-height:600"}, With([](DXUTSwitches& s) { s.height = 600; }), 1},
        {{"-width:0", "-width:-5", "-width:99999", "-width:12px", "-width"}, DXUTSwitches{}, 5},
        {{"-quitafterframe:0", "-screenshotafterframe:"}, DXUTSwitches{}, 2},
        {{"-constantframetime:0", "-constantframetime:-1", "-constantframetime:nan", "-constantframetime:61"},
         DXUTSwitches{},
         4},
        {{"-windowed:1"}, DXUTSwitches{}, 1},
        // The last good value wins.
        {{"-width:640", "-width:1024"}, With([](DXUTSwitches& s) { s.width = 1024; }), 0},
    };
    for (const SwitchCase& c : cases)
    {
        std::string joined;
        for (const std::string& a : c.args)
            joined += a + ' ';
        // The joined arguments label any failure with the case that produced it.
        SCOPED_TRACE(joined);
        const DXUTSwitchParse parsed = DXUTParseSwitches(c.args);
        ExpectSame(parsed.switches, c.expected);
        EXPECT_EQ(parsed.errors.size(), c.errors);
        for (const std::string& error : parsed.errors)
            EXPECT_NE(error.find("ignoring switch '-"), std::string::npos) << error;
    }
}

TEST(DxutSwitches, HelpNamesEverySwitch)
{
    const std::string help = DXUTSwitchHelp();
    // Each switch must appear with its value placeholder, along with the ZET_MSGBOX_ANSWER name.
    for (const char* name :
         {"-windowed", "-width:N", "-height:N", "-quitafterframe:N", "-constantframetime:S",
          "-screenshotafterframe:N", "-noerrormsgboxes", "-headless", "--help", "ZET_MSGBOX_ANSWER"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}
} // namespace

/*
 * Checks the HTML event log written to log.html in a temporary folder: how flags set font colour,
 * size and style, how section and update headers appear only once something is logged under them,
 * how messages are trimmed and cut, and what a closed or misplaced log does. Contents flushes
 * before reading, so buffered lines are on disk when compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "misc/eventlogger.h"
#include "support/tempfolder.h"

namespace
{
const std::string kFont2Black = "<font face=\"Arial\" size=\"2\" color=\"#000000\">";

class EventLogger : public ::testing::Test
{
protected:
    std::string Contents()
    {
        log.Flush();
        return zet_test::ReadFile(folder.Path() / "log.html");
    }
    // A section header as written at a given nesting depth, two spaces per level, opening a new
    // list.
    std::string Header(const char* name, int depth)
    {
        return std::string(depth * 2, ' ') + "<ul><li><font face=\"Courier\" size=\"2\" color=\"#999999\">" +
               name + "</font></li>\n";
    }
    std::string Message(const std::string& text, int depth)
    {
        return std::string(depth * 2, ' ') + "<li>" + kFont2Black + text + "</font></li>\n";
    }

    zet_test::TempFolder folder;
    // Declared after the folder so it is destroyed first, closing its file before the folder goes;
    // its label names the time in each update header.
    CEventLogger log{"Game Time"};
};
} // namespace

TEST_F(EventLogger, FlagsGiveColourSizeAndStyle)
{
    struct Case
    {
        int flags;
        const char* expected;
    };
    const Case cases[] = {
        {0x510, "<li><font face=\"Arial\" size=\"2\" color=\"#0000ff\"><b><u>x</b></u></font></li>\n"},
        {0x002, "<li><font face=\"Arial\" size=\"2\" color=\"#7f0000\">x</font></li>\n"},
        {0x003, "<li><font face=\"Arial\" size=\"2\" color=\"#7f0000\">x</font></li>\n"},
        {0x02c, "<li><font face=\"Arial\" size=\"2\" color=\"#007f7f\">x</font></li>\n"},
        {0x040, "<li><font face=\"Arial\" size=\"3\" color=\"#000000\">x</font></li>\n"},
        {0x080, "<li><font face=\"Arial\" size=\"1\" color=\"#000000\">x</font></li>\n"},
        {0x0c0, "<li><font face=\"Arial\" size=\"2\" color=\"#000000\">x</font></li>\n"},
        {0x715, "<li><font face=\"Arial\" size=\"2\" color=\"#ffffff\"><b><i><u>x</b></i></u></font></li>\n"},
    };
    ASSERT_TRUE(log.Open("log.html"));
    std::string expected;
    for (const Case& c : cases)
    {
        log.Log(c.flags, "x");
        expected += c.expected;
    }
    EXPECT_EQ(Contents(), expected);
}

TEST_F(EventLogger, SectionsAreWrittenLazilyAndIndented)
{
    ASSERT_TRUE(log.Open("log.html"));
    log.PushSection("empty");
    log.PopSection();
    // An empty section leaves no trace: its header is only written once a message falls inside it.
    EXPECT_EQ(Contents(), "");

    log.PushSection("a");
    log.PushSection("b");
    log.PushSection("c");
    log.Log("msg");
    log.PopSection();
    log.PopSection();
    // Each pop closes one list at the depth inside it, c at six spaces and b at four; a is never
    // popped, so no closing line for it appears.
    EXPECT_EQ(Contents(), Header("a", 0) + Header("b", 1) + Header("c", 2) + Message("msg", 3) +
                              "      </ul>\n    </ul>\n");
}

TEST_F(EventLogger, UpdateHeadersCountAndWrapUnsigned)
{
    auto header = [](const char* text)
    {
        return std::string("<p><font face=\"Arial Black\" size=\"3\" color=\"#000000\">") + text +
               "</font></p>\n";
    };
    ASSERT_TRUE(log.Open("log.html"));
    // The first header, pending from Open, is written now as Update = 1; 1/60 s shows as
    // 00:00:00.01.
    log.NewUpdate(); // pending since Open
    log.NewUpdate(); // nothing logged since: counts, writes nothing
    EXPECT_EQ(log.GetUpdateCount(), 2u);
    EXPECT_EQ(Contents(), header("Update = 1, Game Time = 00:00:00.01"));

    std::string expected = Contents();
    while (log.GetUpdateCount() < 59)
        log.NewUpdate();
    log.Log("m");
    log.NewUpdate();
    // Something was logged since the last header, so this NewUpdate writes one numbered with the
    // count it reaches: 60 updates at 60 per second is 00:00:01.00, and 216000 is 3600 s, one
    // hour.
    expected += Message("m", 0) + header("Update = 60, Game Time = 00:00:01.00");
    while (log.GetUpdateCount() < 215999)
        log.NewUpdate();
    log.Log("m");
    log.NewUpdate();
    expected += Message("m", 0) + header("Update = 216000, Game Time = 01:00:00.00");
    EXPECT_EQ(Contents(), expected);
}

TEST_F(EventLogger, MessagesKeepPercentDropOneLineFeedAndAreCut)
{
    ASSERT_TRUE(log.Open("log.html"));
    log.Log("%s", "100% sure\n");
    log.Log("\n");
    log.Log("%s", "");
    const std::string longText(5000, 'y');
    log.Log("%s", longText.c_str());
    // Four calls give three lines: the percent sign passes through the %s argument unchanged, one
    // trailing line feed is dropped, and 5000 characters are cut to 1023.
    EXPECT_EQ(Contents(), Message("100% sure", 0) + Message("", 0) + Message(std::string(1023, 'y'), 0));
}

TEST_F(EventLogger, ClosedLogWritesNothingAndReopenFails)
{
    log.Log("lost");
    log.PushSection("lost");
    EXPECT_FALSE(log.IsOpen());
    ASSERT_TRUE(log.Open("log.html"));
    // A second Open while the log is open fails and keeps the first file in use.
    EXPECT_FALSE(log.Open("other.html"));
    log.Close();
    log.Log("after close");
    EXPECT_EQ(Contents(), "");
}

TEST_F(EventLogger, MissingFolderFallsBackToBareName)
{
    // The folder does not exist, so Open uses only the last name, in the current folder.
    ASSERT_TRUE(log.Open("no\\such\\folder\\fallback.html"));
    log.Log("here");
    log.Flush();
    EXPECT_EQ(zet_test::ReadFile(folder.Path() / "fallback.html"), Message("here", 0));
}

/*
 * Checks the text log. With a "logs" folder in the current folder the file goes there; without one
 * it goes into the current folder and a notice line is written first. Each file starts with its
 * name and a blank line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/core/logfile.h"
#include "support/tempfolder.h"

TEST(LogFile, WritesIntoLogsFolderAndCutsLongLines)
{
    zet_test::TempFolder folder;
    std::filesystem::create_directory("logs");
    {
        CLogFile log(L"Zet-Engine.log");
        ASSERT_TRUE(log.IsOpen());
        log.Write(L"GFXDevice created\n");
        log.Write(L"%s %d%%\n", L"wide", 5);
        // 600 characters come out as 511 in the expected text.
        log.Write(L"%s", std::wstring(600, L'z').c_str());
    }
    EXPECT_EQ(zet_test::ReadFile("logs/Zet-Engine.log"),
              "Zet-Engine.log\n\nGFXDevice created\nwide 5%\n" + std::string(511, 'z'));
}

TEST(LogFile, FallsBackToCurrentFolderWithNotice)
{
    zet_test::TempFolder folder;
    {
        CLogFile log(L"Zet-Engine.log");
        log.Write(L"x\n");
    }
    EXPECT_EQ(zet_test::ReadFile("Zet-Engine.log"), "Zet-Engine.log\n\nOrdner \"logs nicht gefunden\"\nx\n");
}

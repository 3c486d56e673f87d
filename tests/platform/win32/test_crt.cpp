/*
 * Tests the C runtime layer: the rand sequence, splitting of Windows and forward-slash paths, wide
 * formatting with Windows conversion letters and its truncation, and fopen with Windows-style
 * paths.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/tempfolder.h"
#include "win32/crt.h"

TEST(CrtRand, FollowsTheRuntimeSequence)
{
    crt::srand(1);
    // The first ten values after srand(1); seeding with 1 again must restart at the same first
    // value.
    const int fromSeed1[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int expected : fromSeed1)
        EXPECT_EQ(crt::rand(), expected);
    crt::srand(1);
    EXPECT_EQ(crt::rand(), 41);
    crt::srand(0);
    EXPECT_EQ(crt::rand(), 38);
    EXPECT_EQ(crt::kRandMax, 32767);
}

TEST(CrtSplitPath, SplitsDriveFolderNameAndExtension)
{
    struct Case
    {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // Only the last dot of the name part starts the extension. A dot inside a folder name does not
    // count, and a bare drive leaves the other parts empty.
    const Case cases[] = {
        {"C:\\logs\\Zet-Engine_Log.html", "C:", "\\logs\\", "Zet-Engine_Log", ".html"},
        {"media/ui/skin.v2.dds", "", "media/ui/", "skin.v2", ".dds"},
        {"plain", "", "", "plain", ""},
        {"dir.x\\noext", "", "dir.x\\", "noext", ""},
        {"Z:", "Z:", "", "", ""},
    };
    for (const Case& c : cases)
    {
        char drive[crt::_MAX_DRIVE], dir[crt::_MAX_DIR], name[crt::_MAX_FNAME], ext[crt::_MAX_EXT];
        crt::_splitpath(c.path, drive, dir, name, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
}

TEST(CrtFormat, WideFormatsUseWindowsConversions)
{
    wchar_t out[64];
    // In a wide format %s and %c take wide arguments and %S and %C take narrow ones, while %hs and
    // %ls fix the width; the result counts 22 characters without the terminator.
    EXPECT_EQ(
        crt::_snwprintf(out, 64, L"%s|%S|%c|%C|%hs|%ls|%d%%", L"wide", "narrow", L'w', 'n', "h", L"l", 7),
        22);
    EXPECT_STREQ(out, L"wide|narrow|w|n|h|l|7%");
}

TEST(CrtFormat, OverlongTextIsCutAndTerminated)
{
    wchar_t out[8];
    // Filling with '#' shows whether a terminator was written.
    std::wmemset(out, L'#', 8);
    // Ten characters do not fit in eight, so the result is -1, with the first seven kept and the
    // last slot used for the terminator.
    EXPECT_EQ(crt::_snwprintf(out, 8, L"%s", L"0123456789"), -1);
    EXPECT_STREQ(out, L"0123456");
}

TEST(CrtFile, OpensWithWindowsPathsAndTextMode)
{
    zet_test::TempFolder folder;
    std::filesystem::create_directory("Logs");
    // The folder was created as Logs; the backslash and the other case still find it.
    std::FILE* file = crt::fopen("logs\\Out.TXT", "wt");
    ASSERT_NE(file, nullptr);
    std::fputs("hello\n", file);
    std::fclose(file);
    // Found again under another case, through the wide entry point.
    file = crt::_wfopen(L"LOGS/out.txt", L"rt");
    ASSERT_NE(file, nullptr);
    char line[16] = {};
    ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
    std::fclose(file);
    EXPECT_STREQ(line, "hello\n");
    // A path on a drive that does not resolve gives null.
    EXPECT_EQ(crt::fopen("Q:\\nowhere.txt", "r"), nullptr);
}

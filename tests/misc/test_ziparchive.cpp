// The zip archive helpers: the extraction rule that keeps archive items
// inside the current folder, and missing or damaged archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "misc/ziparchive.h"
#include "support/tempfolder.h"
#include "support/ziptestarchive.h"
#include "win32/filereplace.h"

namespace
{

using zet_test::WriteArchive;

TEST(ZipArchive, PlainFileNames)
{
    for (const char* name : {"temp.tmp", "a", "..x", "x..", "name with spaces.bin"})
        EXPECT_TRUE(zet_zip::IsPlainFileName(name)) << name;
    for (const char* name : {"", ".", "..", "../temp.tmp", "sub/temp.tmp", "sub\\temp.tmp", "/etc/passwd",
                             "\\temp.tmp", "C:temp.tmp", "dir/"})
        EXPECT_FALSE(zet_zip::IsPlainFileName(name)) << name;
}

TEST(ZipArchive, ExtractionNeverLeavesTheCurrentFolder)
{
    zet_test::TempFolder outer;
    std::filesystem::create_directory("inner");
    std::filesystem::current_path("inner");
    WriteArchive("Test.ph", {{"../escaped.tmp", "bad"},
                             {"sub/nested.tmp", "bad"},
                             {"..\\escaped2.tmp", "bad"},
                             {"/tmp/zet-absolute.tmp", "bad"},
                             {"temp.tmp", "good"}});
    EXPECT_EQ(1, zet_zip::ExtractArchive("Test.ph"));
    EXPECT_EQ("good", zet_test::ReadFile("temp.tmp"));
    EXPECT_FALSE(std::filesystem::exists(outer.Path() / "escaped.tmp"));
    EXPECT_FALSE(std::filesystem::exists(outer.Path() / "escaped2.tmp"));
    EXPECT_FALSE(std::filesystem::exists("sub"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/zet-absolute.tmp"));
    std::filesystem::current_path(outer.Path());
}

// An item whose name is a link in the current folder replaces the link; the
// file it pointed at, outside the folder, keeps its bytes.
TEST(ZipArchive, ExtractionReplacesLinksInsteadOfWritingThroughThem)
{
    zet_test::TempFolder outer;
    {
        std::ofstream outside("outside.bin", std::ios::binary);
        outside << "outside";
    }
    std::filesystem::create_directory("inner");
    std::filesystem::current_path("inner");
    std::filesystem::create_symlink(outer.Path() / "outside.bin", "temp.tmp");
    WriteArchive("Test.ph", {{"temp.tmp", "item"}});
    EXPECT_EQ(1, zet_zip::ExtractArchive("Test.ph"));
    EXPECT_FALSE(std::filesystem::is_symlink("temp.tmp"));
    EXPECT_EQ("item", zet_test::ReadFile("temp.tmp"));
    EXPECT_EQ("outside", zet_test::ReadFile(outer.Path() / "outside.bin"));
    EXPECT_FALSE(std::filesystem::exists("temp.tmp.part"));
    std::filesystem::current_path(outer.Path());
}

// An archive saved over a name that is a link replaces the link; one that
// cannot be written whole leaves the earlier archive.
TEST(ZipArchive, SavesReplaceLinksAndKeepTheEarlierArchiveOnFailure)
{
    zet_test::TempFolder folder;
    std::ofstream("outside.kxu") << "precious";
    std::filesystem::create_symlink("outside.kxu", "linked.kxu");
    const std::string item(5000, 'u');
    ASSERT_TRUE(zet_zip::StoreBytesInNewArchive("linked.kxu", item.data(), item.size(), "1"));
    EXPECT_FALSE(std::filesystem::is_symlink("linked.kxu"));
    EXPECT_EQ(zet_test::ReadFile("outside.kxu"), "precious");

    const std::string earlier = zet_test::ReadFile("linked.kxu");
    win32::replace_testing::SetWriteBudget(40);
    EXPECT_FALSE(zet_zip::StoreBytesInNewArchive("linked.kxu", item.data(), item.size(), "2"));
    win32::replace_testing::SetWriteBudget(-1);
    EXPECT_EQ(zet_test::ReadFile("linked.kxu"), earlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2);

    // Only a regular file is read as an archive.
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(zet_zip::ReadFirstItem("Z:/dev/zero", bytes, 1000));
    EXPECT_TRUE(zet_zip::ReadFirstItem("linked.kxu", bytes, 10000));
}

TEST(ZipArchive, MissingOrDamagedArchives)
{
    zet_test::TempFolder folder;
    EXPECT_EQ(-1, zet_zip::ExtractArchive("Test.ph"));
    {
        std::ofstream junk("Test.ph", std::ios::binary);
        junk << "PK\x03\x04 not really an archive";
    }
    EXPECT_EQ(-1, zet_zip::ExtractArchive("Test.ph"));
    EXPECT_FALSE(zet_zip::StoreFileInNewArchive("Out.ph", "missing.tmp", "missing.tmp"));
}

} // namespace

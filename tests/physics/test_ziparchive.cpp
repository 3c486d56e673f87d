// The self-test steps and the extraction rule that keeps archive items
// inside the current folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <zip.h>

#include "physics/zetph.h"
#include "physics/ziparchive.h"
#include "support/tempfolder.h"

namespace
{

// Writes a real zip with minizip, one deflated item per pair, storing each name exactly as given
// so names with .., slashes or a leading / reach the extractor; a failed ASSERT returns from this
// helper only, not from the calling test.
void WriteArchive(const char* path, std::initializer_list<std::pair<const char*, std::string>> items)
{
    zipFile zip = zipOpen(path, APPEND_STATUS_CREATE);
    ASSERT_NE(nullptr, zip);
    for (const auto& [name, bytes] : items)
    {
        ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                              Z_DEFAULT_COMPRESSION));
        ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())));
        ASSERT_EQ(ZIP_OK, zipCloseFileInZip(zip));
    }
    ASSERT_EQ(ZIP_OK, zipClose(zip, nullptr));
}

TEST(ZipArchive, PlainFileNames)
{
    // Dots inside a name or at its ends are accepted; only . and .. themselves, any folder
    // separator, an empty name, a drive prefix and a trailing slash are refused.
    for (const char* name : {"temp.tmp", "a", "..x", "x..", "name with spaces.bin"})
        EXPECT_TRUE(zet_ph::IsPlainFileName(name)) << name;
    for (const char* name : {"", ".", "..", "../temp.tmp", "sub/temp.tmp", "sub\\temp.tmp", "/etc/passwd",
                             "\\temp.tmp", "C:temp.tmp", "dir/"})
        EXPECT_FALSE(zet_ph::IsPlainFileName(name)) << name;
}

TEST(ZipArchive, ExtractionNeverLeavesTheCurrentFolder)
{
    zet_test::TempFolder outer;
    std::filesystem::create_directory("inner");
    // Extraction runs one level down so that an item escaping by .. would land in outer's folder,
    // where the checks below look for it.
    std::filesystem::current_path("inner");
    WriteArchive("Test.ph", {{"../escaped.tmp", "bad"},
                             {"sub/nested.tmp", "bad"},
                             {"..\\escaped2.tmp", "bad"},
                             {"/tmp/zet-absolute.tmp", "bad"},
                             {"temp.tmp", "good"}});
    // The expected 1 matches the one item with a plain name; the other four are passed over
    // without failing the extraction.
    EXPECT_EQ(1, zet_ph::ExtractArchive("Test.ph"));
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
    EXPECT_EQ(1, zet_ph::ExtractArchive("Test.ph"));
    EXPECT_FALSE(std::filesystem::is_symlink("temp.tmp"));
    EXPECT_EQ("item", zet_test::ReadFile("temp.tmp"));
    EXPECT_EQ("outside", zet_test::ReadFile(outer.Path() / "outside.bin"));
    EXPECT_FALSE(std::filesystem::exists("temp.tmp.part"));
    std::filesystem::current_path(outer.Path());
}

TEST(ZipArchive, MissingOrDamagedArchives)
{
    zet_test::TempFolder folder;
    // A missing archive and a file that only begins with a zip signature both give -1.
    EXPECT_EQ(-1, zet_ph::ExtractArchive("Test.ph"));
    {
        std::ofstream junk("Test.ph", std::ios::binary);
        junk << "PK\x03\x04 not really an archive";
    }
    EXPECT_EQ(-1, zet_ph::ExtractArchive("Test.ph"));
    // Storing fails when the source file is absent.
    EXPECT_FALSE(zet_ph::StoreFileInNewArchive("Out.ph", "missing.tmp", "missing.tmp"));
}

TEST(SelfTest, RecordSurvivesTheRoundTripLittleEndian)
{
    zet_test::TempFolder folder;
    ZetPH device(nullptr);
    // SaveRecord stores the value in Test.ph by way of temp.tmp, which is gone once it returns.
    EXPECT_EQ(0, device.SaveRecord(-123456789));
    EXPECT_FALSE(std::filesystem::exists("temp.tmp"));
    std::int32_t value = 0;
    EXPECT_EQ(0, device.LoadRecord(value));
    EXPECT_EQ(-123456789, value);
    EXPECT_FALSE(std::filesystem::exists("temp.tmp"));
}

TEST(SelfTest, LoadStatuses)
{
    zet_test::TempFolder folder;
    ZetPH device(nullptr);
    std::int32_t value = 5;
    // No archive and so no item: the step ends with 0 and keeps the value.
    EXPECT_EQ(0, device.LoadRecord(value));
    EXPECT_EQ(5, value);
    // A short item cannot fill the record.
    WriteArchive("Test.ph", {{"temp.tmp", "ab"}});
    EXPECT_EQ(ZetPH::kStatusReadWrite, device.LoadRecord(value));
    EXPECT_EQ(5, value);
    EXPECT_FALSE(std::filesystem::exists("temp.tmp"));
}

TEST(SelfTest, SaveCannotCreateTheTemporaryFile)
{
    zet_test::TempFolder folder;
    // A folder named temp.tmp blocks the file SaveRecord must create.
    std::filesystem::create_directory("temp.tmp");
    ZetPH device(nullptr);
    EXPECT_EQ(ZetPH::kStatusCannotOpen, device.SaveRecord(30));
}

} // namespace

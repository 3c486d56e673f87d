// The physics device's self-test steps, on archives made here.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "physics/zetph.h"
#include "support/tempfolder.h"
#include "support/ziptestarchive.h"

namespace
{

using zet_test::WriteArchive;

TEST(SelfTest, RecordSurvivesTheRoundTripLittleEndian)
{
    zet_test::TempFolder folder;
    ZetPH device(nullptr);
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
    std::filesystem::create_directory("temp.tmp");
    ZetPH device(nullptr);
    EXPECT_EQ(ZetPH::kStatusCannotOpen, device.SaveRecord(30));
}

} // namespace

// The physics device through the built library: its log and its archive
// self-test, checked with an independent zip reader.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "physics/zetphdevice.h"
#include "support/tempfolder.h"

namespace
{

class PhysicsLibrary : public testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every symbol at load, so a library with missing symbols fails here
        // rather than on first call.
        void* library = dlopen(ZET_PH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, library) << dlerror();
        // The two exports are looked up by name; every test creates and releases the device only
        // through them.
        m_Create = reinterpret_cast<PFN_CreatePhysicsDevice>(dlsym(library, "CreatePhysicsDevice"));
        m_Release = reinterpret_cast<PFN_ReleasePhysicsDevice>(dlsym(library, "ReleasePhysicsDevice"));
        ASSERT_NE(nullptr, m_Create);
        ASSERT_NE(nullptr, m_Release);
    }

    // Each test runs with this temporary folder as its working folder, so the log and archive are
    // read by bare name.
    zet_test::TempFolder m_Folder;
    PFN_CreatePhysicsDevice m_Create = nullptr;
    PFN_ReleasePhysicsDevice m_Release = nullptr;
};

TEST_F(PhysicsLibrary, LogHoldsTheThreeLifeCycleLines)
{
    IZetPHDevice* device = nullptr;
    ASSERT_EQ(0, m_Create(nullptr, &device));
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(0, device->Shutdown());
    // Release clears the caller's pointer as well as returning 0.
    EXPECT_EQ(0, m_Release(&device));
    EXPECT_EQ(nullptr, device);
    EXPECT_EQ("[ZetPHDevice]: online (waiting for initialization call)\n"
              "[ZetPHDevice]: shutting down Physics\n"
              "[ZetPHDevice]: offline (ok)\n",
              zet_test::ReadFile("IZetPHDevice.log"));
}

TEST_F(PhysicsLibrary, ExportsAnswerTwoForAFilledOrEmptySlot)
{
    IZetPHDevice* device = nullptr;
    // Status 2 comes back for a Release of an empty slot, for a Create into a filled one, which
    // leaves the pointer as it was, and for a second Release.
    EXPECT_EQ(2, m_Release(&device));
    ASSERT_EQ(0, m_Create(nullptr, &device));
    IZetPHDevice* kept = device;
    EXPECT_EQ(2, m_Create(nullptr, &device));
    EXPECT_EQ(kept, device);
    EXPECT_EQ(0, m_Release(&device));
    EXPECT_EQ(2, m_Release(&device));
}

TEST_F(PhysicsLibrary, ReleasedWithoutShutdownTheLogIsStillComplete)
{
    IZetPHDevice* device = nullptr;
    ASSERT_EQ(0, m_Create(nullptr, &device));
    EXPECT_EQ(0, m_Release(&device));
    // Without Shutdown, only the line written at Create is in the log.
    EXPECT_EQ("[ZetPHDevice]: online (waiting for initialization call)\n",
              zet_test::ReadFile("IZetPHDevice.log"));
}

TEST_F(PhysicsLibrary, WithoutALogEverythingStillRuns)
{
    // A folder under the log's name keeps the log file from being opened; Init still succeeds
    // while Shutdown reports a non-zero status.
    std::filesystem::create_directory("IZetPHDevice.log");
    IZetPHDevice* device = nullptr;
    ASSERT_EQ(0, m_Create(nullptr, &device));
    EXPECT_EQ(0, device->Init());
    EXPECT_NE(0, device->Shutdown());
    EXPECT_EQ(0, m_Release(&device));
}

TEST_F(PhysicsLibrary, InitLeavesAZipWithOneItemHoldingThirty)
{
    IZetPHDevice* device = nullptr;
    ASSERT_EQ(0, m_Create(nullptr, &device));
    EXPECT_EQ(0, device->Init());
    EXPECT_EQ(0, device->Shutdown());
    EXPECT_EQ(0, m_Release(&device));

    EXPECT_TRUE(std::filesystem::exists("Test.ph"));
    // Init leaves the archive but not the temporary file whose bytes it stores.
    EXPECT_FALSE(std::filesystem::exists("temp.tmp"));
    const std::string log = zet_test::ReadFile("IZetPHDevice.log");
    EXPECT_EQ(3, std::count(log.begin(), log.end(), '\n'));

    // The archive is checked with Python's zipfile module so the result does not rest on the
    // library's own reader; without python3 the test is skipped.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    // Expects an intact archive with the single item temp.tmp holding 30 as four little-endian
    // bytes.
    const std::string check = "python3 -c \"import zipfile, sys\n"
                              "z = zipfile.ZipFile('Test.ph')\n"
                              "assert z.testzip() is None\n"
                              "assert z.namelist() == ['temp.tmp'], z.namelist()\n"
                              "data = z.read('temp.tmp')\n"
                              "assert data == (30).to_bytes(4, 'little'), data\n\"";
    EXPECT_EQ(0, std::system(check.c_str()));
}

// Both names the self-test writes lead to a file outside its folder, by a
// symbolic link or a hard link: the file stays as it was, and the folder ends
// with its own archive.
TEST_F(PhysicsLibrary, InitWritesNothingThroughLinks)
{
    namespace fs = std::filesystem;
    const fs::path outside = m_Folder.Path() / "outside.bin";
    const std::string original = "keep me as I am";
    for (const bool symbolic : {true, false})
    {
        // Both passes share outside.bin, rewritten with the original text at the start of each.
        SCOPED_TRACE(symbolic ? "symbolic links" : "hard links");
        {
            std::ofstream out(outside, std::ios::binary | std::ios::trunc);
            out << original;
        }
        const fs::path inner = m_Folder.Path() / (symbolic ? "symbolic" : "hard");
        fs::create_directory(inner);
        fs::current_path(inner);
        for (const char* name : {"Test.ph", "temp.tmp"})
        {
            if (symbolic)
                fs::create_symlink(outside, name);
            else
                fs::create_hard_link(outside, name);
        }

        IZetPHDevice* device = nullptr;
        ASSERT_EQ(0, m_Create(nullptr, &device));
        EXPECT_EQ(0, device->Init());
        EXPECT_EQ(0, device->Shutdown());
        EXPECT_EQ(0, m_Release(&device));

        EXPECT_EQ(original, zet_test::ReadFile(outside));
        EXPECT_FALSE(fs::is_symlink("Test.ph"));
        EXPECT_EQ(1u, fs::hard_link_count("Test.ph"));
        EXPECT_EQ("PK", zet_test::ReadFile("Test.ph").substr(0, 2));
        // symlink_status looks at the name itself, so even a dangling link left as temp.tmp would
        // be seen.
        EXPECT_FALSE(fs::exists(fs::symlink_status("temp.tmp")));
        EXPECT_FALSE(fs::exists("Test.ph.part"));
        // Back to the temporary folder so the next pass and the folder's removal do not run from
        // inside the subfolder.
        fs::current_path(m_Folder.Path());
    }
}

} // namespace

// Saving a terrain over an earlier one of the same name: whatever goes wrong
// (a full disk, a process killed between two files), the earlier terrain
// stays whole and loads, and names that are links are replaced, not written
// through.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "gfx/terrain/buildterrain.h"
#include "gfx/terrain/terrain.h"
#include "recordinglog.h"
#include "support/smalldisk.h"
#include "support/tempfolder.h"
#include "syntheticterrain.h"
#include "terrainmaps.h"
#include "win32/filereplace.h"

namespace
{
namespace fs = std::filesystem;

// The files of the terrain "old" in folder, by name, with their bytes.
std::map<std::string, std::string> Saved(const fs::path& folder, const std::string& prefix = "old")
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix))
            files[name] = zet_test::ReadFile(entry.path());
    }
    return files;
}

struct WriteBudget
{
    explicit WriteBudget(long long bytes) { win32::replace_testing::SetWriteBudget(bytes); }
    ~WriteBudget() { win32::replace_testing::SetWriteBudget(-1); }
};

class TerrainSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zet_test_terrain::WriteSyntheticTerrain(1);
        ASSERT_TRUE(m_terrain.LoadScript("syn.ss", true));
    }

    // Saves under folder/old, then changes the terrain so that the next save
    // differs from it; the earlier files.
    std::map<std::string, std::string> SaveEarlier(const fs::path& folder)
    {
        std::string error;
        m_terrain.SetWaterLevel(40.0f);
        EXPECT_TRUE(m_terrain.SaveAs((folder / "old").wstring(), error)) << error;
        m_terrain.SetWaterLevel(77.0f);
        return Saved(folder);
    }

    // The earlier terrain loads, with its own values.
    void ExpectEarlierLoads(const fs::path& folder)
    {
        CZetTerrain reader(&m_log, nullptr);
        ASSERT_TRUE(reader.LoadScript((folder / "old.ss").string().c_str(), true));
        EXPECT_EQ(reader.GetWaterLevel(), 40.0f);
    }

    zet_test::TempFolder m_folder;
    zet_test::RecordingLog m_log;
    CZetTerrain m_terrain{&m_log, nullptr};
};

TEST_F(TerrainSave, AFullDiskLeavesTheEarlierTerrainWhole)
{
    fs::create_directory("plain");
    const auto earlier = SaveEarlier("plain");
    ASSERT_EQ(earlier.size(), 16u + 16u + 2u) << "pages, page textures, terrain file and script";
    std::size_t bytes = 0;
    for (const auto& [name, content] : earlier)
        bytes += content.size();
    {
        WriteBudget budget(static_cast<long long>(bytes / 2));
        std::string error;
        EXPECT_FALSE(m_terrain.SaveAs(L"plain/old", error));
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        EXPECT_NE(error.find("plain/old"), std::string::npos) << error;
    }
    EXPECT_EQ(Saved("plain"), earlier) << "every earlier file whole, no partial file left";
    ExpectEarlierLoads("plain");

    // A real file system that holds one terrain and a half.
    zet_test::SmallDisk disk(m_folder.Path() / "small", bytes * 3 / 2 + 64 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here; the full disk was injected only";
    const auto onDisk = SaveEarlier("small");
    ASSERT_EQ(onDisk.size(), earlier.size());
    std::string error;
    EXPECT_FALSE(m_terrain.SaveAs(L"small/old", error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_EQ(Saved("small"), onDisk);
    ExpectEarlierLoads("small");
}

// The process dies between two files of the save (a test hook raises the
// signal there, after the fifth file is written beside its name).
TEST_F(TerrainSave, ASignalBetweenTheFilesLeavesTheEarlierTerrainWhole)
{
    const auto earlier = SaveEarlier(".");
    for (const int signal : {SIGKILL, SIGTERM, SIGINT})
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            static int s_signal = 0;
            static int s_files = 0;
            s_signal = signal;
            win32::replace_testing::SetAfterPartHook([](const std::string&) {
                if (++s_files == 5)
                    std::raise(s_signal);
            });
            std::string error;
            m_terrain.SaveAs(L"old", error);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << signal;
        EXPECT_EQ(WTERMSIG(status), signal);
        auto now = Saved(".");
        std::erase_if(now, [](const auto& file) { return file.first.ends_with(".part"); });
        EXPECT_EQ(now, earlier) << "signal " << signal;
        ExpectEarlierLoads(".");
    }
}

TEST_F(TerrainSave, NamesThatAreLinksAreReplacedNotWrittenThrough)
{
    SaveEarlier(".");
    fs::create_directory("elsewhere");
    for (const char* name : {"old.ss", "old.MTD", "old00.MTD", "old33.png"})
    {
        std::ofstream(fs::path("elsewhere") / name) << "not the terrain's";
        fs::remove(name);
        fs::create_symlink(fs::path("elsewhere") / name, name);
    }
    std::string error;
    ASSERT_TRUE(m_terrain.SaveAs(L"old", error)) << error;
    for (const char* name : {"old.ss", "old.MTD", "old00.MTD", "old33.png"})
    {
        EXPECT_FALSE(fs::is_symlink(name)) << name;
        EXPECT_EQ(zet_test::ReadFile(fs::path("elsewhere") / name), "not the terrain's") << name;
    }
    CZetTerrain reader(&m_log, nullptr);
    ASSERT_TRUE(reader.LoadScript("old.ss", true));
    EXPECT_EQ(reader.GetWaterLevel(), 77.0f);
}

// The build tool's path: a build over an earlier terrain of the name that
// cannot write all its files (the height map copy, the terrain file, the
// page files and the script are one set) leaves the earlier terrain whole.
TEST_F(TerrainSave, ABuildThatCannotWriteLeavesTheEarlierTerrainWhole)
{
    const auto build = [](const std::string& map, std::uint8_t height, std::string& error)
    {
        EXPECT_TRUE(zet_test::WriteHeightMap(map, 4096, std::vector<std::uint8_t>(4096u * 4096u, height)));
        zet_terrain::BuildRequest request;
        request.name = L"built";
        request.heightMap = std::wstring(map.begin(), map.end());
        request.script = "script of the map " + map;
        zet_terrain::BuildPhaseTimes times;
        return zet_terrain::BuildTerrainFiles(request, nullptr, times, error);
    };
    std::string error;
    ASSERT_EQ(build("first.bmp", 40, error), zet_terrain::BuildResult::Built) << error;
    const auto earlier = Saved(".", "built");
    EXPECT_EQ(earlier.at("built.ss"), "script of the map first.bmp");
    EXPECT_EQ(earlier.at("built.bmp"), zet_test::ReadFile("first.bmp"));
    {
        WriteBudget budget(1 << 20);
        EXPECT_EQ(build("second.bmp", 90, error), zet_terrain::BuildResult::TerrainFileNotWritten);
    }
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_TRUE(Saved(".", "built") == earlier) << "every earlier file whole, no partial file left";
}

} // namespace

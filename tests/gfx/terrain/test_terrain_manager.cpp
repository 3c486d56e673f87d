// The terrain manager's build path on a synthetic 4096 x 4096 map: the data
// files and log lines of a build, the load back, refused height maps, a
// missing page file and a terrain script.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "gfx/terrain/terrain.h"
#include "recordinglog.h"
#include "support/tempfolder.h"
#include "terrainmaps.h"

namespace
{

std::vector<std::uint8_t> Hills(int width, int height)
{
    std::vector<std::uint8_t> map(static_cast<std::size_t>(width) * height);
    for (int z = 0; z < height; ++z)
        for (int x = 0; x < width; ++x)
            map[static_cast<std::size_t>(z) * width + x] =
                static_cast<std::uint8_t>(120 + 60 * std::sin(x / 211.0) * std::cos(z / 173.0));
    return map;
}

bool WriteMap(const std::string& path, int width, int height)
{
    if (width == height)
        return zet_test::WriteHeightMap(path, width, Hills(width, height));
    // A map that is not square: the writer takes a side, so patch its header.
    if (!zet_test::WriteHeightMap(path, width, Hills(width, width)))
        return false;
    std::filesystem::resize_file(path, 1078 + static_cast<std::uintmax_t>(width) * height);
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    std::fseek(file, 22, SEEK_SET);
    const unsigned char bytes[4] = {static_cast<unsigned char>(height), static_cast<unsigned char>(height >> 8), 0, 0};
    std::fwrite(bytes, 1, 4, file);
    std::fclose(file);
    return true;
}

} // namespace

TEST(TerrainManager, BuildsWritesAndLoadsATerrain)
{
    zet_test::TempFolder folder;
    ASSERT_TRUE(WriteMap("t.bmp", 4096, 4096));
    zet_test::RecordingLog log;
    CZetTerrain terrain(&log, nullptr);
    terrain.SetWaterLevel(66.0f);
    terrain.CreateTerrain(ZetVector(10.0f, 10.0f, -10.0f), 255, 128, 0, true, "t");
    ASSERT_TRUE(terrain.IsLoaded()) << std::string(log.Text().begin(), log.Text().end());

    EXPECT_EQ(std::filesystem::file_size("t.MTD"), 573u);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            const std::string page = "t" + std::to_string(i) + std::to_string(j);
            EXPECT_TRUE(std::filesystem::exists(page + ".MTD")) << page;
            EXPECT_EQ(std::filesystem::file_size(page + ".bmp"), 196662u) << page;
            const zet_terrain::PageFileData* loaded = terrain.GetPage(i, j);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->pageX, 1024u * i);
            EXPECT_EQ(loaded->pageZ, 1024u * j);
        }
    EXPECT_EQ(terrain.GetLightDirection().x, -10.0f);
    EXPECT_EQ(terrain.GetWaterLevel(), 66.0f);
    EXPECT_STREQ(terrain.GetTerrainName(), L"t");

    // The log keeps the lines the build has always written, in order.
    const wchar_t* lines[] = {
        L"Lightmap created sizeof(16810000)\n",
        L"Heightmap geladen, Speicher reserviert Zeit :",
        L"Patches created\n",
        L"Created 16 PageObjekts \n",
        L"Linking and Triangulation HighPoly with ",
        L"Create HighPoly VertexBuffer of Page[15]: \n",
        L"Linking Triangulierung High Zeit :",
        L"Create LowPoly VertexBuffer of Page[0]: \n",
        L"Linking Triangulierung Low Zeit :",
        L"Data saved\n",
        L"Save Zeit :",
        L"MiscData loaded\n",
        L"Page[15] loading ready\n",
        L"Data loaded\n",
        L"Terrain geladen und geblendet Zeit :",
    };
    std::size_t at = 0;
    for (const wchar_t* line : lines)
    {
        const std::size_t found = log.Text().find(line, at);
        ASSERT_NE(found, std::wstring::npos) << "missing or out of order: " << std::wstring(line).size();
        at = found;
    }

    // Height maps the page table cannot hold are refused and unload.
    for (const auto& [width, height] : {std::pair{2048, 2048}, std::pair{4096, 2048}})
    {
        ASSERT_TRUE(WriteMap("small.bmp", width, height));
        terrain.CreateTerrain(ZetVector(0.0f, 1.0f, 0.0f), 255, 255, 255, true, "small");
        EXPECT_FALSE(terrain.IsLoaded()) << width << " x " << height;
        EXPECT_TRUE(log.Contains(L"a terrain needs 8 bits and 4096 x 4096"));
    }

    // A missing page file fails the load at that page; those before it stay.
    std::filesystem::remove("t12.MTD");
    CZetTerrain reader(&log, nullptr);
    EXPECT_FALSE(reader.LoadData(L"t"));
    EXPECT_TRUE(log.Contains(L"Page[6] loading failed\n"));
    EXPECT_NE(reader.GetPage(1, 1), nullptr);
    EXPECT_EQ(reader.GetPage(1, 2), nullptr);

    // A script names the terrain and the values it is shown with.
    std::FILE* script = std::fopen("t.ss", "wb");
    std::fputs("Zet Script t x 5 y 6 z 7 h 1.5 s 3 a Sand.png b Grass.png c Rock.png n 0 ft 1 a 1 r 2 g 3 b 4",
               script);
    std::fclose(script);
    EXPECT_FALSE(reader.LoadScript("t.ss", true)) << "page 6 is still missing";
    EXPECT_FALSE(reader.IsLoaded());
    EXPECT_TRUE(reader.LoadScript("t.ss", false));
    EXPECT_EQ(reader.GetPosition().z, 7.0f);
    EXPECT_EQ(reader.GetHeightScale(), 1.5f);
    EXPECT_EQ(reader.GetStretch(), 3.0f);
    EXPECT_STREQ(reader.GetTextureName2(), L"Rock.png");
    EXPECT_EQ(reader.GetWaterFrameCount(), 0);
}

TEST(TerrainManager, SettersKeepTheirLimits)
{
    zet_test::RecordingLog log;
    CZetTerrain terrain(&log, nullptr);
    EXPECT_EQ(terrain.SetTexStageLevel(8, 2, 2), 2);
    EXPECT_EQ(terrain.SetTexStageLevel(1, 3.7f, 5), 0);
    EXPECT_EQ(terrain.GetTexStageLevel(1).u, 3);
    EXPECT_EQ(terrain.GetTexStageLevel(1).v, 5);
    EXPECT_EQ(terrain.GetBlendParam1(), 70);
    terrain.SetColor(1, 1, 1, 1);
    EXPECT_TRUE(log.Contains(L"Can\u00B4t set Color, please set Bufferflag to READWRITE\n"));
    EXPECT_EQ(terrain.GetGrid()->cellWidth, 25);
    EXPECT_EQ(terrain.GetGrid()->bandHigh, 130);
    EXPECT_FALSE(terrain.LoadScript("missing.ss", false));
}

// Another library reads the grid record by its declared layout: six ints,
// the cell pointer, then the band. Read here as raw bytes, as such a caller
// compiled on its own would.
TEST(TerrainManager, TheGridRecordHasTheInterfaceLayout)
{
    zet_test::RecordingLog log;
    CZetTerrain terrain(&log, nullptr);
    IZetTerrainManager& manager = terrain;
    manager.SetGrid(90, 140, 32, 16);
    manager.BuildGrid();
    const auto* bytes = reinterpret_cast<const unsigned char*>(manager.GetGrid());
    const auto field = [bytes](std::size_t offset) {
        int value = 0;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    };
    EXPECT_EQ(field(0), 4096);
    EXPECT_EQ(field(8), 32);
    EXPECT_EQ(field(12), 16);
    EXPECT_EQ(field(16), 4096 / 32);
    EXPECT_EQ(field(20), 4096 / 16);
    int* cells = nullptr;
    std::memcpy(&cells, bytes + 24, sizeof cells);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells[0], -1) << "nothing loaded: every cell unknown";
    EXPECT_EQ(field(24 + sizeof(int*)), 90);
    EXPECT_EQ(field(28 + sizeof(int*)), 140);
    // A new cell size drops the cells until the grid is built again.
    manager.SetGrid(100, 130, 25, 18);
    EXPECT_EQ(manager.GetGrid()->cellHeights, nullptr);
}

// The default terrain that the build makes with terrainbuild, read by a
// reader written from the file tables alone (not the engine's), and the
// tool's refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/smalldisk.h"
#include "support/tempfolder.h"
#include "terrainmaps.h"

namespace
{

// The default terrain's files share this base name; the page files add the digits i and j, whose
// origins are checked below to be 1024 * i and 1024 * j.
const std::filesystem::path kBase = std::filesystem::path(ZET_RUN_BIN) / "Media/Terrain/t0001";

// Reads the whole file; a file that cannot be opened gives an empty vector, which the size
// assertions that follow then catch.
std::vector<unsigned char> Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Little-endian 32-bit read; the top byte is cast before shifting, so a value of 0x80 or more
// never shifts into the sign bit of a promoted int. The caller keeps at + 3 inside the vector.
std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Takes the four bytes' bit pattern as a float through memcpy rather than through a cast pointer.
float F32(const std::vector<unsigned char>& b, std::size_t at)
{
    const std::uint32_t u = U32(b, at);
    float f = 0.0f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Runs the tool through the shell with stdout and stderr both sent to tool.out in the working
// folder, overwritten on each run. Returns the exit code, or -1 if the tool did not exit normally,
// for example when a signal killed it.
int RunTool(const std::string& arguments)
{
    const std::string command = std::string(TERRAINBUILD_TOOL) + " " + arguments + " >tool.out 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(DefaultTerrain, FilesFollowTheirTables)
{
    // The terrain description must be exactly 573 bytes; the fields checked below sit at fixed
    // offsets in it.
    const std::vector<unsigned char> terrain = Bytes(kBase.string() + ".MTD");
    ASSERT_EQ(terrain.size(), 573u);
    EXPECT_EQ(terrain[0], 4);
    // Two floats 8 bytes apart must be equal; they are compared with ==, so a NaN in either fails.
    EXPECT_EQ(F32(terrain, 49), F32(terrain, 57));
    std::string name;
    // The height map's name is stored as two-byte units ending at a zero unit; only the low byte
    // of each is kept, which is enough for this ASCII path.
    for (std::size_t at = 61; terrain[at] != 0 || terrain[at + 1] != 0; at += 2)
        name.push_back(static_cast<char>(terrain[at]));
    EXPECT_EQ(name, "Media/Terrain/t0001.bmp");
    EXPECT_TRUE(std::filesystem::exists(kBase.string() + ".ss"));
    // Same layout as WriteHeightMap: 14 + 40 header bytes and 256 four-byte palette entries make
    // 1078, then one byte per sample.
    EXPECT_EQ(std::filesystem::file_size(kBase.string() + ".bmp"), 1078u + 4096u * 4096u);

    // Sixteen pages in a 4 x 4 grid, each 1024 samples on a side.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            const std::string page = kBase.string() + std::to_string(i) + std::to_string(j);
            EXPECT_TRUE(std::filesystem::exists(page + ".png"));
            EXPECT_EQ(std::filesystem::file_size(page + ".bmp"), 196662u);
            // A fixed part of 252 bytes with the vertex count at 248, then 48-byte vertices, then
            // 256 patch records.
            const std::vector<unsigned char> b = Bytes(page + ".MTD");
            ASSERT_GE(b.size(), 252u);
            EXPECT_EQ(U32(b, 0), 1024u * i);
            EXPECT_EQ(U32(b, 4), 1024u * j);
            const std::uint32_t vertices = U32(b, 248);
            std::size_t at = 252 + 48 * static_cast<std::size_t>(vertices);
            // The whole vertex block must fit before any patch record is read.
            ASSERT_LE(at, b.size());
            // Checking every 101st vertex keeps the test quick: x and z must lie in the page's
            // 0..1024 range and the height in 0..255.
            for (std::size_t v = 0; v < vertices; v += 101)
            {
                const std::size_t base = 252 + 48 * v;
                ASSERT_TRUE(F32(b, base) >= 0 && F32(b, base) <= 1024 && F32(b, base + 8) >= 0 &&
                            F32(b, base + 8) <= 1024);
                ASSERT_TRUE(F32(b, base + 4) >= 0 && F32(b, base + 4) <= 255);
                ASSERT_EQ(b[base + 15], 0xFF) << "opaque vertex colour";
            }
            // Patch records follow in order, a outer and c inner; each holds its origin at +48 and
            // +52, the two index counts, the vertex range, and then the two lists of 16-bit
            // indices.
            for (int a = 0; a < 16; ++a)
                for (int c = 0; c < 16; ++c)
                {
                    // Checked before each read, so a short file stops the test instead of reading
                    // past the end.
                    ASSERT_LE(at + 72, b.size());
                    EXPECT_EQ(U32(b, at + 48), 64u * a);
                    EXPECT_EQ(U32(b, at + 52), 64u * c);
                    const std::uint32_t high = U32(b, at + 56);
                    const std::uint32_t low = U32(b, at + 60);
                    const std::uint32_t first = U32(b, at + 64);
                    const std::uint32_t last = U32(b, at + 68);
                    // Both lists must be non-empty and whole triangles; first and last bound the
                    // vertices that the lists may address.
                    ASSERT_TRUE(high > 0 && high % 3 == 0 && low > 0 && low % 3 == 0);
                    ASSERT_TRUE(first <= last && last < vertices);
                    ASSERT_LE(at + 72 + 2 * (high + low), b.size());
                    // Each list covers the patch's 64 x 64 square.
                    for (const auto& [start, count] : {std::pair{at + 72, high}, std::pair{at + 72 + 2 * high, low}})
                    {
                        double area = 0;
                        for (std::uint32_t t = 0; t < count; t += 3)
                        {
                            float x[3];
                            float z[3];
                            for (int k = 0; k < 3; ++k)
                            {
                                // Indices are 16-bit little-endian and relative to first, so each
                                // patch addresses its vertices from its own start.
                                const std::uint32_t index = b[start + 2 * (t + k)] | b[start + 2 * (t + k) + 1] << 8;
                                ASSERT_LE(first + index, last);
                                x[k] = F32(b, 252 + 48 * static_cast<std::size_t>(first + index));
                                z[k] = F32(b, 252 + 48 * static_cast<std::size_t>(first + index) + 8);
                            }
                            // Half the absolute cross product gives the triangle's area in the x-z
                            // plane, ignoring height.
                            area += std::fabs((x[1] - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (z[1] - z[0])) / 2;
                        }
                        // Exact comparison: a missing or an extra triangle moves the sum away from
                        // 64 x 64 = 4096.
                        ASSERT_EQ(area, 4096.0) << page << " patch " << a << "," << c;
                    }
                    // Skips the 72-byte header and both index lists, at two bytes per index.
                    at += 72 + 2 * static_cast<std::size_t>(high + low);
                }
            // After the 256th patch nothing may follow.
            EXPECT_EQ(at, b.size()) << page;
        }
}

TEST(TerrainBuildTool, RefusesWithAOneLineReason)
{
    zet_test::TempFolder folder;
    // A valid 8-bit bitmap of the wrong size, so the size refusal comes only after the file has
    // been found and read.
    ASSERT_TRUE(zet_test::WriteHeightMap("small.bmp", 1024, std::vector<std::uint8_t>(1024 * 1024, 9)));
    const struct
    {
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"", "give a height map and a base name"},
        {"small.bmp", "give a height map and a base name"},
        {"small.bmp out/t --sun 1,2", "--sun takes X,Y,Z"},
        {"small.bmp out/t --colour 1,2,300", "--colour takes R,G,B from 0 to 255"},
        {"missing.bmp out/t", "no height map missing.bmp"},
        {"small.bmp out/t", "a terrain needs 8 bits and 4096 x 4096"},
        {"--recipe 26 r.bmp", "the recipe number runs from 1 to 25"},
        {"--recipe x r.bmp", "the recipe number runs from 1 to 25"},
        {"--frobnicate", "unknown option --frobnicate"},
        {"--recipe 16 r.bmp --seed -1", "--seed takes a number from 0 to 4294967295"},
        {"--recipe 16 r.bmp --seed 4294967296", "--seed takes a number from 0 to 4294967295"},
        {"--recipe 16 r.bmp --seed 1 --library Zet_GEN.so", "--seed and --library exclude each other"},
        {"small.bmp out/t --seed 1", "--seed goes with --recipe"},
    };
    // Each case must exit with code 1 and print its reason.
    for (const auto& c : cases)
    {
        EXPECT_EQ(RunTool(c.arguments), 1) << c.arguments;
        const std::string out = zet_test::ReadFile("tool.out");
        EXPECT_NE(out.find(c.reason), std::string::npos) << c.arguments << ": " << out;
        // find equals rfind only when the prefix appears at most once, so a second diagnostic line
        // fails the case; output without the prefix passes this check.
        EXPECT_EQ(out.find("terrainbuild: "), out.rfind("terrainbuild: ")) << "one line: " << out;
    }
}

// The default terrain comes from a seeded recipe: the same seed must give the
// same map on every build, and the seed must matter.
TEST(TerrainBuildTool, SeededRecipeGivesTheSameMapEveryTime)
{
    zet_test::TempFolder folder;
    // Two runs with seed 7 and one with seed 8, each writing its own file.
    for (const char* arguments : {"--recipe 16 a.bmp --seed 7", "--recipe 16 b.bmp --seed 7", "--recipe 16 c.bmp --seed 8"})
        ASSERT_EQ(RunTool(arguments), 0) << arguments << ": " << zet_test::ReadFile("tool.out");
    const std::string a = zet_test::ReadFile("a.bmp");
    // Larger than the 4096 x 4096 samples alone, so a full map was written.
    ASSERT_GT(a.size(), 4096u * 4096u);
    EXPECT_TRUE(a == zet_test::ReadFile("b.bmp"));
    EXPECT_FALSE(a == zet_test::ReadFile("c.bmp"));
}

// A height map written over an earlier one: on a full disk the tool fails
// with the reason and the earlier map stays whole; a name that is a link is
// replaced, never written through.
TEST(TerrainBuildTool, AFullDiskOrALinkNeverCostsTheEarlierMap)
{
    zet_test::TempFolder folder;
    // The link's target; writing through the link would replace these contents.
    std::ofstream("outside.bmp") << "precious";
    std::filesystem::create_symlink("outside.bmp", "linked.bmp");
    ASSERT_EQ(RunTool("--recipe 16 linked.bmp --seed 7"), 0) << zet_test::ReadFile("tool.out");
    EXPECT_EQ(zet_test::ReadFile("outside.bmp"), "precious");
    // The name must now be a regular file holding the new map, with the link itself gone.
    EXPECT_FALSE(std::filesystem::is_symlink("linked.bmp"));
    EXPECT_GT(std::filesystem::file_size("linked.bmp"), 4096u * 4096u);

    // Room for one map and a half.
    zet_test::SmallDisk disk(folder.Path() / "small", 4096u * 4096u * 3 / 2);
    // Mounting can need privileges the runner lacks; the rest of the test is then skipped, after
    // the link checks above have already run.
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // The first map fits in a disk sized for one and a half maps.
    ASSERT_EQ(RunTool("--recipe 16 small/map.bmp --seed 7"), 0) << zet_test::ReadFile("tool.out");
    const std::string earlier = zet_test::ReadFile("small/map.bmp");
    // With the first map still on disk there is room for only half of a second one, so this run
    // must fail with exit code 1.
    EXPECT_EQ(RunTool("--recipe 16 small/map.bmp --seed 8"), 1);
    const std::string out = zet_test::ReadFile("tool.out");
    // The reason names the file and carries the system's error text.
    EXPECT_NE(out.find("small/map.bmp"), std::string::npos) << out;
    EXPECT_NE(out.find("No space left on device"), std::string::npos) << out;
    // The earlier map must be byte-for-byte unchanged.
    EXPECT_TRUE(zet_test::ReadFile("small/map.bmp") == earlier);
    // Exactly one entry is left: the failed run leaves no partial file beside the map.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("small"), std::filesystem::directory_iterator()), 1);
}

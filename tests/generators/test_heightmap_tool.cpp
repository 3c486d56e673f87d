// The height map tool: its bitmap, read back field by field, and its
// refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/tempfolder.h"

namespace
{

// Runs the tool through the shell with both output streams sent to tool.out in the current folder,
// and answers its exit code, or -1 when it did not exit normally. Arguments are not quoted, so
// they split at spaces.
int RunTool(const std::string& arguments)
{
    const std::string command = std::string(HEIGHTMAP_TOOL) + " " + arguments + " >tool.out 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads a little-endian 32-bit field; each byte goes through unsigned char first so a byte above
// 127 is not sign-extended. Bytes 0x36 0x04 0x00 0x00 give 1078.
std::uint32_t U32(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::uint16_t U16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

TEST(HeightmapTool, WritesAGreyBitmapWithPaddedRows)
{
    zet_test::TempFolder folder;
    ASSERT_EQ(0, RunTool("--type 5 --kind 1 --size 50 --height 30 map.bmp"))
        << zet_test::ReadFile("tool.out");
    const std::string bmp = zet_test::ReadFile("map.bmp");
    // Rows are padded to a multiple of 4 bytes: 50 rounds up to 52.
    const std::uint32_t stride = 52;
    // 1078 is the 14-byte file header plus the 40-byte info header plus 256 four-byte palette
    // entries, before the 30 rows.
    ASSERT_EQ(1078u + stride * 30, bmp.size());
    EXPECT_EQ("BM", bmp.substr(0, 2));
    EXPECT_EQ(bmp.size(), U32(bmp, 2));
    EXPECT_EQ(1078u, U32(bmp, 10));
    EXPECT_EQ(40u, U32(bmp, 14));
    EXPECT_EQ(50u, U32(bmp, 18));
    // A positive height means the rows are stored bottom-up.
    EXPECT_EQ(30u, U32(bmp, 22));
    EXPECT_EQ(1u, U16(bmp, 26));
    EXPECT_EQ(8u, U16(bmp, 28));
    // Compression 0 means uncompressed pixels.
    EXPECT_EQ(0u, U32(bmp, 30));
    EXPECT_EQ(stride * 30, U32(bmp, 34));
    EXPECT_EQ(256u, U32(bmp, 46));
    // Palette entry 128 holds blue, green and red 128 with a zero reserved byte, so the palette is
    // grey.
    EXPECT_EQ(0x00808080u, U32(bmp, 54 + 4 * 128));
    // Plain heights span the whole grey range; padding bytes are 0.
    unsigned lowest = 255, highest = 0;
    for (std::uint32_t y = 0; y < 30; ++y)
    {
        for (std::uint32_t x = 0; x < 50; ++x)
        {
            const unsigned v = static_cast<unsigned char>(bmp[1078 + y * stride + x]);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        // Bytes 50 and 51 of each row are the padding.
        EXPECT_EQ(0, bmp[1078 + y * stride + 50]);
        EXPECT_EQ(0, bmp[1078 + y * stride + 51]);
    }
    EXPECT_EQ(0u, lowest);
    EXPECT_EQ(255u, highest);
}

TEST(HeightmapTool, SquareRecipesAndShading)
{
    zet_test::TempFolder folder;
    ASSERT_EQ(0, RunTool("--type 2 --kind 3 --size 128 --shaded map.bmp")) << zet_test::ReadFile("tool.out");
    // 128 is already a multiple of 4, so rows need no padding.
    EXPECT_EQ(1078u + 128 * 128, zet_test::ReadFile("map.bmp").size());
}

TEST(HeightmapTool, HelpAndRefusals)
{
    zet_test::TempFolder folder;
    // Help exits 0; bad arguments exit 2, among them an out-of-range type or kind, a non-numeric
    // size, size 300 for type 1 and no output file; failures while running, an unloadable library
    // or an unwritable path, exit 1.
    EXPECT_EQ(0, RunTool("--help"));
    EXPECT_NE(std::string::npos, zet_test::ReadFile("tool.out").find("Usage: heightmap"));
    EXPECT_EQ(2, RunTool("--type 1 --size 300 map.bmp"));
    EXPECT_EQ(2, RunTool("--type 6 map.bmp"));
    EXPECT_EQ(2, RunTool("--kind 0 map.bmp"));
    EXPECT_EQ(2, RunTool("--size abc map.bmp"));
    EXPECT_EQ(2, RunTool("--size 64"));
    EXPECT_EQ(1, RunTool("--library /nonexistent/Zet_GEN.so map.bmp"));
    EXPECT_EQ(1, RunTool("--size 64 no-such-folder/map.bmp"));
}

// The multifractals stop at 16384 a side, refused before anything is made;
// the square types keep their own rule.
TEST(HeightmapTool, MultifractalSizeLimit)
{
    zet_test::TempFolder folder;
    // The third case has a width and height whose product overflows 32 bits; it must still be
    // refused by the range rule.
    for (const char* arguments : {"--type 4 --size 16385 map.bmp", "--type 5 --size 100 --height 16385 map.bmp",
                                  "--type 4 --size 2147483647 --height 2147483647 map.bmp"})
    {
        EXPECT_EQ(2, RunTool(arguments)) << arguments;
        EXPECT_NE(std::string::npos, zet_test::ReadFile("tool.out").find("from 1 to 16384")) << arguments;
        // The refusal comes before any file is written.
        EXPECT_FALSE(std::filesystem::exists("map.bmp")) << arguments;
    }
    // 16384 itself is accepted, and a square type is not held to the multifractal limit.
    EXPECT_EQ(0, RunTool("--type 4 --size 16384 --height 1 map.bmp")) << zet_test::ReadFile("tool.out");
    EXPECT_EQ(0, RunTool("--type 3 --size 128 map.bmp")) << zet_test::ReadFile("tool.out");
    EXPECT_EQ(0, RunTool("--help"));
    EXPECT_NE(std::string::npos, zet_test::ReadFile("tool.out").find("1 to 16384"));
}

} // namespace

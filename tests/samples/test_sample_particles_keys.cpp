// The particle sample's keys end to end: the sample runs in a real window on
// a virtual X display, real key presses go to it through xdotool, and the
// window's pixels are grabbed with xwd before and after. Keys 1, 2 and 3
// switch the fountain, the fire and the smoke off, so none of them is drawn;
// space then adds fountains of other colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/programrun.h"
#include "support/tempfolder.h"

namespace zet_test
{
namespace
{
namespace fs = std::filesystem;

// A window dump in the X window dump format: a big-endian header of 25
// words (and the window name), a colour table, then the pixels; on a 24-bit
// TrueColor screen each pixel is 32 bits in the dump's byte order.
struct SWindowDump
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB

    int Count(int left, int top, int right, int bottom, bool (*test)(int r, int g, int b)) const
    {
        int count = 0;
        for (int y = top; y < bottom && y < height; ++y)
            for (int x = left; x < right && x < width; ++x)
            {
                const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
                count += test(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF) ? 1 : 0;
            }
        return count;
    }
};

SWindowDump ReadWindowDump(const fs::path& path)
{
    SWindowDump dump;
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    auto word = [&](std::size_t index) -> std::uint32_t
    {
        const std::size_t at = index * 4;
        if (at + 4 > bytes.size())
            return 0;
        return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
               std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    const std::uint32_t headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7);
    const std::uint32_t bitsPerPixel = word(11), bytesPerLine = word(12), colours = word(19);
    if (word(1) != 7 || bitsPerPixel != 32 || width == 0 || height == 0 || width > 8192 || height > 8192)
        return dump;
    const std::size_t start = headerSize + std::size_t(colours) * 12;
    if (start + std::size_t(bytesPerLine) * height > bytes.size())
        return dump;
    dump.width = static_cast<int>(width);
    dump.height = static_cast<int>(height);
    dump.pixels.resize(std::size_t(width) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const unsigned char* p = &bytes[start + std::size_t(y) * bytesPerLine + x * 4];
            dump.pixels[std::size_t(y) * width + x] =
                byteOrder == 0 ? std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]
                               : std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
        }
    return dump;
}

bool Blue(int r, int, int b)
{
    return b > r + 60 && b > 120;
}
bool Orange(int r, int g, int b)
{
    return r > 160 && r > b + 80 && g < r;
}

TEST(ParticlesSampleKeys, OneTwoAndThreeSwitchTheEmittersOffAndSpaceAddsFountains)
{
    if (std::system("command -v xvfb-run xdotool xwd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xvfb-run, xdotool and xwd";
    const fs::path program = SAMPLE_PATH;
    TempFolder folder;
    {
        std::ofstream script("keys.sh");
        script << "\"$1\" -constantframetime:0.016 -quitafterframe:1000000 >/dev/null 2>&1 &\n"
                  "pid=$!\n"
                  "w=$(xdotool search --sync --name 'Zet-Engine: particles' | head -1)\n"
                  "sleep 6\n"
                  "xwd -silent -id \"$w\" > before.xwd\n"
                  "xdotool key --window \"$w\" 1 2 3\n"
                  "sleep 3\n"
                  "xwd -silent -id \"$w\" > after.xwd\n"
                  "xdotool key --window \"$w\" space space\n"
                  "sleep 4\n"
                  "xwd -silent -id \"$w\" > added.xwd\n"
                  "kill $pid\n"
                  "wait $pid\n"
                  "exit 0\n";
    }
    const SProgramRun run = RunProgram("timeout", "120 xvfb-run -a -s '-screen 0 1280x1024x24' sh keys.sh '" +
                                                      program.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const SWindowDump before = ReadWindowDump("before.xwd"), after = ReadWindowDump("after.xwd"),
                      added = ReadWindowDump("added.xwd");
    ASSERT_EQ(before.width, 1024);
    ASSERT_EQ(after.height, 768);
    EXPECT_GT(before.Count(60, 80, 400, 768, Blue), 100) << "the fountain before";
    EXPECT_GT(before.Count(400, 80, 624, 768, Orange), 200) << "the fire before";
    EXPECT_LT(after.Count(60, 80, 400, 768, Blue), 10) << "the fountain after 1";
    EXPECT_LT(after.Count(400, 80, 624, 768, Orange), 10) << "the fire after 2";
    // Below the text lines only particles are bright.
    auto bright = [](int r, int g, int b) { return r + g + b > 240; };
    EXPECT_LT(after.Count(0, 80, 1024, 768, bright), 10);
    EXPECT_GT(added.Count(0, 80, 1024, 768, bright), 100) << "the added fountains";
}

} // namespace
} // namespace zet_test

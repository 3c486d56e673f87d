// terrainview end to end, each run in a run tree of its own (the program
// numbers its screenshots in its folder): headless over the default terrain
// in perspective, its screenshot probed for lit, textured ground and for
// water; walking on the ground; and its keys and mouse in a real window on a
// virtual X display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/programrun.h"
#include "support/runtree.h"
#include "support/tempfolder.h"
#include "support/xwdimage.h"

namespace zet_test
{
namespace
{
namespace fs = std::filesystem;

// From above the south-west corner across the whole land, at the low level
// of detail (the whole land at the high level is millions of triangles).
const char* const kCamera = "--eye -400,1400,-400 --look 2600,0,2600 --low";
// Looking down ahead from over the land: no sky in view.
const char* const kKeysCamera = "--eye 3000,1000,3000 --look 3400,0,3400 --low";

// The land below the horizon of kCamera, clear of the text lines.
constexpr int kTop = 300;

bool IsSky(const unsigned char* p)
{
    return std::abs(p[0] - 115) <= 2 && std::abs(p[1] - 153) <= 2 && std::abs(p[2] - 204) <= 2;
}

class TerrainView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_program = CopyRunTree(fs::path(TERRAINVIEW_PATH).parent_path(), m_folder.Path() / "run", TerrainMedia::Link) /
                    fs::path(TERRAINVIEW_PATH).filename();
        ASSERT_TRUE(fs::exists(m_program));
    }

    // The middle height of the default terrain's map: water at that level
    // covers about half of the land, whatever the random map holds.
    int MedianHeight() const
    {
        const SPicture map = LoadPicture(m_program.parent_path() / "Media/Terrain/t0001.bmp");
        std::vector<int> counts(256, 0);
        for (int y = 0; y < map.height; y += 4)
            for (int x = 0; x < map.width; x += 4)
                ++counts[map.At(x, y)[0]];
        const int total = (map.height / 4) * (map.width / 4);
        int seen = 0;
        for (int h = 0; h < 256; ++h)
            if ((seen += counts[h]) * 2 >= total)
                return h;
        return 128;
    }

    SProgramRun Run(const std::string& args) const { return RunProgram(m_program, "-noerrormsgboxes " + args); }

    // A headless run of four constant frames; the picture after the third.
    SPicture Shot(const std::string& args) const
    {
        const SProgramRun run = Run("-headless -quitafterframe:4 -constantframetime:0.02 -screenshotafterframe:3 " + args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("terrainview: 4 frames"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(" 0 triangles per frame"), std::string::npos) << run.output;
        const fs::path shot = ScreenshotIn(run.output);
        EXPECT_FALSE(shot.empty()) << run.output;
        return LoadPicture(shot);
    }

    TempFolder m_folder;
    fs::path m_program;
};

TEST_F(TerrainView, ShowsLitTexturedGroundAndWaterInPerspective)
{
    const std::string water = "--water " + std::to_string(MedianHeight()) + " ";
    const SPicture wet = Shot(water + kCamera);
    const SPicture dry = Shot(water + kCamera + " --nowater");
    ASSERT_NE(wet.pixels, nullptr);
    ASSERT_NE(dry.pixels, nullptr);
    ASSERT_EQ(wet.width, 1024);
    ASSERT_EQ(wet.height, 768);

    // Sky above the far edge of the land, ground below it.
    EXPECT_TRUE(IsSky(dry.At(512, 100)));
    int sky = 0;
    int probes = 0;
    std::set<int> shades;
    int changed = 0;
    long bluer = 0;
    for (int y = kTop; y < 768; y += 5)
        for (int x = 100; x < 924; x += 5)
        {
            ++probes;
            const unsigned char* d = dry.At(x, y);
            const unsigned char* w = wet.At(x, y);
            sky += IsSky(d) ? 1 : 0;
            // Light and texture give the ground many shades.
            shades.insert((d[0] / 8) << 10 | (d[1] / 8) << 5 | d[2] / 8);
            if (std::abs(d[0] - w[0]) + std::abs(d[1] - w[1]) + std::abs(d[2] - w[2]) > 24)
            {
                ++changed;
                bluer += (w[2] - w[0]) - (d[2] - d[0]);
            }
        }
    EXPECT_LT(sky, probes / 50);
    EXPECT_GT(shades.size(), 60u);
    // Water at the middle height covers a good part of what is seen, and it
    // is blue over grey ground.
    EXPECT_GT(changed, probes / 10);
    EXPECT_LT(changed, probes * 9 / 10);
    EXPECT_GT(bluer, 20L * changed);

    // Light: the ground facing the sun is brighter than the ground turned
    // away; texture: neighbouring pixels of the same slope differ.
    int brightest = 0;
    int darkest = 255 * 3;
    int textured = 0;
    for (int y = kTop; y < 768; y += 3)
        for (int x = 100; x < 924; x += 3)
        {
            const unsigned char* p = dry.At(x, y);
            const int sum = p[0] + p[1] + p[2];
            brightest = std::max(brightest, sum);
            darkest = std::min(darkest, sum);
            const unsigned char* q = dry.At(x + 1, y);
            textured += std::abs(p[1] - q[1]) > 6 ? 1 : 0;
        }
    EXPECT_GT(brightest - darkest, 300);
    EXPECT_GT(textured, 1000);
}

TEST_F(TerrainView, WalksOnTheGround)
{
    const SProgramRun run = Run("-headless -quitafterframe:3 -constantframetime:0.02 --walk --eye 3000,900,3100 "
                                "--look 3400,0,3100");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    float x = 0, y = 0, z = 0, ground = 0;
    const std::size_t at = run.output.find("terrainview: eye at ");
    ASSERT_NE(at, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at, "terrainview: eye at %f, %f, %f over ground at %f", &x, &y, &z,
                          &ground),
              4)
        << run.output;
    EXPECT_FLOAT_EQ(x, 3000.0f);
    EXPECT_FLOAT_EQ(z, 3100.0f);
    EXPECT_GT(ground, 0.0f);
    EXPECT_LE(ground, 255.0f * 1.2f);
    EXPECT_NEAR(y, ground + 60.0f, 0.5f);
}

TEST_F(TerrainView, RefusesAMissingScript)
{
    const SProgramRun run = RunProgram("sh", "-c \"'" + m_program.string() +
                                                 "' -headless -noerrormsgboxes /nonexistent/terrain.ss 2>&1\"");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("terrainview: no terrain script"), std::string::npos) << run.output;
}

// The seven numbers of the closing line "eye at X, Y, Z over ground at G,
// looking along A, B, C"; empty when it is missing.
std::vector<float> EndOfRun(const std::string& output)
{
    std::vector<float> values(7, 0.0f);
    const std::size_t at = output.find("terrainview: eye at ");
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "terrainview: eye at %f, %f, %f over ground at %f, looking along %f, %f, %f",
                    &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6]) != 7)
        return {};
    return values;
}

TEST_F(TerrainView, KeysAndMouseDriveTheViewInARealWindow)
{
    if (std::system("command -v xvfb-run xdotool xwd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xvfb-run, xdotool and xwd";
    {
        std::ofstream script(m_folder.Path() / "keys.sh");
        script << "\"$1\" -constantframetime:0.02 -quitafterframe:1000000 " << kKeysCamera << " > out.txt 2>&1 &\n"
                  "pid=$!\n"
                  "w=$(xdotool search --sync --name '^terrainview$' | head -1)\n"
                  "for _ in $(seq 600); do grep -q 'terrainview: showing' out.txt && break; sleep 0.1; done\n"
                  "sleep 3\n"
                  "xwd -silent -id \"$w\" > solid.xwd\n"
                  "xdotool key --window \"$w\" 1\n"
                  "sleep 3\n"
                  "xwd -silent -id \"$w\" > wire.xwd\n"
                  "xdotool key --window \"$w\" 1 3 4 4\n"
                  "xdotool keydown --window \"$w\" w\n"
                  "sleep 2\n"
                  "xdotool keyup --window \"$w\" w\n"
                  "xdotool key --window \"$w\" 2 5\n"
                  "xdotool mousemove --window \"$w\" 400 400 mousedown 3\n"
                  "sleep 0.5\n"
                  "xdotool mousemove --window \"$w\" 520 400\n"
                  "sleep 0.5\n"
                  "xdotool mousemove --window \"$w\" 640 400\n"
                  "sleep 0.5\n"
                  "xdotool mouseup 3\n"
                  "xdotool key --window \"$w\" g\n"
                  "sleep 2\n"
                  "xdotool key --window \"$w\" Escape\n"
                  "for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                  "kill $pid 2>/dev/null\n"
                  "wait $pid\n"
                  "echo \"exit $?\" >> out.txt\n"
                  "exit 0\n";
    }
    const SProgramRun run = RunProgram("timeout", "180 xvfb-run -a -s '-screen 0 1280x1024x24' sh keys.sh '" +
                                                      m_program.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string output = ReadFile(m_folder.Path() / "out.txt");
    for (const char* line : {"terrainview: wireframe on\n", "terrainview: wireframe off\n",
                             "terrainview: low detail off\n", "terrainview: detail by distance on\n",
                             "terrainview: water off\n", "terrainview: grid on\n",
                             "terrainview: grid off\n", "terrainview: walking on\n", "exit 0\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line << output;

    // Wireframe lets the sky show between the lines of the land.
    XwdImage solid;
    XwdImage wire;
    ASSERT_TRUE(solid.Load((m_folder.Path() / "solid.xwd").string())) << solid.Error();
    ASSERT_TRUE(wire.Load((m_folder.Path() / "wire.xwd").string())) << wire.Error();
    ASSERT_EQ(solid.Width(), 1024u);
    ASSERT_EQ(wire.Height(), 768u);
    const auto skyIn = [](const XwdImage& image) {
        int count = 0;
        for (std::uint32_t y = kTop; y < 768; ++y)
            for (std::uint32_t x = 100; x < 924; ++x)
            {
                const std::uint32_t p = image.At(x, y);
                const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                              static_cast<unsigned char>(p)};
                count += IsSky(rgb) ? 1 : 0;
            }
        return count;
    };
    const int solidSky = skyIn(solid);
    const int wireSky = skyIn(wire);
    EXPECT_LT(solidSky, 2000);
    EXPECT_GT(wireSky, solidSky + 20000);

    // W flew forward along the view (towards +x and +z), the drag to the
    // right turned the view to the right (towards +x), and walking brought
    // the eye down to stand above the ground.
    const std::vector<float> end = EndOfRun(output);
    ASSERT_EQ(end.size(), 7u) << output;
    EXPECT_GT(end[0], 3000.0f + 4.0f) << output;
    EXPECT_GT(end[2], 3000.0f + 4.0f) << output;
    EXPECT_GT(end[4], end[6] + 0.1f) << output;
    EXPECT_NEAR(end[1], end[3] + 60.0f, 0.5f) << output;
}

} // namespace
} // namespace zet_test

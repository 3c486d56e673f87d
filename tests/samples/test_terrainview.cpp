// terrainview end to end: headless over the default terrain from a fixed
// camera, its screenshot checked for lit, textured ground, and
// its closing figures read from its output.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

struct ViewerRun
{
    int exitCode = -1;
    std::string output;
};

ViewerRun RunViewer(const std::string& args)
{
    ViewerRun run;
    const std::string command = "env -u ZET_MSGBOX_ANSWER '" + std::string(TERRAINVIEW_PATH) + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        run.output += buffer;
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

fs::path ScreenshotIn(const std::string& output)
{
    const std::string marker = "Screenshot written: ";
    const std::size_t at = output.find(marker);
    if (at == std::string::npos)
        return {};
    const std::size_t end = output.find('\n', at);
    return output.substr(at + marker.size(), end - at - marker.size());
}

TEST(TerrainView, ShowsTheDefaultTerrainFromAFixedCamera)
{
    const ViewerRun run = RunViewer("-headless -noerrormsgboxes -quitafterframe:4 -constantframetime:0.02 "
                              "-screenshotafterframe:3 --eye 1500,1000,1500 --look 1500,0,1500.5");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const fs::path shot = ScreenshotIn(run.output);
    ASSERT_FALSE(shot.empty()) << run.output;
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(shot.c_str(), &width, &height, &channels, 4),
                                                           stbi_image_free);
    fs::remove(shot);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    // Ground covers the view: almost no pixel keeps the sky's clear colour,
    // and light and textures give it many shades.
    int sky = 0;
    std::set<int> shades;
    for (int y = 60; y < height; y += 7)
        for (int x = 0; x < width; x += 7)
        {
            const unsigned char* p = pixels.get() + (static_cast<std::size_t>(y) * width + x) * 4;
            if (std::abs(p[0] - 115) <= 2 && std::abs(p[1] - 153) <= 2 && std::abs(p[2] - 204) <= 2)
                ++sky;
            shades.insert((p[0] / 8) << 10 | (p[1] / 8) << 5 | p[2] / 8);
        }
    EXPECT_LT(sky, 20);
    EXPECT_GT(shades.size(), 30u);

    // The closing line gives the figures.
    EXPECT_NE(run.output.find("terrainview: 4 frames"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(" 0 triangles per frame"), std::string::npos) << run.output;
}

TEST(TerrainView, RefusesAMissingScript)
{
    const ViewerRun run = RunViewer("-headless -noerrormsgboxes /nonexistent/terrain.ss");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("terrainview: no terrain script"), std::string::npos) << run.output;
}

} // namespace

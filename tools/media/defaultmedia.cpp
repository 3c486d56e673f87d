// The game's default media, drawn in code so that a fresh build can run the
// demo without any downloaded or copied pictures.
//
//   vandra_media RUN_ROOT
//
// writes, below RUN_ROOT (the data root, parent of bin/):
//   media/Boid.png      the 12 x 12 ball sprite
//   media/boid.png      a flock member seen from above
//   media/Grid.png      a grid tile
//   Qyr_Debug/media/hud/arrow.png, cursor.png, Cursor_Axe.png
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"

namespace
{

// A lit blue ball: light from the upper left, darker towards the rim. The
// centre stays clearly blue so a picture of the field shows where each ball is.
CCanvas Ball()
{
    CCanvas canvas(12, 12);
    canvas.Disc(
        6.0f, 6.0f, 5.9f,
        [](float dx, float dy)
        {
            const float lx = dx + 0.35f;
            const float ly = dy + 0.35f;
            const float light = std::fmax(0.0f, 1.0f - std::sqrt(lx * lx + ly * ly));
            auto channel = [light](float base)
            { return static_cast<std::uint8_t>(std::fmin(255.0f, base + (255.0f - base) * light * light)); };
            return SColour{channel(25.0f), channel(70.0f), channel(190.0f), 255};
        });
    return canvas;
}

// A flock member: an orange dart pointing right.
CCanvas Boid()
{
    CCanvas canvas(16, 16);
    canvas.Polygon({{15.0f, 8.0f}, {1.0f, 1.5f}, {5.0f, 8.0f}, {1.0f, 14.5f}}, {235, 130, 30, 255});
    canvas.Polygon({{15.0f, 8.0f}, {5.0f, 8.0f}, {1.0f, 14.5f}}, {190, 90, 20, 255});
    return canvas;
}

// One cell of a 32-unit grid: thin translucent lines on the top and left edge,
// so repeated tiles make a continuous grid.
CCanvas Grid()
{
    CCanvas canvas(32, 32);
    canvas.Rectangle(0, 0, 32, 1, {60, 60, 60, 140});
    canvas.Rectangle(0, 1, 1, 32, {60, 60, 60, 140});
    canvas.Rectangle(16, 1, 17, 32, {60, 60, 60, 50});
    canvas.Rectangle(1, 16, 32, 17, {60, 60, 60, 50});
    return canvas;
}

// A marker arrow pointing down, for the spot the player clicked.
CCanvas HudArrow()
{
    CCanvas canvas(32, 32);
    const std::vector<SPoint> outline = {{11.0f, 2.0f},  {21.0f, 2.0f}, {21.0f, 15.0f}, {28.0f, 15.0f},
                                         {16.0f, 30.0f}, {4.0f, 15.0f}, {11.0f, 15.0f}};
    canvas.Polygon(outline, {20, 60, 20, 255});
    std::vector<SPoint> inner;
    for (const SPoint& p : outline)
        inner.push_back({16.0f + (p.x - 16.0f) * 0.8f, 15.0f + (p.y - 15.0f) * 0.8f});
    canvas.Polygon(inner, {80, 200, 70, 255});
    return canvas;
}

// The pointer: white with a black rim, hot spot at the top-left corner.
CCanvas Pointer()
{
    CCanvas canvas(32, 32);
    canvas.Polygon({{1.0f, 1.0f},
                    {1.0f, 24.0f},
                    {7.0f, 18.5f},
                    {11.5f, 28.0f},
                    {15.5f, 26.0f},
                    {11.5f, 17.0f},
                    {19.5f, 17.0f}},
                   {0, 0, 0, 255});
    canvas.Polygon({{2.5f, 4.5f},
                    {2.5f, 20.5f},
                    {7.5f, 15.5f},
                    {12.3f, 25.8f},
                    {13.5f, 25.2f},
                    {9.0f, 15.5f},
                    {15.8f, 15.5f}},
                   {255, 255, 255, 255});
    return canvas;
}

// The axe: a wooden haft from the lower right to the upper left and a steel
// head at its top, blade towards the hot spot at the top-left corner.
CCanvas Axe()
{
    CCanvas canvas(32, 32);
    canvas.Line({28.0f, 29.0f}, {9.0f, 8.0f}, 4.5f, {60, 35, 15, 255});
    canvas.Line({28.0f, 29.0f}, {9.0f, 8.0f}, 2.5f, {150, 95, 45, 255});
    const std::vector<SPoint> head = {{1.0f, 9.0f},  {6.0f, 3.0f},  {13.0f, 1.0f},
                                      {17.0f, 5.0f}, {11.0f, 8.0f}, {8.0f, 15.0f}};
    canvas.Polygon(head, {40, 40, 45, 255});
    std::vector<SPoint> inner;
    for (const SPoint& p : head)
        inner.push_back({9.0f + (p.x - 9.0f) * 0.75f, 7.0f + (p.y - 7.0f) * 0.75f});
    canvas.Polygon(inner, {185, 190, 200, 255});
    canvas.Line({3.0f, 9.0f}, {9.5f, 2.5f}, 1.2f, {240, 240, 250, 255});
    return canvas;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vandra_media RUN_ROOT\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::vector<std::pair<std::string, std::function<CCanvas()>>> pictures = {
        {"media/Boid.png", Ball},
        {"media/boid.png", Boid},
        {"media/Grid.png", Grid},
        {"Qyr_Debug/media/hud/arrow.png", HudArrow},
        {"Qyr_Debug/media/hud/cursor.png", Pointer},
        {"Qyr_Debug/media/hud/Cursor_Axe.png", Axe},
    };
    for (const auto& [name, draw] : pictures)
    {
        const std::string path = root + "/" + name;
        if (!draw().SavePng(path))
        {
            std::fprintf(stderr, "vandra_media: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

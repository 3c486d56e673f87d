// The terrain's default media, computed in code:
//
//   terrain_media BIN_FOLDER
//
// writes, below BIN_FOLDER (the program folder, where the engine's "Media/"
// paths start):
//   Media/Terrain/Sand.png, Grass.png, Rock.png   tiling ground textures
//   Media/Terrain/Water0.png ... Water3.png       the water's frame cycle
//   Media/Grid.png                                the height grid's cell
//   Media/Terrain0006/tex/EditorHUD0000-0000.png  the terrain editor's panel,
//                                                 also behind its file dialogs
//
// Every texture tiles: its patterns are sums of waves whose periods divide
// the texture's side.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "canvas.h"

namespace
{

constexpr int kSide = 256;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A tiling pattern in -1..1 from a few waves of whole periods across the side.
float Waves(int x, int y, unsigned seed, int octaves)
{
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    unsigned state = seed;
    for (int o = 0; o < octaves; ++o)
    {
        state = state * 1664525u + 1013904223u;
        const int fx = 1 + static_cast<int>((state >> 8) % (2u << o));
        state = state * 1664525u + 1013904223u;
        const int fy = 1 + static_cast<int>((state >> 8) % (2u << o));
        const float phase = static_cast<float>(state >> 16) / 65536.0f * kTwoPi;
        sum += weight * std::sin(kTwoPi * (fx * x + fy * y) / kSide + phase);
        total += weight;
        weight *= 0.6f;
    }
    return sum / total;
}

// A fine grain from a hash, for sand and rock.
float Grain(int x, int y, unsigned seed)
{
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFF) / 255.0f - 0.5f;
}

std::uint8_t Channel(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

CCanvas Ground(float r, float g, float b, unsigned seed, float wave, float grain)
{
    CCanvas canvas(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const float shade = 1.0f + wave * Waves(x, y, seed, 6) + grain * Grain(x, y, seed);
            canvas.Set(x, y, {Channel(r * shade), Channel(g * shade), Channel(b * shade), 255});
        }
    return canvas;
}

CCanvas Water(int frame)
{
    CCanvas canvas(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            // The crests move one quarter of a period per frame.
            const float crest = std::sin(kTwoPi * (2 * x + y) / kSide + frame * kTwoPi / 4.0f) * 0.5f +
                                0.5f * Waves(x, y, 77u, 4);
            canvas.Set(x, y, {Channel(30 + 25 * crest), Channel(80 + 35 * crest), Channel(150 + 40 * crest), 255});
        }
    return canvas;
}

// One grid cell: a bright rim the overlay tints by height band.
CCanvas GridCell()
{
    CCanvas canvas(32, 32, {255, 255, 255, 40});
    canvas.Rectangle(0, 0, 32, 2, {255, 255, 255, 220});
    canvas.Rectangle(0, 30, 32, 32, {255, 255, 255, 220});
    canvas.Rectangle(0, 2, 2, 30, {255, 255, 255, 220});
    canvas.Rectangle(30, 2, 32, 30, {255, 255, 255, 220});
    return canvas;
}

// The editor's panel and file dialogs (560 x 450, the dialogs' size): a
// light, opaque face under the dialog kit's dark labels, a darker band
// behind the dialogs' titles and a framed rim.
CCanvas EditorPanel()
{
    constexpr int kWidth = 560, kHeight = 450;
    CCanvas canvas(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
    {
        const float t = static_cast<float>(y) / (kHeight - 1);
        const SColour face{Channel(214 - 26 * t), Channel(222 - 24 * t), Channel(234 - 20 * t), 255};
        canvas.Rectangle(0, y, kWidth, y + 1, face);
    }
    canvas.Rectangle(4, 16, kWidth - 4, 54, {170, 184, 206, 255});
    canvas.Rectangle(4, 54, kWidth - 4, 56, {120, 136, 164, 255});
    const SColour rim{70, 86, 112, 255};
    canvas.Rectangle(0, 0, kWidth, 4, rim);
    canvas.Rectangle(0, kHeight - 4, kWidth, kHeight, rim);
    canvas.Rectangle(0, 4, 4, kHeight - 4, rim);
    canvas.Rectangle(kWidth - 4, 4, kWidth, kHeight - 4, rim);
    const SColour light{240, 244, 250, 255};
    canvas.Rectangle(4, 4, kWidth - 4, 5, light);
    canvas.Rectangle(4, 5, 5, kHeight - 4, light);
    return canvas;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: terrain_media BIN_FOLDER\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::vector<std::pair<std::string, std::function<CCanvas()>>> pictures = {
        {"Media/Terrain/Sand.png", [] { return Ground(205, 185, 130, 11u, 0.08f, 0.25f); }},
        {"Media/Terrain/Grass.png", [] { return Ground(80, 130, 50, 23u, 0.2f, 0.12f); }},
        {"Media/Terrain/Rock.png", [] { return Ground(125, 120, 115, 37u, 0.3f, 0.2f); }},
        {"Media/Terrain/Water0.png", [] { return Water(0); }},
        {"Media/Terrain/Water1.png", [] { return Water(1); }},
        {"Media/Terrain/Water2.png", [] { return Water(2); }},
        {"Media/Terrain/Water3.png", [] { return Water(3); }},
        {"Media/Grid.png", GridCell},
        {"Media/Terrain0006/tex/EditorHUD0000-0000.png", EditorPanel},
    };
    for (const auto& [name, draw] : pictures)
    {
        const std::string path = root + "/" + name;
        if (!draw().SavePng(path))
        {
            std::fprintf(stderr, "terrain_media: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

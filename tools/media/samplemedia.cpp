// Draws the sample programs' media into the run tree:
//   bin/Media/particle.bmp        the particle systems' default sprite: a soft white dot
//   bin/Media/smoke.png           a soft grey puff with its alpha falling off to the rim
//   bin/Media/Anim/coinN.png      8 frames of a spinning gold coin
//   bin/Media/Anim/orbN.png       6 frames of a pulsing cyan orb
//   bin/Media/Anim/flagN.png      4 frames of a red flag waving on its pole
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"

namespace
{
constexpr float kPi = 3.14159265f;

std::uint8_t Byte(float value)
{
    return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(value, 0.0f), 255.0f)));
}

CCanvas ParticleDot()
{
    CCanvas canvas(32, 32);
    canvas.Disc(16.0f, 16.0f, 15.5f,
                [](float dx, float dy)
                {
                    const float falloff = 1.0f - std::sqrt(dx * dx + dy * dy);
                    return SColour{255, 255, 255, Byte(255.0f * falloff * falloff)};
                });
    return canvas;
}

CCanvas SmokePuff()
{
    CCanvas canvas(64, 64);
    canvas.Disc(32.0f, 32.0f, 31.5f,
                [](float dx, float dy)
                {
                    const float d2 = dx * dx + dy * dy;
                    return SColour{200, 200, 205, Byte(170.0f * (1.0f - d2))};
                });
    return canvas;
}

std::vector<SPoint> Ellipse(float cx, float cy, float rx, float ry)
{
    std::vector<SPoint> points;
    for (int i = 0; i < 48; ++i)
    {
        const float a = 2.0f * kPi * static_cast<float>(i) / 48.0f;
        points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return points;
}

// Frame i of 8: the coin turned by i eighths of a half turn, so it narrows
// to its edge and widens again.
CCanvas Coin(int i)
{
    CCanvas canvas(64, 64);
    const float width = std::fmax(3.0f, 28.0f * std::fabs(std::cos(kPi * static_cast<float>(i) / 8.0f)));
    canvas.Polygon(Ellipse(32.0f, 32.0f, width, 28.0f), {150, 105, 20, 255});
    canvas.Polygon(Ellipse(32.0f, 32.0f, width * 0.8f, 22.0f), {250, 200, 50, 255});
    return canvas;
}

CCanvas Orb(int i)
{
    CCanvas canvas(64, 64);
    const float radius = 20.0f + 9.0f * std::sin(2.0f * kPi * static_cast<float>(i) / 6.0f);
    canvas.Disc(32.0f, 32.0f, radius,
                [](float dx, float dy)
                {
                    const float glow = 1.0f - 0.5f * (dx * dx + dy * dy);
                    return SColour{Byte(40.0f * glow), Byte(230.0f * glow), Byte(255.0f * glow), 255};
                });
    return canvas;
}

CCanvas Flag(int i)
{
    CCanvas canvas(64, 64);
    canvas.Line({8.0f, 4.0f}, {8.0f, 62.0f}, 3.0f, {110, 80, 50, 255});
    std::vector<SPoint> cloth;
    const float phase = 2.0f * kPi * static_cast<float>(i) / 4.0f;
    for (int x = 0; x <= 8; ++x)
        cloth.push_back({10.0f + 6.5f * x, 8.0f + 4.0f * std::sin(phase + 0.8f * x) * x / 8.0f});
    for (int x = 8; x >= 0; --x)
        cloth.push_back({10.0f + 6.5f * x, 36.0f + 4.0f * std::sin(phase + 0.8f * x) * x / 8.0f});
    canvas.Polygon(cloth, {220, 30, 40, 255});
    return canvas;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: zet_sample_media BIN_FOLDER\n");
        return 2;
    }
    const std::string bin = argv[1];
    bool ok =
        ParticleDot().SaveBmp(bin + "/Media/particle.bmp") && SmokePuff().SavePng(bin + "/Media/smoke.png");
    const std::vector<std::pair<std::string, std::pair<int, std::function<CCanvas(int)>>>> animations = {
        {"coin", {8, Coin}}, {"orb", {6, Orb}}, {"flag", {4, Flag}}};
    for (const auto& [name, frames] : animations)
        for (int i = 0; i < frames.first; ++i)
            ok = ok && frames.second(i).SavePng(bin + "/Media/Anim/" + name + std::to_string(i) + ".png");
    if (!ok)
    {
        std::fprintf(stderr, "zet_sample_media: cannot write into %s\n", bin.c_str());
        return 1;
    }
    return 0;
}

// A small synthetic terrain written as data files for the tests that draw
// or edit one: a ramp rising along x, flat along z, bright on the near half
// (z below 2048) and dim beyond, 3 x 3 vertices per patch, page textures of
// known blends, base textures red, green and blue, and a script "syn.ss" that
// loads it all from the current folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "corona/corona.h"
#include "gfx/terrain/pagefile.h"
#include "gfx/terrain/terrainfile.h"

namespace zet_test_terrain
{

using zet_terrain::PageFileData;
using zet_terrain::TerrainVertex;

inline constexpr int kStep = 32; // vertex spacing inside a patch: 3 x 3 vertices

// The ramp: raw height of a sample.
inline float RampHeight(float gx)
{
    return gx / 32.0f;
}

// Light value baked into the vertex colours: bright on the near half of
// the terrain (z below 2048), dim beyond.
inline std::uint8_t Light(float gz)
{
    return gz < 2048.0f ? 200 : 100;
}

inline PageFileData MakePage(int i, int j)
{
    PageFileData page;
    page.pageX = 1024u * i;
    page.pageZ = 1024u * j;
    zet_terrain::SetQuadrantBoxes(page);
    page.pageBox = ZetAabb(ZetVector(page.pageX, 0, page.pageZ),
                           ZetVector(page.pageX + 1024.0f, 255, page.pageZ + 1024.0f));
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b)
        {
            zet_terrain::PatchRecord& patch = page.Patch(a, b);
            patch.patchX = a * 64;
            patch.patchZ = b * 64;
            patch.minVertex = static_cast<std::uint32_t>(page.vertices.size());
            float low = 255, high = 0;
            for (int r = 0; r < 3; ++r)     // z
                for (int c = 0; c < 3; ++c) // x
                {
                    TerrainVertex v;
                    v.x = static_cast<float>(patch.patchX + c * kStep);
                    v.z = static_cast<float>(patch.patchZ + r * kStep);
                    v.y = RampHeight(page.pageX + v.x);
                    const std::uint8_t l = Light(page.pageZ + v.z);
                    v.colour = 0xFF000000u | l << 16 | l << 8 | l;
                    for (int s = 0; s < 4; ++s)
                    {
                        v.tex[s][0] = v.x / 1024.0f;
                        v.tex[s][1] = v.z / 1024.0f;
                    }
                    low = std::min(low, v.y);
                    high = std::max(high, v.y);
                    page.vertices.push_back(v);
                }
            patch.maxVertex = patch.minVertex + 8;
            // Triangles wound so that (p1 - p0) x (p2 - p0) points up.
            const auto quad = [](std::vector<std::uint16_t>& list, int c, int r, int size)
            {
                const auto at = [](int cc, int rr) { return static_cast<std::uint16_t>(rr * 3 + cc); };
                for (std::uint16_t n : {at(c, r), at(c, r + size), at(c + size, r), at(c + size, r),
                                        at(c, r + size), at(c + size, r + size)})
                    list.push_back(n);
            };
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c)
                    quad(patch.high, c, r, 1);
            quad(patch.low, 0, 0, 2);
            const float gx = static_cast<float>(page.pageX + patch.patchX);
            const float gz = static_cast<float>(page.pageZ + patch.patchZ);
            patch.box = ZetAabb(ZetVector(gx, low, gz), ZetVector(gx + 64.0f, high, gz + 64.0f));
        }
    return page;
}

// A picture whose pixel (x, y) is argbAt(x, y).
template <typename Colour>
void WritePng(const std::string& name, int width, int height, Colour argbAt)
{
    std::vector<BYTE> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const DWORD argb = argbAt(x, y);
            const std::size_t k = (static_cast<std::size_t>(y) * width + x) * 4;
            rgba[k] = static_cast<BYTE>(argb >> 16);
            rgba[k + 1] = static_cast<BYTE>(argb >> 8);
            rgba[k + 2] = static_cast<BYTE>(argb);
            rgba[k + 3] = static_cast<BYTE>(argb >> 24);
        }
    std::unique_ptr<corona::Image> image(
        CorCreateImageWithPixels(width, height, corona::PF_R8G8B8A8, rgba.data()));
    ASSERT_TRUE(image && CorSaveImage(name.c_str(), corona::FF_PNG, image.get())) << name;
}

inline void WritePng(const std::string& name, int width, int height, DWORD argb)
{
    WritePng(name, width, height, [argb](int, int) { return argb; });
}

// Page textures: page (0, 0) all red (base texture 1), page (1, 0) all blue
// (base texture 2 when red is 0), the rest half red.
inline DWORD PageBlend(int i, int j)
{
    if (i == 0 && j == 0)
        return 0xFFFF0000u;
    if (i == 1 && j == 0)
        return 0xFF0000FFu;
    return 0xFF800000u;
}

inline void WriteSyntheticTerrain(int waterFrames)
{
    zet_terrain::TerrainFileData file;
    file.stretch = 1.0f;
    file.heightScale = 1.0f;
    file.waterLevel = 40.0f;
    ASSERT_TRUE(zet_terrain::WriteTerrainFile(L"syn.MTD", file));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            ASSERT_TRUE(zet_terrain::WritePageFile(L"syn", i, j, MakePage(i, j)));
            WritePng("syn" + std::to_string(i) + std::to_string(j) + ".png", 16, 16, PageBlend(i, j));
        }
    WritePng("b0.png", 8, 8, 0xFFC80000u); // base texture 0: red
    WritePng("b1.png", 8, 8, 0xFF00C800u); // base texture 1: green
    WritePng("b2.png", 8, 8, 0xFF0000C8u); // base texture 2: blue
    WritePng("w0.png", 8, 8, 0xFFFFFFFFu);
    // Water: red 255, green 255, blue 0, alpha 128 (0 to 255 units).
    std::string script =
        "Zet Script syn x 0 y 0 z 0 h 1 s 1 a b0.png b b1.png c b2.png n " + std::to_string(waterFrames);
    for (int k = 0; k < waterFrames; ++k)
        script += " w w0.png";
    script += " ft 1000 a 128 r 255 g 255 b 0";
    std::FILE* out = std::fopen("syn.ss", "wb");
    ASSERT_NE(out, nullptr);
    std::fputs(script.c_str(), out);
    std::fclose(out);
}

} // namespace zet_test_terrain

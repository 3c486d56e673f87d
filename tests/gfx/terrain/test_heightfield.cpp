// The height field on the real generators: palette, blend factor, the
// generated image and its bitmaps, and the page textures it bakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "corona/corona.h"
#include "generators/zetgenerators.h"
#include "gfx/terrain/heightfield.h"
#include "support/tempfolder.h"
#include "terrainmaps.h"

TEST(Heightfield, PaletteRampsBetweenItsKeys)
{
    // Built without generators; the palette calls here need none.
    CHeightfield field(nullptr);
    const float* first = field.GetPaletteEntry(0);
    EXPECT_EQ(first[2], 255.0f);
    const float* key = field.GetPaletteEntry(31);
    EXPECT_EQ(key[1], 255.0f);
    EXPECT_EQ(key[2], 0.0f);
    const float* mid = field.GetPaletteEntry(16);
    EXPECT_EQ(mid[0], 0.0f);
    EXPECT_EQ(mid[1], 131.0f);
    EXPECT_EQ(mid[2], 123.0f);
    EXPECT_EQ(mid[3], 255.0f);
    // Ramps of two entries or fewer, and reversed ones, change nothing.
    EXPECT_EQ(field.GetPaletteEntry(101)[0], 58.0f); // 55 + 6 * 20 / 32, truncated
    // Entry 100 gets a colour of its own, then come two ramps that the rule above leaves alone:
    // one spanning only 100 and 101, one running backwards.
    field.SetPaletteColor(100, 1, 2, 3);
    field.InterpolatePalette(100, 101);
    field.InterpolatePalette(300, 10);
    EXPECT_EQ(field.GetPaletteEntry(101)[0], 58.0f);
    // Entry 100 keeps the colour it was given, so neither ramp rewrote it.
    EXPECT_EQ(field.GetPaletteEntry(100)[0], 1.0f);
}

TEST(Heightfield, BlendFactorFallsToZeroBelowTwoPercent)
{
    CHeightfield field(nullptr);
    // Equal heights give 1 and the factor falls with the difference over the range 64: 32 apart
    // gives 0.5, 64 apart gives 0, and 63 apart, 1/64 or about 1.6 percent, is already cut to 0.
    EXPECT_EQ(field.BlendFactor(20, 20, 64), 1.0f);
    EXPECT_EQ(field.BlendFactor(20, 84, 64), 0.0f);
    EXPECT_EQ(field.BlendFactor(20, 83, 64), 0.0f);
    EXPECT_EQ(field.BlendFactor(20, 52, 64), 0.5f);
}

TEST(Heightfield, GeneratesShadesAndSavesGreyBitmaps)
{
    zet_test::TempFolder folder;
    CZetGenerators generators;
    CHeightfield field(&generators);
    // A 300 x 128 image; the generators take on that size, and the progress counts every pixel,
    // 38400.
    DWORD* image = field.Generate(300, 128, 4, 1, false, 0, 1.0f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(generators.GetSizeX(), 300);
    EXPECT_EQ(generators.GetSizeY(), 128);
    EXPECT_EQ(field.GetProgress(), 300 * 128);
    EXPECT_EQ(field.GetWaterLevel(), 0.0f);
    // Every 997th pixel must be fully opaque, with the bytes at bits 16 and 0 equal as a grey
    // shade.
    for (int k = 0; k < 300 * 128; k += 997)
    {
        const DWORD p = image[k];
        ASSERT_EQ(p >> 24, 0xFFu);
        ASSERT_EQ((p >> 16) & 0xFF, p & 0xFF) << "grey";
    }

    // A second generation with other arguments moves the water level to -80.
    ASSERT_NE(field.Generate(256, 256, 3, 1, false, 0, 1.0f), nullptr);
    EXPECT_EQ(field.GetWaterLevel(), -80.0f);
    field.SaveBitmaps("map");
    // 1078 bytes of header and palette plus 256 x 256 one-byte samples give 66614.
    EXPECT_EQ(std::filesystem::file_size("map.bmp"), 66614u);
    EXPECT_EQ(std::filesystem::file_size("mapShadow.bmp"), 66614u);
    EXPECT_EQ(zet_test::ReadFile("map.bmp"), zet_test::ReadFile("mapShadow.bmp"));
}

TEST(Heightfield, BakesOnePageTexturePerPageWithTheBandWeights)
{
    zet_test::TempFolder folder;
    // Height 50 on the left half, 22 on the right half of every page row.
    std::vector<std::uint8_t> map(4096 * 4096);
    for (int z = 0; z < 4096; ++z)
        for (int x = 0; x < 4096; ++x)
            map[static_cast<std::size_t>(z) * 4096 + x] = x % 1024 < 512 ? 50 : 22;
    ASSERT_TRUE(zet_test::WriteHeightMap("t.bmp", 4096, map));
    CZetGenerators generators;
    CHeightfield field(&generators);
    // Return codes: 2 for no name, 0 for a name with no map on disk, 1 once the map has been
    // baked.
    EXPECT_EQ(field.BakePageTextures(nullptr), 2);
    EXPECT_EQ(field.BakePageTextures("none"), 0);
    ASSERT_EQ(field.BakePageTextures("t"), 1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            ASSERT_TRUE(std::filesystem::exists("t" + std::to_string(i) + std::to_string(j) + ".png"));
    // Page 21's texture read back as 8-bit RGBA, four bytes per pixel and 256 pixels per row.
    std::unique_ptr<corona::Image> image(
        CorConvertImage(CorOpenImage("t21.png", corona::FF_AUTODETECT), corona::PF_R8G8B8A8));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 256);
    const auto* pixels = static_cast<const std::uint8_t*>(image->getPixels());
    // Row 100, column 50 lies in the height-50 half.
    const std::uint8_t* left = pixels + 4 * (100 * 256 + 50);
    EXPECT_EQ(left[0], 159); // w1 = 0.625
    EXPECT_EQ(left[1], 0);
    EXPECT_EQ(left[2], 95); // w2 = 0.375
    // Column 200 lies in the height-22 half, which takes only the first band.
    const std::uint8_t* right = pixels + 4 * (100 * 256 + 200);
    EXPECT_EQ(right[0], 255);
    EXPECT_EQ(right[1], 0);
    EXPECT_EQ(right[2], 0);
    EXPECT_GE(right[3], 25) << "the shade is at least 50 before smoothing";
}

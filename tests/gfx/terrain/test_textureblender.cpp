// The texture blender's bands and the blend bitmaps it writes per page.
#include <gtest/gtest.h>

#include <filesystem>

#include "gfx/terrain/heightmapfile.h"
#include "gfx/terrain/textureblender.h"
#include "support/tempfolder.h"
#include "terrainmaps.h"

// Each case gives a height, the three band values and the three weight bytes Weights must write;
// all three bytes are compared for each case.
TEST(TextureBlender, BandsGiveTheWeightsOfTheirHeights)
{
    CTextureBlender blender;
    const struct
    {
        int h, a, b, c;
        std::uint8_t bytes[3];
    } cases[] = {
        {70, 64, 70, 110, {255, 0, 0}},   // centre of band 1 (c raised to 134)
        {5, 64, 70, 110, {0, 255, 0}},    // below b - a: band 0 alone
        {6, 64, 70, 110, {0, 255, 0}},    // 1 - 64/64 is below 0.02
        {7, 64, 70, 110, {0, 255, 0}},    // 1 - 63/64 is below 0.02 too
        {38, 64, 70, 110, {127, 127, 0}}, // half way
        {90, 64, 70, 110, {175, 0, 79}},  // t2 = 0.3125
        {134, 64, 70, 110, {0, 0, 255}},
        {85, 10, 70, 110, {255, 0, 0}},   // c stays 110: band 1 alone from 70 to 99
        {59, 10, 70, 110, {0, 255, 0}},
        {255, 10, 70, 110, {0, 0, 255}},
    };
    for (const auto& c : cases)
    {
        std::uint8_t out[3];
        blender.Weights(c.h, c.a, c.b, c.c, out);
        EXPECT_EQ(out[0], c.bytes[0]) << c.h << "/" << c.a;
        EXPECT_EQ(out[1], c.bytes[1]) << c.h << "/" << c.a;
        EXPECT_EQ(out[2], c.bytes[2]) << c.h << "/" << c.a;
    }
    // Assigning one blender to another carries the blend range: 40 is set before the assignment
    // and read back from the copy.
    CTextureBlender copy;
    float range = 40.0f;
    blender.SetBlendBereich(range);
    copy = blender;
    EXPECT_EQ(copy.GetBlendBereich(), 40.0f);
}

TEST(TextureBlender, WritesOneBitmapPerPageWithSharedBorderTexels)
{
    zet_test::TempFolder folder;
    // Height rises along x, so neighbouring pages differ at their border.
    std::vector<std::uint8_t> map(4096 * 4096);
    // Height rises by 1 every 16 texels of x and by 3 for each 1024 rows of z, so in the first
    // rows x = 1023 gives 63 and x = 1024 gives 64.
    for (int z = 0; z < 4096; ++z)
        for (int x = 0; x < 4096; ++x)
            map[static_cast<std::size_t>(z) * 4096 + x] = static_cast<std::uint8_t>(x / 16 + (z / 1024) * 3);
    ASSERT_TRUE(zet_test::WriteHeightMap("t.bmp", 4096, map));
    CTextureBlender blender;
    ASSERT_EQ(blender.Blender(L"t", 64, 70, 110), 1);
    // Each of the 16 pages gets its own bitmap: 196662 bytes is a 24-bit 256 x 256 picture (196608
    // bytes of pixels) after the 54 bytes of BMP headers.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            ASSERT_EQ(std::filesystem::file_size("t" + std::to_string(j) + std::to_string(i) + ".bmp"), 196662u);
    std::vector<std::uint8_t> left;
    std::vector<std::uint8_t> right;
    int rowBytes = 0;
    ASSERT_TRUE(zet_terrain::LoadBlendBitmap(L"t00.bmp", 256, left, rowBytes));
    ASSERT_TRUE(zet_terrain::LoadBlendBitmap(L"t10.bmp", 256, right, rowBytes));
    // On every 51st row from 0 to 255, the first texel of one page must equal the last texel of
    // its neighbour, at byte offset 255 * 3.
    for (int row = 0; row < 256; row += 51)
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(right[row * rowBytes + b], left[row * rowBytes + 255 * 3 + b]) << row;
    // No height map named missing was written, so the call returns 0.
    EXPECT_EQ(blender.Blender(L"missing", 64, 70, 110), 0);
}

/*
 * Checks the DDS decoder by building files byte by byte in memory and decoding them. Header writes
 * a 128-byte header for one 2D level, ColourBlock and the inline loops append compressed blocks or
 * raw pixels behind it, and Decode runs the generic DecodeImage entry point on the result.
 * Expected texels are worked out by hand from the block formats and compared as 0xAARRGGBB words.
 * The last test passes broken files straight to DecodeDds and requires both a false return and a
 * non-empty error message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dds.h"
#include "imageload.h"

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Writes little-endian, low byte first, to match the DDS layout; the caller must have sized out to
// hold at + 4 bytes.
void Put32(Bytes& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A DDS header for one 2D level; pixel-format flags, fourCC, bit count and
// masks as given.
Bytes Header(std::uint32_t width, std::uint32_t height, std::uint32_t pfFlags, std::uint32_t fourCC,
             std::uint32_t bits = 0, std::uint32_t r = 0, std::uint32_t g = 0, std::uint32_t b = 0,
             std::uint32_t a = 0)
{
    // Zero-filled, so every field not set below (pitch, depth, mip count, the second caps word at
    // 112) reads as zero.
    Bytes out(128, 0);
    out[0] = 'D', out[1] = 'D', out[2] = 'S', out[3] = ' ';
    // The header's own size field; the decoder checks it, as the wrongSize case shows with 100.
    Put32(out, 4, 124);
    Put32(out, 8, 0x1007); // caps, height, width, pixel format
    Put32(out, 12, height);
    Put32(out, 16, width);
    // Size of the embedded pixel-format structure, which starts at offset 76.
    Put32(out, 76, 32);
    Put32(out, 80, pfFlags);
    Put32(out, 84, fourCC);
    Put32(out, 88, bits);
    Put32(out, 92, r);
    Put32(out, 96, g);
    Put32(out, 100, b);
    Put32(out, 104, a);
    // The first caps word; only this one bit is set, so the file describes a single plain texture.
    Put32(out, 108, 0x1000);
    return out;
}

// Pixel-format flags: kFourCC selects a compressed format by fourCC, kRgb selects masks, and
// kAlpha adds the alpha mask.
constexpr std::uint32_t kFourCC = 0x4, kRgb = 0x40, kAlpha = 0x1;

// Colour half of a block: red 0xF800 and blue 0x001F, index row by row.
void ColourBlock(Bytes& out, std::uint16_t c0, std::uint16_t c1, std::uint32_t indices)
{
    // Each 16-bit endpoint is stored low byte first, then the 32-bit index word, giving the 8-byte
    // DXT1 colour block.
    out.push_back(static_cast<std::uint8_t>(c0));
    out.push_back(static_cast<std::uint8_t>(c0 >> 8));
    out.push_back(static_cast<std::uint8_t>(c1));
    out.push_back(static_cast<std::uint8_t>(c1 >> 8));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(indices >> (8 * i)));
}

// Indices 0, 1, 2, 3 along every row.
constexpr std::uint32_t kRamp = 0xE4E4E4E4u;

d3dx::DecodedImage Decode(const Bytes& file)
{
    d3dx::DecodedImage image;
    std::string error;
    // The check is non-fatal, so on failure the test carries on with a default image and the error
    // text is printed.
    EXPECT_TRUE(d3dx::DecodeImage(file, image, error)) << error;
    return image;
}
} // namespace

TEST(Dds, Dxt1FourColourBlockDecodesExactly)
{
    Bytes file = Header(4, 4, kFourCC, d3dx::kFormatDxt1);
    ColourBlock(file, 0xF800, 0x001F, kRamp);
    const d3dx::DecodedImage image = Decode(file);
    ASSERT_EQ(image.width, 4);
    EXPECT_EQ(image.kind, d3dx::ImageFileKind::Dds);
    EXPECT_EQ(image.sourceFormat, d3dx::kFormatDxt1);
    // Two thirds of the way between red and blue, worked out on 8-bit values.
    const std::uint32_t row[4] = {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA};
    // With c0 0xF800 > c1 0x001F the block has four colours: index 2 is (2*255+0)/3 = 170 red and
    // 85 blue, index 3 the reverse. kRamp makes the index equal x, so every row repeats the same
    // four texels.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.argb[y * 4 + x], row[x]) << x << "," << y;
}

TEST(Dds, Dxt1ThreeColourBlockHasTransparentBlack)
{
    Bytes file = Header(4, 4, kFourCC, d3dx::kFormatDxt1);
    ColourBlock(file, 0x001F, 0xF800, kRamp); // c0 <= c1 selects the three-colour mode
    const d3dx::DecodedImage image = Decode(file);
    // Index 0 is c0 (blue), index 1 c1 (red), index 2 their mean, 127 each after rounding down,
    // and index 3 transparent black with alpha 0.
    EXPECT_EQ(image.argb[0], 0xFF0000FFu);
    EXPECT_EQ(image.argb[1], 0xFFFF0000u);
    EXPECT_EQ(image.argb[2], 0xFF7F007Fu);
    EXPECT_EQ(image.argb[3], 0x00000000u);
}

TEST(Dds, Dxt3AndDxt5CarryTheirAlpha)
{
    Bytes dxt3 = Header(4, 4, kFourCC, d3dx::kFormatDxt3);
    for (int i = 0; i < 8; ++i)
        dxt3.push_back(static_cast<std::uint8_t>((2 * i) | (2 * i + 1) << 4)); // nibbles 0..15
    // White endpoints with all indices 0 make every colour 0xFFFFFF, so only the alpha from the
    // nibbles varies.
    ColourBlock(dxt3, 0xFFFF, 0xFFFF, 0);
    const d3dx::DecodedImage a = Decode(dxt3);
    // Texel i gets nibble i, widened by times 17: nibble 15 gives 255, nibble 1 gives 17.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.argb[i], std::uint32_t(i * 17) << 24 | 0xFFFFFFu) << i;

    Bytes dxt5 = Header(4, 4, kFourCC, d3dx::kFormatDxt5);
    dxt5.push_back(0);   // alpha 0
    dxt5.push_back(255); // alpha 1: a0 <= a1 selects six steps plus 0 and 255
    // Indices 0..7 for the first eight texels, then 0.
    const std::uint64_t bits =
        0 | 1ull << 3 | 2ull << 6 | 3ull << 9 | 4ull << 12 | 5ull << 15 | 6ull << 18 | 7ull << 21;
    // The 48 index bits follow the two alpha bytes, three bits per texel, stored low byte first in
    // six bytes.
    for (int i = 0; i < 6; ++i)
        dxt5.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    ColourBlock(dxt5, 0x0000, 0x0000, 0);
    const d3dx::DecodedImage b = Decode(dxt5);
    // With a0 0 <= a1 255, indices 2 to 5 are 1/5 to 4/5 of the way (51, 102, 153, 204), and 6 and
    // 7 are fixed at 0 and 255.
    const std::uint32_t alphas[8] = {0, 255, 51, 102, 153, 204, 0, 255};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b.argb[i] >> 24, alphas[i]) << i;
}

TEST(Dds, EdgeBlocksAreCutToThePicture)
{
    // 5 x 3 texels: two blocks across, one down; the second block's first
    // column is the picture's last.
    Bytes file = Header(5, 3, kFourCC, d3dx::kFormatDxt1);
    ColourBlock(file, 0xF800, 0x001F, 0);           // all red
    // Index word 0x55555555 sets every texel to index 1, which is c1 (blue); the red block before
    // it uses index 0.
    ColourBlock(file, 0xF800, 0x001F, 0x55555555u); // all blue
    const d3dx::DecodedImage image = Decode(file);
    // Width 5 needs two blocks across but only 5 x 3 = 15 texels are kept; the block rows and
    // columns that fall outside the picture are dropped.
    ASSERT_EQ(image.argb.size(), 15u);
    EXPECT_EQ(image.argb[3], 0xFFFF0000u);
    // Index 4 is row 0, column 4: the first column of the second block. Index 14 is row 2 of that
    // column.
    EXPECT_EQ(image.argb[4], 0xFF0000FFu);
    EXPECT_EQ(image.argb[14], 0xFF0000FFu);
}

TEST(Dds, UncompressedMasksAreHonoured)
{
    // Masks in A8R8G8B8 order, so each stored 32-bit pixel should come back unchanged.
    Bytes argb = Header(2, 1, kRgb | kAlpha, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    for (std::uint32_t pixel : {0x80112233u, 0xFF445566u})
        for (int i = 0; i < 4; ++i)
            argb.push_back(static_cast<std::uint8_t>(pixel >> (8 * i)));
    d3dx::DecodedImage image = Decode(argb);
    EXPECT_EQ(image.sourceFormat, d3dx::kFormatA8R8G8B8);
    EXPECT_EQ(image.argb, (std::vector<std::uint32_t>{0x80112233u, 0xFF445566u}));

    Bytes rgb565 = Header(1, 1, kRgb, 0, 16, 0xF800, 0x07E0, 0x001F);
    rgb565.push_back(0xE0); // pure green: 0x07E0
    rgb565.push_back(0x07);
    image = Decode(rgb565);
    EXPECT_EQ(image.sourceFormat, d3dx::kFormatR5G6B5);
    // The 6-bit green 63 widens to 255, and with no alpha mask the alpha is opaque.
    EXPECT_EQ(image.argb[0], 0xFF00FF00u);
}

TEST(Dds, MalformedFilesAreRefused)
{
    // 8 x 8 needs 2 x 2 blocks of 8 bytes, 32 bytes of data, but only 8 follow the header.
    Bytes dxt1 = Header(8, 8, kFourCC, d3dx::kFormatDxt1);
    ColourBlock(dxt1, 0, 0, 0); // one block of the four needed
    Bytes wrongSize = Header(4, 4, kFourCC, d3dx::kFormatDxt1);
    Put32(wrongSize, 4, 100);
    Bytes zeroWidth = Header(0, 4, kFourCC, d3dx::kFormatDxt1);
    // 2^30 x 2^30 texels of 4 bytes cannot be held, and no pixel data follows.
    Bytes huge = Header(1u << 30, 1u << 30, kRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF);
    Bytes cube = Header(4, 4, kFourCC, d3dx::kFormatDxt1);
    // Sets the cube-map bit in the second caps word; the test requires that the decoder refuse it.
    Put32(cube, 112, 0x200);
    ColourBlock(cube, 0, 0, 0);
    Bytes unknownFourCC = Header(4, 4, kFourCC, d3dx::FourCC('A', 'T', 'I', '2'));
    ColourBlock(unknownFourCC, 0, 0, 0);
    // The RGB flag with all four masks zero; four data bytes are added so that the mask check, not
    // a short file, is what refuses it.
    Bytes noMasks = Header(1, 1, kRgb, 0, 32);
    noMasks.resize(noMasks.size() + 4);
    Bytes truncatedHeader = Header(4, 4, kFourCC, d3dx::kFormatDxt1);
    // 60 bytes is shorter than the 128-byte header.
    truncatedHeader.resize(60);

    for (const Bytes* file :
         {&dxt1, &wrongSize, &zeroWidth, &huge, &cube, &unknownFourCC, &noMasks, &truncatedHeader})
    {
        d3dx::DecodedImage image;
        std::string error;
        EXPECT_FALSE(d3dx::DecodeDds(*file, image, error));
        EXPECT_FALSE(error.empty());
    }
}

// The shared picture decoder: the formats it takes and the limits that keep a
// hostile file from driving it out of bounds, or into gigabytes and seconds.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imagedecode/imagedecode.h"
#include "support/tempfolder.h"

namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes CorpusFile(const char* name)
{
    const std::string text = zet_test::ReadFile(std::string(ZET_IMAGE_CORPUS) + "/" + name);
    return Bytes(text.begin(), text.end());
}

void PutBig32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(Bytes& out, const char* type, const Bytes& data)
{
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBig32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// An 8-bit RGBA PNG header of any size followed by the deflated rows of a
// one-pixel-high picture: enough for the header to be read.
Bytes PngOfSize(std::uint32_t width, std::uint32_t height)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, width);
    PutBig32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", header);
    Bytes raw(1 + 4 * std::size_t{width}, 0x40);
    raw[0] = 0;
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return png;
}

struct Decoded
{
    bool ok = false;
    imagedecode::Info info;
    imagedecode::Pixels rgba;
    std::string error;
};

Decoded Decode(const Bytes& bytes)
{
    Decoded d;
    d.ok = imagedecode::Decode(bytes, d.info, d.rgba, d.error);
    return d;
}
} // namespace

TEST(ImageDecode, RefusesWhatItMustNotRead)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const std::string pnm = "P6\n16384 16384\n65535\n";
    const std::string gif = "GIF89a\x02\x00\x02\x00\x00\x00\x00;";
    // An uncompressed 24-bit TGA of 16000 x 16000 in its 18-byte header.
    const Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3E, 0x80, 0x3E, 24, 0};
    const Case cases[] = {
        {"empty", {}, "empty file"},
        {"16-bit PNM", Bytes(pnm.begin(), pnm.end()), "not a PNG, JPG, BMP or TGA picture"},
        {"GIF", Bytes(gif.begin(), gif.end()), "not a PNG, JPG, BMP or TGA picture"},
        {"wider than the limit", PngOfSize(16385, 1), "damaged picture header: too large"},
        {"a 2 GiB chunk", CorpusFile("crash-png-idat-2gib.png"), "more than 1024 MiB"},
        {"a header alone", tga, "file too short for a 16000 x 16000 picture"},
    };
    for (const Case& c : cases)
    {
        const Decoded d = Decode(c.bytes);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_EQ(d.rgba, nullptr) << c.what;
        EXPECT_NE(d.error.find(c.reason), std::string::npos) << c.what << ": " << d.error;
    }
}

TEST(ImageDecode, TheLargestSideDecodes)
{
    const Decoded d = Decode(PngOfSize(16384, 1));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.info.width, 16384);
    EXPECT_EQ(d.rgba.get()[4 * 16383], 0x40);
}

TEST(ImageDecode, SixteenBitPngComesOutInEightBits)
{
    const Decoded d = Decode(CorpusFile("rgb16.png"));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.info.format, imagedecode::Format::Png);
    EXPECT_EQ(d.info.bitsPerChannel, 16);
    EXPECT_EQ(d.info.channels, 3);
    // Pixel (1, 0) is 9000, 0, 30000 in 16 bits.
    const std::uint8_t* p = d.rgba.get() + 4;
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{35, 0, 117, 255}));
}

// stb gives a top-down bitmap's height as stored, negative; it is a normal
// picture with its first row on top.
TEST(ImageDecode, TopDownBitmapsKeepTheirFirstRowOnTop)
{
    const Decoded d = Decode(CorpusFile("pal8-topdown.bmp"));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.info.format, imagedecode::Format::Bmp);
    EXPECT_EQ(d.info.height, 4);
    const std::uint8_t* top = d.rgba.get();
    const std::uint8_t* bottom = d.rgba.get() + 4 * 4 * 3;
    EXPECT_EQ((std::vector<int>{top[0], top[1], top[2]}), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ((std::vector<int>{bottom[0], bottom[1], bottom[2]}), (std::vector<int>{12, 63, 192}));
}

// The readers the fuzz targets exercise, run over damaged copies of good
// inputs in every build: every truncation and a fixed series of byte
// changes. Each input either decodes consistently or fails with a reason.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assembler.h"
#include "glslemit.h"
#include "imageload.h"
#include "support/tempfolder.h"

namespace
{
using Bytes = std::vector<std::uint8_t>;

// This has the callback shape the stb writers use. It appends size bytes to the Bytes vector
// passed as context, so several calls for one file build it up in order.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// An 8 x 8 picture with colour and alpha in every pixel.
std::vector<std::uint8_t> Pixels()
{
    std::vector<std::uint8_t> rgba(8 * 8 * 4);
    // Byte i is (37i + 11) mod 256, for example 11, 48, 85 for i = 0, 1, 2, so colour and alpha
    // vary across pixels.
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return rgba;
}

std::vector<Bytes> GoodPictures()
{
    const std::vector<std::uint8_t> rgba = Pixels();
    std::vector<Bytes> files(5);
    stbi_write_png_to_func(Append, &files[0], 8, 8, 4, rgba.data(), 32);
    // The BMP and JPEG writers take 3 components, so they read only the first 8 * 8 * 3 bytes of
    // the same buffer as packed RGB.
    stbi_write_bmp_to_func(Append, &files[1], 8, 8, 3, rgba.data());
    stbi_write_tga_to_func(Append, &files[2], 8, 8, 4, rgba.data());
    stbi_write_jpg_to_func(Append, &files[3], 8, 8, 3, rgba.data(), 90);
    // A DXT5 DDS of 8 x 8 texels: header and four blocks.
    Bytes& dds = files[4];
    dds.assign(128, 0);
    // This gives a 128-byte zeroed header followed by 4 * 16 = 64 block bytes of 0x5A, 192 bytes
    // in all.
    dds.resize(128 + 4 * 16, 0x5A);
    const std::uint32_t fields[] = {0x20534444, 124, 0x1007, 8, 8, 0, 0, 0};
    for (std::size_t i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b)
            dds[4 * i + b] = static_cast<std::uint8_t>(fields[i] >> (8 * b));
    const std::uint32_t format[] = {32, 0x4, 0x35545844};
    for (std::size_t i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b)
            dds[76 + 4 * i + b] = static_cast<std::uint8_t>(format[i] >> (8 * b));
    return files;
}

void CheckPicture(const Bytes& bytes)
{
    d3dx::DecodedImage image;
    std::string error;
    // A decoded picture must hold exactly width * height ARGB words, multiplied in size_t; a
    // failure must come with a non-empty reason.
    if (d3dx::DecodeImage(bytes, image, error))
        ASSERT_EQ(image.argb.size(), std::size_t(image.width) * std::size_t(image.height));
    else
        ASSERT_FALSE(error.empty());
}

// The runtime's generator, so the damage is the same in every run.
struct Damage
{
    std::uint32_t state = 1;
    std::uint32_t Next()
    {
        // From state 1 the first step gives 214013 + 2531011 = 2745024. Shifted right by 16 and
        // masked, that yields 41, and every result falls in 0 to 32767.
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFF;
    }
};
} // namespace

TEST(DamagedInputs, PicturesDecodeOrFailCleanly)
{
    const std::vector<Bytes> files = GoodPictures();
    for (const Bytes& good : files)
    {
        // Each good file must first decode at width 8, so later failures come from the damage
        // alone.
        ASSERT_FALSE(good.empty());
        {
            d3dx::DecodedImage image;
            std::string error;
            ASSERT_TRUE(d3dx::DecodeImage(good, image, error)) << error;
            EXPECT_EQ(image.width, 8);
        }
        for (std::size_t length = 0; length < good.size(); ++length)
            CheckPicture(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
        Damage damage;
        for (int round = 0; round < 300; ++round)
        {
            Bytes broken = good;
            // The first round makes 1 + 41 % 4 = 2 changes. Each change takes two further values:
            // the position and the new byte.
            for (int changes = 1 + damage.Next() % 4; changes > 0; --changes)
                broken[damage.Next() % broken.size()] = static_cast<std::uint8_t>(damage.Next());
            CheckPicture(broken);
        }
    }
}

TEST(DamagedInputs, ShaderTextAssemblesOrGivesErrors)
{
    const std::string dir = ZET_D3DX_TEST_DATA;
    for (const char* name : {"/Base3T.vsh", "/Base3T.psh"})
    {
        const std::string good = zet_test::ReadFile(dir + name);
        ASSERT_FALSE(good.empty());
        // Damaged text that assembles must still emit the entry point; text that fails must report
        // at least one "error:" line.
        auto check = [](const std::string& text)
        {
            d3dx::ShaderProgram program;
            std::string errors;
            if (d3dx::AssembleProgram(text, "damaged", program, errors))
                ASSERT_NE(d3dx::EmitGlsl(program).find("void zet_main()"), std::string::npos);
            else
                ASSERT_NE(errors.find("error:"), std::string::npos);
        };
        // Prefixes are taken every third length, starting with the empty text.
        for (std::size_t length = 0; length < good.size(); length += 3)
            check(good.substr(0, length));
        Damage damage;
        // The alphabet includes NUL and 0xFF. sizeof minus 1 drops only the literal's terminating
        // NUL, so the embedded NUL can still be chosen.
        const char alphabet[] = "rvtcoa0123456789.,_-+[] \n;xyzwrgba\0\xFF";
        for (int round = 0; round < 500; ++round)
        {
            std::string broken = good;
            for (int changes = 1 + damage.Next() % 3; changes > 0; --changes)
                broken[damage.Next() % broken.size()] = alphabet[damage.Next() % (sizeof alphabet - 1)];
            check(broken);
        }
    }
}

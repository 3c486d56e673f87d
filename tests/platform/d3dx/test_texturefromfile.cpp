/*
 * Tests texture loading and surface saving against real files. A 5 x 3 ARGB picture is encoded by
 * stb_image_write as PNG, BMP, TGA and JPEG, loaded back through D3DXCreateTextureFromFile and
 * compared pixel by pixel with the fixture's ReadTexture. Separate tests cover the colour key,
 * size rounding, a hand-built DDS file and failed reads. The last test saves the back buffer in
 * three formats and decodes the files again with the engine's own image decoder.
 */
#include <stb/stb_image_write.h>

#include <fstream>
#include <string>

#include "devicetest.h"
#include "imageload.h"
#include "support/tempfolder.h"

namespace
{
// 5 x 3 pixels: magenta (the colour key) in the corners, other colours with
// distinct channels elsewhere.
constexpr DWORD kKey = 0xFFFF00FF;
// Pixel i has alpha FF, red i * 16, green 255 - i * 10 and blue i * 5, so every channel stays
// within 0..255 and no two pixels match; pixel 1 is 0xFF10F505. Indices 0, 4, 10 and 14 are the
// corners of the five-wide rows.
std::vector<DWORD> Picture()
{
    std::vector<DWORD> argb(15);
    for (int i = 0; i < 15; ++i)
        argb[i] = 0xFF000000u | DWORD(i * 16) << 16 | DWORD(255 - i * 10) << 8 | DWORD(i * 5);
    argb[0] = argb[4] = argb[10] = argb[14] = kKey;
    return argb;
}

// stb_image_write takes four-component pixels as bytes in R, G, B, A order, so each 0xAARRGGBB
// value is split and reordered: 0xFF10F505 becomes 10 F5 05 FF.
std::vector<unsigned char> Rgba(const std::vector<DWORD>& argb)
{
    std::vector<unsigned char> out;
    for (DWORD p : argb)
        out.insert(out.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                               static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)});
    return out;
}

// The files are written by relative name into the working directory. The PNG row stride of 20 is 5
// pixels of 4 bytes. JPEG is lossy even at quality 100, so only the other three formats are
// expected to keep keyed pixels exact.
void WritePictures()
{
    const std::vector<unsigned char> rgba = Rgba(Picture());
    stbi_write_png("pic.png", 5, 3, 4, rgba.data(), 20);
    stbi_write_bmp("pic.bmp", 5, 3, 4, rgba.data());
    stbi_write_tga("pic.tga", 5, 3, 4, rgba.data());
    stbi_write_jpg("pic.jpg", 5, 3, 4, rgba.data(), 100);
}

using TextureFromFile = d3dx_test::DeviceTest;
} // namespace

TEST_F(TextureFromFile, ColourKeyTurnsPixelsTransparentInLosslessFormats)
{
    zet_test::TempFolder folder;
    WritePictures();
    const std::vector<DWORD> source = Picture();
    struct Case
    {
        const wchar_t* name;
        D3DXIMAGE_FILEFORMAT format;
    };
    for (const Case& c :
         {Case{L"pic.png", D3DXIFF_PNG}, Case{L"pic.bmp", D3DXIFF_BMP}, Case{L"pic.tga", D3DXIFF_TGA}})
    {
        IDirect3DTexture9* texture = nullptr;
        D3DXIMAGE_INFO info{};
        // D3DX_DEFAULT_NONPOW2 keeps the 5 x 3 size, with one level, no filter and kKey as the
        // colour key; info describes the file rather than the texture.
        ASSERT_EQ(D3DXCreateTextureFromFileExW(Device(), c.name, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                               1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                               D3DX_FILTER_NONE, kKey, &info, nullptr, &texture),
                  D3D_OK);
        EXPECT_EQ(info.Width, 5u);
        EXPECT_EQ(info.Height, 3u);
        EXPECT_EQ(info.ImageFileFormat, c.format);
        UINT w = 0, h = 0;
        const std::vector<DWORD> pixels = ReadTexture(texture, w, h);
        ASSERT_EQ(w, 5u);
        ASSERT_EQ(h, 3u);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(pixels[i], source[i] == kKey ? 0u : source[i]) << i;
        texture->Release();
    }
}

TEST_F(TextureFromFile, DefaultSizesRoundUpToPowersOfTwo)
{
    zet_test::TempFolder folder;
    WritePictures();
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    // Plain D3DX_DEFAULT rounds each side up to a power of two, 5 to 8 and 3 to 4, and with no
    // filter the picture is not scaled. A colour key of 0 turns nothing transparent.
    ASSERT_EQ(D3DXCreateTextureFromFileExW(Device(), L"pic.jpg", D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                           D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                           D3DX_FILTER_NONE, 0, &info, nullptr, &texture),
              D3D_OK);
    // The information names the source; the texture is 8 x 4 with the
    // picture at the top left and transparent black beside it.
    EXPECT_EQ(info.Width, 5u);
    EXPECT_EQ(info.Height, 3u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
    UINT w = 0, h = 0;
    const std::vector<DWORD> pixels = ReadTexture(texture, w, h);
    EXPECT_EQ(w, 8u);
    EXPECT_EQ(h, 4u);
    // Index 8 + 2 is row 1, column 2 of the 8-wide texture, and 5 + 2 is the same pixel of the
    // 5-wide source; JPEG needs the tolerance. Index 5 lies just right of the picture and 3 * 8
    // just below it.
    EXPECT_TRUE(zet_test::ColourNear(pixels[8 + 2], Picture()[5 + 2], 12));
    EXPECT_EQ(pixels[5], 0u);
    EXPECT_EQ(pixels[3 * 8], 0u);
    texture->Release();

    // The engine's own defaults: full chain, scaled to the rounded size.
    ASSERT_EQ(D3DXCreateTextureFromFileW(Device(), L"pic.png", &texture), D3D_OK);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_EQ(desc.Height, 4u);
    // Four levels of the full chain: 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    texture->Release();
}

TEST_F(TextureFromFile, DdsBlocksReachTheTexture)
{
    zet_test::TempFolder folder;
    // The file is a 128-byte header followed by one 8-byte block covering the whole 4 x 4 image;
    // the header words are written at offsets 0 and 76.
    std::vector<unsigned char> dds(128, 0);
    const unsigned header[] = {0x20534444, 124, 0x1007, 4, 4};
    std::memcpy(dds.data(), header, sizeof header);
    const unsigned format[] = {32, 0x4, 0x31545844};
    std::memcpy(dds.data() + 76, format, sizeof format);
    const unsigned char block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    dds.insert(dds.end(), block, block + 8);
    std::ofstream("blocks.dds", std::ios::binary)
        .write(reinterpret_cast<const char*>(dds.data()), dds.size());

    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    // The file is written as blocks.dds and opened as BLOCKS.DDS, so the lookup must ignore case.
    // A8R8G8B8 is requested, while info still reports the file's DXT1.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(Device(), "BLOCKS.DDS", D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                           1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                           D3DX_FILTER_NONE, 0, &info, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(info.Format, D3DFMT_DXT1);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
    UINT w = 0, h = 0;
    const std::vector<DWORD> pixels = ReadTexture(texture, w, h);
    const DWORD row[4] = {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA};
    // Every row of the decoded block must hold the same four colours, hence row[i % 4].
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i], row[i % 4]) << i;
    texture->Release();
}

TEST_F(TextureFromFile, UnreadableFilesAreInvalidData)
{
    zet_test::TempFolder folder;
    std::ofstream("garbage.png") << "not a picture";
    // The pointer is preset to a non-null value so the test can see that a failed call writes
    // nullptr back.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(D3DXCreateTextureFromFileW(Device(), L"missing.png", &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(D3DXCreateTextureFromFileW(Device(), L"garbage.png", &texture), D3DXERR_INVALIDDATA);
    // A null device gives D3DERR_INVALIDCALL rather than the data error.
    EXPECT_EQ(D3DXCreateTextureFromFileW(nullptr, L"garbage.png", &texture), D3DERR_INVALIDCALL);
}

namespace
{
using SurfaceSave = d3dx_test::DeviceTest;
}

TEST_F(SurfaceSave, ScreenshotsInEveryFormatDecodeAgain)
{
    zet_test::TempFolder folder;
    Clear(0xFF204060);
    // D3DRECT holds corners, so the block spans x 8..23 and y 16..39.
    const D3DRECT block{8, 16, 24, 40};
    Device()->Clear(1, &block, D3DCLEAR_TARGET, 0xFFF0C010, 1.0f, 0);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    struct Case
    {
        const wchar_t* name;
        const char* host;
        D3DXIMAGE_FILEFORMAT format;
        int tolerance;
    };
    for (const Case& c :
         {Case{L"shot.bmp", "shot.bmp", D3DXIFF_BMP, 0}, Case{L"shot.png", "shot.png", D3DXIFF_PNG, 0},
          Case{L"shot.jpg", "shot.jpg", D3DXIFF_JPG, 10}})
    {
        // The saver gets the wide name and ReadWholeFileA the matching narrow one. The decoded
        // kind is compared numerically with the file format, so the two enumerations must share
        // values.
        ASSERT_EQ(D3DXSaveSurfaceToFileW(c.name, c.format, back, nullptr, nullptr), D3D_OK) << c.host;
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(d3dx::ReadWholeFileA(c.host, bytes));
        d3dx::DecodedImage image;
        std::string error;
        ASSERT_TRUE(d3dx::DecodeImage(bytes, image, error)) << error;
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.height, 64);
        EXPECT_EQ(static_cast<std::uint32_t>(image.kind), static_cast<std::uint32_t>(c.format));
        // The samples are (2, 2) in the background, (12, 20) inside the block and (12, 44) below
        // it; only JPEG gets a tolerance.
        EXPECT_TRUE(zet_test::ColourNear(image.argb[2 * 64 + 2], 0xFF204060, c.tolerance)) << c.host;
        EXPECT_TRUE(zet_test::ColourNear(image.argb[20 * 64 + 12], 0xFFF0C010, c.tolerance)) << c.host;
        EXPECT_TRUE(zet_test::ColourNear(image.argb[44 * 64 + 12], 0xFF204060, c.tolerance)) << c.host;
    }
    // A part of the surface, and a folder that does not exist.
    const RECT part{8, 16, 24, 40};
    ASSERT_EQ(D3DXSaveSurfaceToFileA("part.png", D3DXIFF_PNG, back, nullptr, &part), D3D_OK);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileA("part.png", &info), D3D_OK);
    // The rectangle 8,16 to 24,40 saves as a 16 x 24 image.
    EXPECT_EQ(info.Width, 16u);
    EXPECT_EQ(info.Height, 24u);
    // Saving into a folder that does not exist fails and does not create the folder.
    EXPECT_NE(D3DXSaveSurfaceToFileW(L"Screenshots\\Screenshot0000.png", D3DXIFF_PNG, back, nullptr, nullptr),
              D3D_OK);
    EXPECT_FALSE(std::filesystem::exists("Screenshots"));
    back->Release();
}

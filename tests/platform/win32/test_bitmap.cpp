/*
 * Tests loading bitmap files through LoadImage into GDI bitmap objects, and the ReadBmp parser
 * behind it, with files built by MakeBmp in a temporary folder. The load tests check what
 * GetObject reports in DIBSECTION and BITMAP, the raw pixel rows and the palette. The parser test
 * feeds broken and cut files and checks that the reason names the fault. The last test checks the
 * error code each kind of load failure leaves.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "bmpwriter.h"
#include "support/tempfolder.h"
#include "win32/bitmap.h"
#include "win32/bitmapfile.h"
#include "win32/errors.h"

namespace
{
void WriteFile(const char* name, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Loads from a file by default; the sizes 0, 0 ask for the file's own size.
HBITMAP Load(const wchar_t* name, UINT flags = LR_LOADFROMFILE | LR_CREATEDIBSECTION)
{
    return static_cast<HBITMAP>(LoadImageW(nullptr, name, IMAGE_BITMAP, 0, 0, flags));
}
} // namespace

TEST(Bitmap, EightBitBottomUpDibSection)
{
    zet_test::TempFolder temp;
    // Written as Height.bmp but loaded as height.BMP, so the file name is matched without regard
    // to case.
    WriteFile("Height.bmp", zet_test::MakeBmp({.width = 3, .height = 2, .bitCount = 8}));
    HBITMAP bitmap = Load(L"height.BMP");
    ASSERT_NE(bitmap, nullptr) << GetLastError();

    // A null buffer asks for the size of the object's description, which is a full DIBSECTION for
    // a DIB section.
    EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), static_cast<int>(sizeof(DIBSECTION)));
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBm.bmWidth, 3);
    EXPECT_EQ(ds.dsBm.bmHeight, 2);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 4); // rows padded to 4 bytes
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
    EXPECT_EQ(ds.dsBmih.biHeight, 2);
    EXPECT_EQ(ds.dsBmih.biSizeImage, 8u);
    EXPECT_EQ(ds.dsBmih.biClrUsed, 256u);
    // The bits are the file's rows as stored: bottom row first.
    const auto* bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
    ASSERT_NE(bits, nullptr);
    // Row 0 of the file holds 0x00 to 0x02 and one 0xEE pad byte; row 1 starts at byte 4, so its
    // pixel 1 is 1 * 16 + 1 = 0x11.
    EXPECT_EQ(bits[0], 0x00);
    EXPECT_EQ(bits[2], 0x02);
    EXPECT_EQ(bits[3], 0xEE);
    EXPECT_EQ(bits[4 + 1], 0x11);

    RGBQUAD colors[2];
    // Reads two entries starting at palette index 200; MakeBmp gives entry 200 blue 200, green 255
    // - 200 = 55 and red 200 / 2 = 100.
    ASSERT_EQ(GetBitmapColorTable(bitmap, 200, 2, colors), 2u);
    EXPECT_EQ(colors[0].rgbBlue, 200);
    EXPECT_EQ(colors[0].rgbGreen, 55);
    EXPECT_EQ(colors[0].rgbRed, 100);

    BITMAP bm{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmBits, ds.dsBm.bmBits);
    EXPECT_TRUE(DeleteObject(bitmap));
    // Once deleted, the handle is gone: deleting it again fails and so does describing it.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectW(bitmap, sizeof(bm), &bm), 0);
}

TEST(Bitmap, TwentyFourBitTopDownKeepsItsOrder)
{
    zet_test::TempFolder temp;
    WriteFile("top.bmp", zet_test::MakeBmp({.width = 2, .height = -3, .bitCount = 24}));
    // Asks for the file's own size, 2 x 3, which needs no stretching.
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, "TOP.bmp", IMAGE_BITMAP, 2, 3, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr) << GetLastError();
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
    // The BITMAP height is positive while the info header keeps the negative, top-down height.
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    EXPECT_EQ(ds.dsBmih.biHeight, -3);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 8); // 6 bytes of pixels, 2 of padding
    const auto* bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
    EXPECT_EQ(bits[2 * 8 + 3], 0x21); // row 2 (file order), pixel 1, blue
    // MakeBmp makes the second byte 0x80|x and the third 0x40|row; byte 22 is the first of the two
    // pad bytes.
    EXPECT_EQ(bits[2 * 8 + 4], 0x81);
    EXPECT_EQ(bits[2 * 8 + 5], 0x42);
    EXPECT_EQ(bits[2 * 8 + 6], 0xEE);
    EXPECT_TRUE(DeleteObject(bitmap));

    // Without LR_CREATEDIBSECTION there is no DIB section and no bits.
    bitmap = Load(L"top.bmp", LR_LOADFROMFILE);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(GetObjectW(bitmap, sizeof(ds), &ds), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(ds.dsBm.bmBits, nullptr);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(Bitmap, RejectsBrokenFilesWithAReason)
{
    const std::vector<std::uint8_t> good = zet_test::MakeBmp({});
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason; // part of the reason given
    };
    auto with = [](zet_test::BmpLayout layout) { return zet_test::MakeBmp(layout); };
    // Keeps only the first size bytes of the good file.
    auto cut = [&good](std::size_t size)
    { return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)); };
    std::vector<std::uint8_t> badOffset = good;
    badOffset[10] = 20; // pixel data inside the info header
    std::vector<std::uint8_t> badSignature = good;
    badSignature[0] = 'X';
    // The good file has a 14-byte file header, a 40-byte info header from byte 14 and a 1024-byte
    // palette from byte 54, so the cut sizes land inside each part in turn.
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"file header only", cut(14), "too short"},
        {"info header cut", cut(30), "info header truncated"},
        {"palette cut", cut(54 + 100), "palette truncated"},
        {"last row cut", cut(good.size() - 1), "pixel data truncated"},
        {"signature", badSignature, "signature"},
        {"offset", badOffset, "pixel data offset"},
        {"16 bits", with({.bitCount = 16}), "bit count"},
        {"run-length", with({.compression = 1}), "compressed"},
        {"planes", with({.planes = 2}), "plane"},
        {"zero width", with({.width = 0}), "width"},
        {"zero height", with({.height = 0}), "height"},
        {"header size", with({.headerSize = 20}), "header size"},
        {"palette too large", with({.colorsUsed = 300}), "palette"},
    };
    for (const Case& c : cases)
    {
        win32::BmpImage image;
        std::string reason;
        // Each case must fail and give a reason that holds the expected text; the good file below
        // passes with nullptr for the reason.
        EXPECT_FALSE(win32::ReadBmp(c.bytes.data(), c.bytes.size(), image, &reason)) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
    win32::BmpImage image;
    EXPECT_TRUE(win32::ReadBmp(good.data(), good.size(), image, nullptr));
    // A huge height must be judged against the file size, not multiplied out.
    std::vector<std::uint8_t> huge = good;
    const std::uint8_t dimensions[8] = {0x00, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF, 0x7F}; // 2^30 x (2^31 - 1)
    // Bytes 18 to 25 are the width and height fields of the info header.
    std::copy(std::begin(dimensions), std::end(dimensions), huge.begin() + 18);
    EXPECT_FALSE(win32::ReadBmp(huge.data(), huge.size(), image, nullptr));
}

TEST(Bitmap, LoadImageFailures)
{
    zet_test::TempFolder temp;
    WriteFile("broken.bmp", zet_test::MakeBmp({.bitCount = 16}));
    WriteFile("fine.bmp", zet_test::MakeBmp({}));
    // A file the parser refuses leaves ERROR_INVALID_DATA.
    EXPECT_EQ(Load(L"broken.bmp"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    EXPECT_EQ(Load(L"missing.bmp"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Without LR_LOADFROMFILE the name is looked up as a resource, and none exists.
    EXPECT_EQ(Load(L"fine.bmp", LR_CREATEDIBSECTION), nullptr); // resources do not exist here
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // Asking for 6 x 4 from the 3 x 2 file is refused with ERROR_NOT_SUPPORTED.
    EXPECT_EQ(LoadImageW(nullptr, L"fine.bmp", IMAGE_BITMAP, 6, 4, LR_LOADFROMFILE),
              nullptr); // no stretching
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

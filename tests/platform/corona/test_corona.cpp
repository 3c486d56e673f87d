/*
 * Round-trips a small RGBA picture through the image library's create, save, open and convert
 * calls, and checks that missing files, broken headers, empty sizes and unwritable paths are
 * refused. Tests that touch files make a TempFolder before using relative names. The last test
 * lets the file-replace helper run out of write budget partway through a save, to show that a
 * failed save leaves the earlier picture and no extra entries behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "corona/corona.h"
#include "support/tempfolder.h"
#include "win32/filereplace.h"

namespace
{
// Wraps the raw pointer from CorOpenImage so each opened picture is deleted at scope end; a failed
// open leaves the pointer empty for ASSERT_TRUE to catch.
std::unique_ptr<corona::Image> Open(const char* name)
{
    return std::unique_ptr<corona::Image>(CorOpenImage(name, corona::FF_AUTODETECT));
}

// A 2 x 2 picture with four distinct colours and alpha.
const std::uint8_t kPixels[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
} // namespace

TEST(Corona, SavedPicturesOpenAgainInEveryFormat)
{
    zet_test::TempFolder folder;
    std::unique_ptr<corona::Image> image(CorCreateImageWithPixels(2, 2, corona::PF_R8G8B8A8, kPixels));
    ASSERT_TRUE(image);
    // FF_AUTODETECT lets each name's extension choose the writer, so one loop covers PNG, BMP and
    // TGA.
    for (const char* name : {"a.png", "a.bmp", "a.tga"})
    {
        ASSERT_TRUE(CorSaveImage(name, corona::FF_AUTODETECT, image.get())) << name;
        auto back = Open(name);
        ASSERT_TRUE(back) << name;
        ASSERT_EQ(back->getWidth(), 2);
        ASSERT_EQ(back->getHeight(), 2);
        const auto* p = static_cast<const std::uint8_t*>(back->getPixels());
        // 16 bytes are 2 x 2 pixels of 4 channels each; i % 4 == 3 is the alpha byte of each
        // pixel.
        for (int i = 0; i < 16; ++i)
        {
            if (i % 4 == 3 && std::string(name) == "a.bmp")
                continue; // 32-bit bitmaps keep no alpha for every reader
            EXPECT_EQ(p[i], kPixels[i]) << name << " byte " << i;
        }
    }
    // A successful save leaves no a.png.part beside the picture.
    EXPECT_FALSE(std::filesystem::exists("a.png.part"));
}

TEST(Corona, ConvertsBetweenPixelFormats)
{
    auto* image = CorCreateImageWithPixels(2, 2, corona::PF_R8G8B8A8, kPixels);
    // B8G8R8 keeps three bytes per pixel, blue first, and drops alpha.
    std::unique_ptr<corona::Image> bgr(CorConvertImage(image, corona::PF_B8G8R8));
    ASSERT_TRUE(bgr);
    const auto* p = static_cast<const std::uint8_t*>(bgr->getPixels());
    EXPECT_EQ(p[0], 0);   // blue of the red pixel
    EXPECT_EQ(p[2], 255); // red
    // I8 keeps one byte per pixel, so index 0 is the grey of the first pixel.
    std::unique_ptr<corona::Image> grey(CorConvertImage(bgr.release(), corona::PF_I8));
    ASSERT_TRUE(grey);
    EXPECT_EQ(static_cast<const std::uint8_t*>(grey->getPixels())[0], 76); // 0.299 * 255
}

TEST(Corona, BadFilesAreRefused)
{
    zet_test::TempFolder folder;
    EXPECT_EQ(CorOpenImage("missing.png", corona::FF_AUTODETECT), nullptr);
    // The bytes start like a PNG and then stop, so a decoder told FF_PNG must give up rather than
    // return a picture.
    std::ofstream("junk.png", std::ios::binary) << "\x89PNG\r\n\x1a\n truncated";
    EXPECT_EQ(CorOpenImage("junk.png", corona::FF_PNG), nullptr);
    // A 16-bit PNM header that once drove the decoder out of bounds.
    std::ofstream("pnm.png", std::ios::binary) << "P6\n16384 16384\n65535\n";
    // The header promises 16384 x 16384 pixels of 16-bit samples but no pixel data follows; the
    // open must return null whatever the .png name suggests.
    EXPECT_EQ(CorOpenImage("pnm.png", corona::FF_AUTODETECT), nullptr);
    // A zero width with no pixel data must yield no image.
    EXPECT_EQ(CorCreateImageWithPixels(0, 5, corona::PF_R8G8B8A8, nullptr), nullptr);
    std::unique_ptr<corona::Image> image(CorCreateImage(1, 1, corona::PF_R8G8B8A8));
    // The parent folder does not exist, so the save reports false.
    EXPECT_FALSE(CorSaveImage("no/such/folder/x.png", corona::FF_PNG, image.get()));
}

// A picture saved over a name that is a link replaces the link; one that
// cannot be written whole (the disk fills) leaves the earlier picture.
TEST(Corona, SavesReplaceLinksAndKeepTheEarlierPictureOnFailure)
{
    zet_test::TempFolder folder;
    std::unique_ptr<corona::Image> image(CorCreateImageWithPixels(2, 2, corona::PF_R8G8B8A8, kPixels));
    std::ofstream("outside.png") << "precious";
    // linked.png is a symbolic link to outside.png, so a save that wrote through the link would
    // overwrite outside.png.
    std::filesystem::create_symlink("outside.png", "linked.png");
    ASSERT_TRUE(CorSaveImage("linked.png", corona::FF_PNG, image.get()));
    EXPECT_FALSE(std::filesystem::is_symlink("linked.png"));
    EXPECT_EQ(zet_test::ReadFile("outside.png"), "precious");
    EXPECT_TRUE(Open("linked.png"));

    const std::string earlier = zet_test::ReadFile("linked.png");
    // A budget of 10 makes the replace helper stop writing early, as a full disk would, so the BMP
    // save must report false.
    win32::replace_testing::SetWriteBudget(10);
    EXPECT_FALSE(CorSaveImage("linked.png", corona::FF_BMP, image.get()));
    // Reset to -1 straight after the failing save, before the reads below and any later test.
    win32::replace_testing::SetWriteBudget(-1);
    EXPECT_EQ(zet_test::ReadFile("linked.png"), earlier);
    // Exactly two entries remain, outside.png and linked.png: the failed save leaves no partial
    // file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2);
}

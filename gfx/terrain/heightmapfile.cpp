/*
 * Reads bitmaps through the platform's LoadImage as DIB sections, and writes 24-bit bitmaps and
 * PNG page textures. Each loaded bitmap is held by a unique_ptr whose deleter calls DeleteObject,
 * so it is released on every return path; its pixels are copied out before that happens.
 */
#include "gfx/terrain/heightmapfile.h"

#include <cstring>
#include <memory>

#include "corona/corona.h"
#include "gfx/terrain/terrainio.h"
#include "win32/bitmap.h"

namespace zet_terrain
{
namespace
{

struct BitmapDeleter
{
    void operator()(void* bitmap) const { DeleteObject(bitmap); }
};
using Bitmap = std::unique_ptr<void, BitmapDeleter>;

// The file as a DIB section and its description; false when it is no
// readable bitmap.
bool LoadDib(const std::wstring& path, Bitmap& bitmap, DIBSECTION& ds)
{
    // LR_CREATEDIBSECTION keeps the file's own pixel format and exposes its pixel bits through
    // bmBits.
    bitmap.reset(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
    return bitmap && GetObjectW(bitmap.get(), sizeof(ds), &ds) == static_cast<int>(sizeof(ds)) &&
           ds.dsBm.bmBits != nullptr;
}

} // namespace

bool LoadBitmapPixels(const std::wstring& path, BitmapPixels& out)
{
    Bitmap bitmap;
    DIBSECTION ds{};
    if (!LoadDib(path, bitmap, ds))
        return false;
    const int width = ds.dsBm.bmWidth;
    const int height = ds.dsBm.bmHeight;
    const int bits = ds.dsBm.bmBitsPixel;
    // Bytes of pixel data per row without padding: 5 pixels of 24 bits give 15, while the stored
    // stride is 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 7) / 8;
    if (width <= 0 || height <= 0 || rowBytes > static_cast<std::size_t>(ds.dsBm.bmWidthBytes))
        return false;
    out.width = width;
    out.height = height;
    out.bitsPerPixel = bits;
    out.samples.resize(rowBytes * static_cast<std::size_t>(height));
    const auto* source = static_cast<const std::uint8_t*>(ds.dsBm.bmBits);
    // Copies row by row to drop each row's padding.
    for (int row = 0; row < height; ++row)
        std::memcpy(out.samples.data() + rowBytes * row,
                    source + static_cast<std::size_t>(ds.dsBm.bmWidthBytes) * row, rowBytes);
    return true;
}

bool SaveBlendBitmap(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                     const std::wstring& path)
{
    const std::uint32_t rowBytes = (3 * width + 3) & ~3u;
    ByteWriter out;
    out.Reserve(54 + static_cast<std::size_t>(rowBytes) * height);
    out.U8('B');
    out.U8('M');
    // The 54 bytes are the 14-byte file header and the 40-byte info header; a 24-bit file has no
    // palette.
    out.U32(height * rowBytes + 54);
    out.U16(0);
    out.U16(0);
    out.U32(54);
    out.U32(40);
    out.I32(static_cast<std::int32_t>(width));
    out.I32(static_cast<std::int32_t>(height));
    out.U16(1);
    out.U16(24);
    out.U32(0);
    out.U32(height * rowBytes);
    // The horizontal and vertical resolution fields, in pixels per metre.
    out.I32(2835);
    out.I32(2835);
    out.U32(0);
    out.U32(0);
    for (std::uint32_t n = 0; n < height; ++n)
    {
        // Output row n comes from source row height - 1 - n, so the first source row ends up last
        // in the file.
        const std::uint8_t* row = pixels + static_cast<std::size_t>(height - 1 - n) * 3 * width;
        for (std::uint32_t b = 0; b < 3 * width; ++b)
            out.U8(row[b]);
        // The padding is zeros rather than whatever a row buffer held.
        for (std::uint32_t b = 3 * width; b < rowBytes; ++b)
            out.U8(0);
    }
    return WriteWholeFile(path, out.Bytes());
}

bool LoadBlendBitmap(const std::wstring& path, int side, std::vector<std::uint8_t>& pixels, int& rowBytes)
{
    Bitmap bitmap;
    DIBSECTION ds{};
    if (!LoadDib(path, bitmap, ds))
        return false;
    if (ds.dsBm.bmWidth != side || ds.dsBm.bmHeight != side || ds.dsBm.bmBitsPixel != 24)
        return false;
    // The stride is passed back because the pixels keep their padding and their stored row order.
    rowBytes = ds.dsBm.bmWidthBytes;
    const auto* source = static_cast<const std::uint8_t*>(ds.dsBm.bmBits);
    pixels.assign(source, source + static_cast<std::size_t>(rowBytes) * side);
    return true;
}

bool SavePageTexture(const std::string& path, const std::uint8_t* rgba)
{
    // The image is owned by the unique_ptr and deleted on return; false if it could not be
    // created.
    std::unique_ptr<corona::Image> image(CorCreateImageWithPixels(256, 256, corona::PF_R8G8B8A8, nullptr));
    if (!image)
        return false;
    // The caller's buffer must hold all 256 x 256 x 4 bytes.
    std::memcpy(image->getPixels(), rgba, 256 * 256 * 4);
    return CorSaveImage(path.c_str(), corona::FF_PNG, image.get());
}

} // namespace zet_terrain

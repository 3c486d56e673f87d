/*
 * Implements the image library over the imagedecode decoder and stb_image_write: CorOpenImage
 * decodes a file into an RGBA Image, CorConvertImage changes formats pixel by pixel through Load
 * and Store, and CorSaveImage encodes through stb. Every conversion passes through one RGBA value,
 * so a new pixel format needs a case in Load, Store and GetPixelSize and must fall inside
 * ValidFormat's range. Saves go through a replacement file that takes the target name only once
 * everything was written.
 */
#include "corona/corona.h"

#include <imagedecode/imagedecode.h>
#include <stb/stb_image_write.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "win32/crt.h"
#include "win32/debug.h"
#include "win32/filereplace.h"
#include "win32/paths.h"

namespace
{
// Images of any origin keep to the decoder's side limit: 16384 x 16384 RGBA
// is already 1 GiB.
constexpr int kMaxSide = imagedecode::kMaxSide;

// Reads one pixel as RGBA.
void Load(corona::PixelFormat format, const std::uint8_t* p, std::uint8_t rgba[4])
{
    // Every case yields full RGBA, alpha 255 where the format has none; values outside the enum
    // leave rgba unset, which ValidFormat keeps CorConvertImage from reaching.
    switch (format)
    {
    case corona::PF_R8G8B8A8:
        std::memcpy(rgba, p, 4);
        break;
    case corona::PF_R8G8B8:
        rgba[0] = p[0], rgba[1] = p[1], rgba[2] = p[2], rgba[3] = 255;
        break;
    case corona::PF_B8G8R8A8:
        rgba[0] = p[2], rgba[1] = p[1], rgba[2] = p[0], rgba[3] = p[3];
        break;
    case corona::PF_B8G8R8:
        rgba[0] = p[2], rgba[1] = p[1], rgba[2] = p[0], rgba[3] = 255;
        break;
    case corona::PF_I8:
        rgba[0] = rgba[1] = rgba[2] = p[0], rgba[3] = 255;
        break;
    default:
        break;
    }
}

void Store(corona::PixelFormat format, const std::uint8_t rgba[4], std::uint8_t* p)
{
    switch (format)
    {
    case corona::PF_R8G8B8A8:
        std::memcpy(p, rgba, 4);
        break;
    case corona::PF_R8G8B8:
        p[0] = rgba[0], p[1] = rgba[1], p[2] = rgba[2];
        break;
    case corona::PF_B8G8R8A8:
        p[0] = rgba[2], p[1] = rgba[1], p[2] = rgba[0], p[3] = rgba[3];
        break;
    case corona::PF_B8G8R8:
        p[0] = rgba[2], p[1] = rgba[1], p[2] = rgba[0];
        break;
    // I8 keeps one value: pure red (255, 0, 0) gives (76245 + 500) / 1000 = 76, white gives 255500
    // / 1000 = 255; alpha is lost, as in the three-byte cases.
    case corona::PF_I8:
        // Rec. 601 luma, rounded.
        p[0] = static_cast<std::uint8_t>((rgba[0] * 299 + rgba[1] * 587 + rgba[2] * 114 + 500) / 1000);
        break;
    default:
        break;
    }
}

bool ValidFormat(corona::PixelFormat format)
{
    // Relies on the enum's order: PF_DONTCARE (0) and anything past PF_I8 fall outside.
    return format >= corona::PF_R8G8B8A8 && format <= corona::PF_I8;
}

corona::FileFormat FormatOfName(const std::string& name)
{
    // Takes what follows the last dot, lowercased, so "Shot.JPEG" gives FF_JPEG; a missing or
    // unknown extension falls back to PNG.
    const std::size_t dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "bmp")
        return corona::FF_BMP;
    if (ext == "tga")
        return corona::FF_TGA;
    if (ext == "jpg" || ext == "jpeg")
        return corona::FF_JPEG;
    return corona::FF_PNG;
}

// The stb callback returns nothing, so a short write can only be reported through failed.
struct Writer
{
    std::FILE* file;
    bool failed;
};

void WriteToFile(void* context, void* data, int size)
{
    auto* writer = static_cast<Writer*>(context);
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), writer->file) != static_cast<std::size_t>(size))
        writer->failed = true;
}
} // namespace

namespace corona
{

int GetPixelSize(PixelFormat format)
{
    switch (format)
    {
    case PF_R8G8B8A8:
    case PF_B8G8R8A8:
        return 4;
    case PF_R8G8B8:
    case PF_B8G8R8:
        return 3;
    case PF_I8:
        return 1;
    default:
        // Zero for PF_DONTCARE and unknown values, which gives such an Image an empty pixel
        // buffer.
        return 0;
    }
}

// Sizes the buffer as width x height x pixel size in size_t, e.g. 640 x 480 RGBA is 1,228,800
// bytes; nothing is checked here, CorCreateImageWithPixels bounds the sides.
Image::Image(int width, int height, PixelFormat format)
    : m_Width(width), m_Height(height), m_Format(format),
      m_Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
               static_cast<std::size_t>(GetPixelSize(format)))
{
}

Image::~Image() = default;

} // namespace corona

corona::Image* CorOpenImage(const char* fileName, corona::FileFormat /*fileFormat*/)
{
    // The content decides, so the requested format is only a hint.
    std::vector<std::uint8_t> bytes;
    if (!imagedecode::ReadWholeFile(crt::fopen(fileName, "rb"), bytes))
        return nullptr;
    imagedecode::Info info;
    imagedecode::Pixels pixels;
    std::string error;
    if (!imagedecode::Decode(bytes, info, pixels, error))
        return nullptr;
    // The decoded pixels are copied as four bytes each, matching the PF_R8G8B8A8 image made for
    // them.
    auto image = std::make_unique<corona::Image>(info.width, info.height, corona::PF_R8G8B8A8);
    std::memcpy(image->getPixels(), pixels.get(), static_cast<std::size_t>(info.width) * info.height * 4);
    return image.release();
}

corona::Image* CorConvertImage(corona::Image* image, corona::PixelFormat format)
{
    // Owning the source from the start deletes it on every return that does not hand it back.
    std::unique_ptr<corona::Image> source(image);
    if (!source)
        return nullptr;
    // PF_DONTCARE or the same format returns the very same object, nothing copied.
    if (format == corona::PF_DONTCARE || format == source->getFormat())
        return source.release();
    if (!ValidFormat(format) || !ValidFormat(source->getFormat()))
        return nullptr;
    auto target = std::make_unique<corona::Image>(source->getWidth(), source->getHeight(), format);
    const std::size_t count = static_cast<std::size_t>(source->getWidth()) * source->getHeight();
    const int inSize = corona::GetPixelSize(source->getFormat());
    const int outSize = corona::GetPixelSize(format);
    const auto* in = static_cast<const std::uint8_t*>(source->getPixels());
    auto* out = static_cast<std::uint8_t*>(target->getPixels());
    // Each pixel goes through RGBA: B8G8R8 bytes (10, 20, 30) load as (30, 20, 10, 255) and store
    // into R8G8B8A8 as those four bytes.
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint8_t rgba[4];
        Load(source->getFormat(), in + i * inSize, rgba);
        Store(format, rgba, out + i * outSize);
    }
    return target.release();
}

corona::Image* CorCreateImageWithPixels(int width, int height, corona::PixelFormat format, const void* pixels)
{
    // Sides from 1 to kMaxSide and a real pixel format only; anything else gives null.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !ValidFormat(format))
        return nullptr;
    auto image = std::make_unique<corona::Image>(width, height, format);
    // pixels must hold width x height x pixel size tightly packed bytes; null keeps the vector's
    // zero fill.
    if (pixels != nullptr)
        std::memcpy(image->getPixels(), pixels,
                    static_cast<std::size_t>(width) * height * corona::GetPixelSize(format));
    return image.release();
}

corona::Image* CorCreateImage(int width, int height, corona::PixelFormat format)
{
    return CorCreateImageWithPixels(width, height, format, nullptr);
}

bool CorSaveImage(const char* fileName, corona::FileFormat fileFormat, corona::Image* image)
{
    if (fileName == nullptr || image == nullptr || !ValidFormat(image->getFormat()))
        return false;
    // stb writes R, G, B(, A) or grey; BGR images are converted first.
    std::unique_ptr<corona::Image> converted;
    const corona::Image* source = image;
    // A copy is converted, not image itself, because CorConvertImage deletes its argument and the
    // caller still owns image.
    if (image->getFormat() == corona::PF_B8G8R8A8 || image->getFormat() == corona::PF_B8G8R8)
    {
        converted.reset(CorConvertImage(CorCreateImageWithPixels(image->getWidth(), image->getHeight(),
                                                                 image->getFormat(), image->getPixels()),
                                        corona::PF_R8G8B8A8));
        if (!converted)
            return false;
        source = converted.get();
    }
    // Chosen from the name alone; an FF_ value outside the four saveable formats reaches the
    // default case and fails.
    if (fileFormat == corona::FF_AUTODETECT)
        fileFormat = FormatOfName(fileName);

    // Written beside the target and renamed over it once complete, so a
    // failed save never leaves a damaged picture in place of a good one and
    // a link of the name is replaced, not written through.
    std::string target;
    if (!win32::ToHostPathA(fileName, target))
        return false;
    win32::ReplacementFile file(target);
    if (file.Stream() == nullptr)
        return false;
    const int w = source->getWidth(), h = source->getHeight();
    // comp is 1, 3 or 4 bytes per pixel, and PNG's stride is the tightly packed row, w * comp.
    const int comp = corona::GetPixelSize(source->getFormat());
    const void* data = source->getPixels();
    Writer writer{file.Stream(), false};
    int ok = 0;
    switch (fileFormat)
    {
    case corona::FF_PNG:
        ok = stbi_write_png_to_func(WriteToFile, &writer, w, h, comp, data, w * comp);
        break;
    case corona::FF_BMP:
        ok = stbi_write_bmp_to_func(WriteToFile, &writer, w, h, comp, data);
        break;
    case corona::FF_TGA:
        ok = stbi_write_tga_to_func(WriteToFile, &writer, w, h, comp, data);
        break;
    case corona::FF_JPEG:
        ok = stbi_write_jpg_to_func(WriteToFile, &writer, w, h, comp, data, 90);
        break;
    default:
        ok = 0;
        break;
    }
    // The partial file goes with file unless all of it was written.
    if (ok != 0 && !writer.failed && file.Commit())
        return true;
    // Reached for a failed encoding, a short write or a failed rename alike; the message carries
    // the replacement file's error text.
    OutputDebugStringA(("CorSaveImage: " + file.Error() + "\n").c_str());
    return false;
}

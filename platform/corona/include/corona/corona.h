// The image library the engine reads and writes pictures with: open an image
// with automatic format detection, convert it to another pixel format, create
// one from pixels and save it.
//
// Ownership: every function that returns an Image hands it to the caller, who
// deletes it. CorConvertImage consumes its argument (it is deleted, or
// returned itself when it already has the format).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#if defined(CORONA_STANDIN_BUILD)
#define CORONA_API __attribute__((visibility("default")))
#else
#define CORONA_API
#endif

namespace corona
{

enum PixelFormat
{
    PF_DONTCARE = 0,
    PF_R8G8B8A8, // bytes in this order
    PF_R8G8B8,
    PF_B8G8R8A8,
    PF_B8G8R8,
    PF_I8, // one grey byte per pixel
};

enum FileFormat
{
    FF_AUTODETECT = 0,
    FF_PNG,
    FF_JPEG,
    FF_BMP,
    FF_TGA,
};

CORONA_API int GetPixelSize(PixelFormat format);

class CORONA_API Image
{
public:
    Image(int width, int height, PixelFormat format);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int getWidth() const { return m_Width; }
    int getHeight() const { return m_Height; }
    PixelFormat getFormat() const { return m_Format; }
    // Rows top to bottom, tightly packed (width * pixel size bytes each).
    void* getPixels() { return m_Pixels.data(); }
    const void* getPixels() const { return m_Pixels.data(); }

private:
    int m_Width;
    int m_Height;
    PixelFormat m_Format;
    std::vector<std::uint8_t> m_Pixels;
};

} // namespace corona

// The file name is a Windows path (8-bit, Windows-1252). Null on any failure:
// missing file, unknown or malformed format, dimensions out of range.
CORONA_API corona::Image* CorOpenImage(const char* fileName, corona::FileFormat fileFormat);
// Converts to format; the source image is deleted unless it is returned.
// Null (and the source deleted) when the conversion is not possible.
CORONA_API corona::Image* CorConvertImage(corona::Image* image, corona::PixelFormat format);
// A new image of the size and format; pixels may be null (then zero-filled).
CORONA_API corona::Image* CorCreateImageWithPixels(int width, int height, corona::PixelFormat format,
                                                   const void* pixels);
CORONA_API corona::Image* CorCreateImage(int width, int height, corona::PixelFormat format);
// Saves as PNG, BMP, TGA or JPEG (quality 90). FF_AUTODETECT chooses by the
// file name's extension. Returns true on success.
CORONA_API bool CorSaveImage(const char* fileName, corona::FileFormat fileFormat, corona::Image* image);

/*
 * Decodes a picture file held in memory, choosing the decoder from the bytes: DDS data goes to
 * DecodeDds, and everything else to imagedecode. The decoded pixels are repacked into ARGB words
 * along with the file kind, D3D source format and one mip level. The file readers open the path
 * through the crt layer and hand the stream to imagedecode.
 */
#include "imageload.h"

#include <imagedecode/imagedecode.h>

#include "dds.h"
#include "win32/crt.h"

namespace d3dx
{
namespace
{
// Tga, and any value outside the switch, reports as Tga.
ImageFileKind KindOf(imagedecode::Format format)
{
    switch (format)
    {
    case imagedecode::Format::Png:
        return ImageFileKind::Png;
    case imagedecode::Format::Jpg:
        return ImageFileKind::Jpg;
    case imagedecode::Format::Bmp:
        return ImageFileKind::Bmp;
    case imagedecode::Format::Tga:
        break;
    }
    return ImageFileKind::Tga;
}

// The format D3DX reports for a picture of this kind and channel count.
std::uint32_t SourceFormat(ImageFileKind kind, int channels)
{
    switch (channels)
    {
    case 1:
        return kFormatL8;
    case 2:
        return kFormatA8L8;
    case 3:
        // Three channels report R8G8B8 for BMP and TGA and X8R8G8B8 otherwise; four or more, or
        // any other count, report A8R8G8B8.
        return kind == ImageFileKind::Bmp || kind == ImageFileKind::Tga ? kFormatR8G8B8 : kFormatX8R8G8B8;
    default:
        return kFormatA8R8G8B8;
    }
}
} // namespace

bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error)
{
    if (IsDds(bytes))
        return DecodeDds(bytes, out, error);
    imagedecode::Info info;
    imagedecode::Pixels pixels;
    if (!imagedecode::Decode(bytes, info, pixels, error))
        return false;
    out.width = info.width;
    out.height = info.height;
    out.kind = KindOf(info.format);
    out.sourceFormat = SourceFormat(out.kind, info.channels);
    out.mipLevels = 1;
    out.argb.resize(std::size_t(info.width) * std::size_t(info.height));
    const std::uint8_t* p = pixels.get();
    // The loop reads four bytes per pixel in R, G, B, A order: bytes 10, 20, 30, 255 become
    // 0xFF0A141E.
    for (std::uint32_t& pixel : out.argb)
    {
        pixel = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        p += 4;
    }
    return true;
}

bool ReadWholeFileA(const char* path, std::vector<std::uint8_t>& out)
{
    // A null path returns false without opening anything.
    return path != nullptr && imagedecode::ReadWholeFile(crt::fopen(path, "rb"), out);
}

bool ReadWholeFileW(const wchar_t* path, std::vector<std::uint8_t>& out)
{
    return path != nullptr && imagedecode::ReadWholeFile(crt::_wfopen(path, L"rb"), out);
}

} // namespace d3dx

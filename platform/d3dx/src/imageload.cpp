#include "imageload.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "dds.h"
#include "win32/crt.h"

namespace d3dx
{
namespace
{
bool StartsWith(std::span<const std::uint8_t> bytes, const char* magic, std::size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

struct StbFree
{
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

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
        return kind == ImageFileKind::Bmp || kind == ImageFileKind::Tga ? kFormatR8G8B8 : kFormatX8R8G8B8;
    default:
        return kFormatA8R8G8B8;
    }
}
} // namespace

bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error)
{
    if (bytes.empty())
    {
        error = "empty file";
        return false;
    }
    if (IsDds(bytes))
        return DecodeDds(bytes, out, error);

    ImageFileKind kind = ImageFileKind::Tga; // TGA has no magic: it is what is left
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n", 8))
        kind = ImageFileKind::Png;
    else if (StartsWith(bytes, "\xFF\xD8", 2))
        kind = ImageFileKind::Jpg;
    else if (StartsWith(bytes, "BM", 2))
        kind = ImageFileKind::Bmp;
    else if (StartsWith(bytes, "GIF8", 4) || StartsWith(bytes, "8BPS", 4) || StartsWith(bytes, "#?", 2))
    {
        error = "picture format is not supported";
        return false;
    }
    if (bytes.size() > INT_MAX)
    {
        error = "file too large";
        return false;
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0)
    {
        error = std::string("unreadable picture: ") + stbi_failure_reason();
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
    {
        error = "picture size out of range";
        return false;
    }
    int w = 0, h = 0, c = 0;
    std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(bytes.data(), length, &w, &h, &c, 4));
    if (!pixels || w != width || h != height)
    {
        error = std::string("unreadable picture: ") + (pixels ? "size changed" : stbi_failure_reason());
        return false;
    }
    out.width = w;
    out.height = h;
    out.kind = kind;
    out.sourceFormat = SourceFormat(kind, c);
    out.mipLevels = 1;
    out.argb.resize(std::size_t(w) * h);
    const stbi_uc* p = pixels.get();
    for (std::uint32_t& pixel : out.argb)
    {
        pixel = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        p += 4;
    }
    return true;
}

namespace
{
bool ReadWholeFile(std::FILE* opened, std::vector<std::uint8_t>& out)
{
    std::unique_ptr<std::FILE, FileCloser> file(opened);
    if (!file)
        return false;
    out.clear();
    std::uint8_t chunk[65536];
    for (;;)
    {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        out.insert(out.end(), chunk, chunk + got);
        if (got < sizeof chunk)
            return std::ferror(file.get()) == 0;
    }
}
} // namespace

bool ReadWholeFileA(const char* path, std::vector<std::uint8_t>& out)
{
    return path != nullptr && ReadWholeFile(crt::fopen(path, "rb"), out);
}

bool ReadWholeFileW(const wchar_t* path, std::vector<std::uint8_t>& out)
{
    return path != nullptr && ReadWholeFile(crt::_wfopen(path, L"rb"), out);
}

} // namespace d3dx

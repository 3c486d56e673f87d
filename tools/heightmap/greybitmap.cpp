#include "greybitmap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace zet_tools
{
namespace
{

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

class LittleEndianWriter
{
public:
    explicit LittleEndianWriter(std::FILE* file) : m_File(file) {}
    void U16(std::uint16_t v) { Bytes({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}); }
    void U32(std::uint32_t v)
    {
        Bytes({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)});
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void Bytes(std::initializer_list<std::uint8_t> bytes)
    {
        for (std::uint8_t b : bytes)
            m_Ok = m_Ok && std::fputc(b, m_File) != EOF;
    }
    void Block(const std::uint8_t* data, std::size_t size)
    {
        m_Ok = m_Ok && std::fwrite(data, 1, size, m_File) == size;
    }
    bool Ok() const { return m_Ok; }

private:
    std::FILE* m_File;
    bool m_Ok = true;
};

constexpr std::uint32_t kPixelOffset = 14 + 40 + 256 * 4;

} // namespace

bool WriteGreyBitmap(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
                     std::string& error)
{
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    {
        error = "the image has no pixels or not width x height of them";
        return false;
    }
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    const std::size_t imageSize = stride * static_cast<std::size_t>(height);
    if (imageSize > 0xFFFFFFFFu - kPixelOffset)
    {
        error = "the image is too large for a bitmap file";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
    {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    LittleEndianWriter out(file.get());
    // File header.
    out.Bytes({'B', 'M'});
    out.U32(static_cast<std::uint32_t>(kPixelOffset + imageSize));
    out.U16(0);
    out.U16(0);
    out.U32(kPixelOffset);
    // Info header.
    out.U32(40);
    out.I32(width);
    out.I32(height);
    out.U16(1);
    out.U16(8);
    out.U32(0);
    out.U32(static_cast<std::uint32_t>(imageSize));
    out.I32(0);
    out.I32(0);
    out.U32(256);
    out.U32(0);
    for (int i = 0; i < 256; ++i)
    {
        const auto grey = static_cast<std::uint8_t>(i);
        out.Bytes({grey, grey, grey, 0});
    }
    const std::uint8_t padding[3] = {0, 0, 0};
    for (int y = 0; y < height; ++y)
    {
        out.Block(pixels.data() + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
        out.Block(padding, stride - static_cast<std::size_t>(width));
    }
    if (!out.Ok() || std::fclose(file.release()) != 0)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace zet_tools

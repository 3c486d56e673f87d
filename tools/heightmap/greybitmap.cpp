#include "greybitmap.h"

#include "gfx/terrain/greybitmap.h"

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
    const std::vector<std::uint8_t> bytes = zet_terrain::EncodeGreyBitmap(width, height, pixels.data());
    if (bytes.empty())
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
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fclose(file.release()) != 0)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace zet_tools

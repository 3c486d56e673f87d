/*
 * Checks the pixel count, encodes the bitmap in memory and only then replaces the file, so a wrong
 * size or an encoding failure leaves the disc untouched; each failure sets a one-line message in
 * error.
 */
#include "greybitmap.h"

#include "gfx/terrain/greybitmap.h"

#include "win32/filereplace.h"

namespace zet_tools
{
bool WriteGreyBitmap(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
                     std::string& error)
{
    // The sizes multiply in size_t, so a 4096 x 4096 map must bring exactly 16,777,216 pixels.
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
    // Beside its name and renamed: a failure leaves an earlier map whole.
    std::string why;
    if (!win32::ReplaceFileContents(path, bytes, &why))
    {
        error = "cannot write " + why;
        return false;
    }
    return true;
}

} // namespace zet_tools

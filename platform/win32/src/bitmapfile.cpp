/*
 * Parses an in-memory BMP file into a BmpImage holding 8- or 24-bit uncompressed pixel rows and,
 * for 8-bit images, the palette. A small Reader wraps the buffer and supplies little-endian reads
 * plus the Has bounds test, which each read range is checked against before use. ReadBmp checks
 * the file header, then the info header (the 12-byte core form or one of the listed larger sizes),
 * then the palette and then the pixel block. Fail fills the optional error text and returns false
 * at the first check that does not hold, and the caller's image is replaced only once every check
 * has passed.
 */
#include "win32/bitmapfile.h"

#include <limits>

namespace
{
// Size of the file header that comes before the info header; the pixel data offset is read from
// byte 10 inside it.
constexpr std::size_t kFileHeaderSize = 14;
constexpr DWORD kBiRgb = 0;

// Little-endian field reads that refuse to go past the end.
class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}
    bool Has(std::size_t offset, std::size_t bytes) const
    {
        // Written as a subtraction so offset + bytes cannot wrap: with size 10, Has(8, 4) checks 4
        // <= 2 and fails.
        return offset <= m_Size && bytes <= m_Size - offset;
    }
    WORD U16(std::size_t offset) const
    {
        return static_cast<WORD>(m_Data[offset] | (m_Data[offset + 1] << 8));
    }
    DWORD U32(std::size_t offset) const
    {
        return static_cast<DWORD>(m_Data[offset]) | (static_cast<DWORD>(m_Data[offset + 1]) << 8) |
               (static_cast<DWORD>(m_Data[offset + 2]) << 16) |
               (static_cast<DWORD>(m_Data[offset + 3]) << 24);
    }
    LONG I32(std::size_t offset) const { return static_cast<LONG>(U32(offset)); }
    const std::uint8_t* At(std::size_t offset) const { return m_Data + offset; }
    std::size_t Size() const { return m_Size; }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
};

bool Fail(std::string* error, std::string reason)
{
    // error may be null when the caller wants only the boolean result.
    if (error != nullptr)
        *error = std::move(reason);
    return false;
}
} // namespace

namespace win32
{

bool ReadBmp(const std::uint8_t* data, std::size_t size, BmpImage& image, std::string* error)
{
    // A null buffer is treated as empty, so the first length check fails instead of reading
    // through it.
    if (data == nullptr)
        size = 0;
    const Reader in(data, size);
    // Needs the 14-byte file header plus the 4-byte info header size field that is read at offset
    // 14.
    if (!in.Has(0, kFileHeaderSize + 4))
        return Fail(error, "file too short for the bitmap headers");
    if (in.U16(0) != 0x4D42) // "BM"
        return Fail(error, "not a bitmap file (no BM signature)");
    const DWORD pixelOffset = in.U32(10);
    const DWORD headerSize = in.U32(kFileHeaderSize);
    const bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        return Fail(error, "unsupported info header size " + std::to_string(headerSize));
    // Only after this check do the field reads from the info header stay within the buffer.
    if (!in.Has(kFileHeaderSize, headerSize))
        return Fail(error, "info header truncated");

    const std::size_t h = kFileHeaderSize;
    LONG width = 0;
    LONG height = 0;
    WORD planes = 0;
    WORD bitCount = 0;
    DWORD compression = kBiRgb;
    DWORD colorsUsed = 0;
    if (core)
    {
        width = in.U16(h + 4);
        height = in.U16(h + 6); // core bitmaps are always bottom-up
        planes = in.U16(h + 8);
        bitCount = in.U16(h + 10);
    }
    else
    {
        width = in.I32(h + 4);
        height = in.I32(h + 8);
        planes = in.U16(h + 12);
        bitCount = in.U16(h + 14);
        compression = in.U32(h + 16);
        colorsUsed = in.U32(h + 32);
    }
    if (width <= 0)
        return Fail(error, "width must be positive");
    // A negative height marks top-down rows, and its absolute value becomes the row count below;
    // zero and the LONG minimum are refused.
    if (height == 0 || height == std::numeric_limits<LONG>::min())
        return Fail(error, "height out of range");
    if (planes != 1)
        return Fail(error, "plane count must be 1");
    if (bitCount != 8 && bitCount != 24)
        return Fail(error, "unsupported bit count " + std::to_string(bitCount) + " (8 and 24 are read)");
    if (compression != kBiRgb)
        return Fail(error, "compressed bitmaps are not read");

    // Palette: directly after the info header, 4 bytes an entry (3 for core).
    std::size_t paletteCount = 0;
    if (bitCount == 8)
    {
        if (colorsUsed > 256)
            return Fail(error, "palette of " + std::to_string(colorsUsed) + " colours (at most 256)");
        // A colour count of 0 in the header means the full 256 entries.
        paletteCount = colorsUsed == 0 ? 256 : colorsUsed;
    }
    const std::size_t entrySize = core ? 3 : 4;
    const std::size_t paletteOffset = h + headerSize;
    const std::size_t paletteEnd = paletteOffset + paletteCount * entrySize;
    if (!in.Has(paletteOffset, paletteCount * entrySize))
        return Fail(error, "palette truncated");
    if (pixelOffset < paletteEnd)
        return Fail(error, "pixel data offset lies inside the headers or the palette");

    // Rows are padded to a multiple of 4 bytes: width 5 at 8 bits gives (40 + 31) / 32 * 4 = 8
    // bytes, and width 3 at 24 bits gives 12.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
    const std::uint64_t rows = height < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(height))
                                          : static_cast<std::uint64_t>(height);
    // When the pixel offset lies past the end, nothing is available and the check below fails,
    // since stride is at least 4.
    const std::uint64_t available = pixelOffset <= size ? size - pixelOffset : 0;
    // Compared by division so that no product can overflow.
    if (stride > available || rows > available / stride)
        return Fail(error, "pixel data truncated: " + std::to_string(rows) + " rows of " +
                               std::to_string(stride) + " bytes need more than the " +
                               std::to_string(available) + " bytes after offset " +
                               std::to_string(pixelOffset));
    if (stride > std::numeric_limits<DWORD>::max())
        return Fail(error, "rows too wide");

    BmpImage out;
    out.width = width;
    out.height = height;
    out.bitCount = bitCount;
    out.stride = static_cast<DWORD>(stride);
    out.palette.resize(paletteCount);
    for (std::size_t i = 0; i < paletteCount; ++i)
    {
        const std::uint8_t* entry = in.At(paletteOffset + i * entrySize);
        // The first three bytes of each entry are copied in file order and the fourth is set to
        // zero, for both entry sizes.
        out.palette[i] = {entry[0], entry[1], entry[2], 0};
    }
    const std::uint8_t* pixels = in.At(pixelOffset);
    // Exactly rows * stride bytes are copied; any bytes after them in the file are ignored.
    out.pixels.assign(pixels, pixels + stride * rows);
    image = std::move(out);
    return true;
}

} // namespace win32

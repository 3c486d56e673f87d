/*
 * Converts rows between packed 32-bit ARGB words, with alpha in the top byte, and the texture
 * formats listed in BytesPerPixel. PackRow and UnpackRow walk a row pixel by pixel and switch on
 * the format for each one. They narrow or widen channels with rounding through Reduce and Scale,
 * and read or write 16-bit formats through Load16 and Store16. BytesPerPixel returns 0 for exactly
 * the formats the two converters reject, so a caller can size its row buffer first.
 */
#include "pixelformat.h"

#include <cstring>

#include "image.h"

namespace d3dx
{
namespace
{
constexpr std::uint32_t kFormatA8 = 28;

// Widens an n-bit value to 0..255, rounding to nearest: 5-bit 16 gives (4080 + 15) / 31 = 132, and
// 31 gives 255.
std::uint32_t Scale(std::uint32_t value, std::uint32_t bits)
{
    const std::uint32_t max = (1u << bits) - 1;
    return (value * 255 + max / 2) / max;
}
// Narrows 0..255 to n bits, rounding to nearest: 128 to 5 bits gives (3968 + 127) / 255 = 16, and
// 255 gives 31.
std::uint32_t Reduce(std::uint32_t value, std::uint32_t bits)
{
    const std::uint32_t max = (1u << bits) - 1;
    return (value * max + 127) / 255;
}
// Little-endian whatever the host: the low byte is first in memory.
std::uint16_t Load16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void Store16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
} // namespace

int BytesPerPixel(std::uint32_t format)
{
    switch (format)
    {
    case kFormatA8R8G8B8:
    case kFormatX8R8G8B8:
    case kFormatA8B8G8R8:
    case kFormatX8B8G8R8:
        return 4;
    case kFormatR8G8B8:
        return 3;
    case kFormatR5G6B5:
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5:
    case kFormatA4R4G4B4:
    case kFormatA8L8:
        return 2;
    case kFormatL8:
    case kFormatA8:
        return 1;
    default:
        return 0;
    }
}

bool PackRow(const std::uint32_t* argb, int count, std::uint32_t format, void* destination)
{
    auto* out = static_cast<std::uint8_t*>(destination);
    // The format is the same for every pixel, so an unsupported one returns false on the first
    // pixel before anything is written; a count of 0 returns true for any format.
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t p = argb[i];
        const std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Rec. 601 luma, as the grey formats are read.
        const std::uint32_t l = (r * 299 + g * 587 + b * 114 + 500) / 1000;
        switch (format)
        {
        case kFormatA8R8G8B8:
            // The word is copied in host byte order, like the other 4-byte formats.
            std::memcpy(out + 4 * i, &p, 4);
            break;
        case kFormatX8R8G8B8:
        {
            // X formats always store an opaque top byte, whatever the input alpha.
            const std::uint32_t x = p | 0xFF000000u;
            std::memcpy(out + 4 * i, &x, 4);
            break;
        }
        case kFormatA8B8G8R8:
        case kFormatX8B8G8R8:
        {
            const std::uint32_t alpha = format == kFormatA8B8G8R8 ? a : 0xFF;
            // Swaps red and blue within the word.
            const std::uint32_t x = alpha << 24 | b << 16 | g << 8 | r;
            std::memcpy(out + 4 * i, &x, 4);
            break;
        }
        case kFormatR8G8B8:
            // Three bytes per pixel, blue first.
            out[3 * i] = static_cast<std::uint8_t>(b);
            out[3 * i + 1] = static_cast<std::uint8_t>(g);
            out[3 * i + 2] = static_cast<std::uint8_t>(r);
            break;
        case kFormatR5G6B5:
            Store16(out + 2 * i, Reduce(r, 5) << 11 | Reduce(g, 6) << 5 | Reduce(b, 5));
            break;
        case kFormatX1R5G5B5:
        case kFormatA1R5G5B5:
        {
            // One alpha bit: an alpha of 128 or more is opaque, and the X variant always sets the
            // bit.
            const std::uint32_t alpha = format == kFormatA1R5G5B5 ? (a >= 128 ? 1u : 0u) : 1u;
            Store16(out + 2 * i, alpha << 15 | Reduce(r, 5) << 10 | Reduce(g, 5) << 5 | Reduce(b, 5));
            break;
        }
        case kFormatA4R4G4B4:
            Store16(out + 2 * i, Reduce(a, 4) << 12 | Reduce(r, 4) << 8 | Reduce(g, 4) << 4 | Reduce(b, 4));
            break;
        case kFormatA8L8:
            // Alpha goes in the high byte and luma in the low one, so Store16 puts luma first in
            // memory.
            Store16(out + 2 * i, a << 8 | l);
            break;
        case kFormatL8:
            out[i] = static_cast<std::uint8_t>(l);
            break;
        case kFormatA8:
            out[i] = static_cast<std::uint8_t>(a);
            break;
        default:
            return false;
        }
    }
    return true;
}

bool UnpackRow(const void* source, int count, std::uint32_t format, std::uint32_t* argb)
{
    const auto* in = static_cast<const std::uint8_t*>(source);
    for (int i = 0; i < count; ++i)
    {
        // Defaults for channels a format lacks are opaque alpha and zero colour, so A8 reads as
        // black with its stored alpha.
        std::uint32_t a = 255, r = 0, g = 0, b = 0;
        switch (format)
        {
        case kFormatA8R8G8B8:
        case kFormatX8R8G8B8:
        {
            std::uint32_t p;
            std::memcpy(&p, in + 4 * i, 4);
            a = format == kFormatA8R8G8B8 ? p >> 24 : 255;
            r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            break;
        }
        case kFormatA8B8G8R8:
        case kFormatX8B8G8R8:
        {
            std::uint32_t p;
            std::memcpy(&p, in + 4 * i, 4);
            a = format == kFormatA8B8G8R8 ? p >> 24 : 255;
            b = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, r = p & 0xFF;
            break;
        }
        case kFormatR8G8B8:
            b = in[3 * i], g = in[3 * i + 1], r = in[3 * i + 2];
            break;
        case kFormatR5G6B5:
        {
            const std::uint32_t p = Load16(in + 2 * i);
            r = Scale(p >> 11, 5), g = Scale((p >> 5) & 63, 6), b = Scale(p & 31, 5);
            break;
        }
        case kFormatX1R5G5B5:
        case kFormatA1R5G5B5:
        {
            const std::uint32_t p = Load16(in + 2 * i);
            // The single alpha bit widens to 0 or 255.
            a = format == kFormatA1R5G5B5 ? ((p >> 15) != 0 ? 255 : 0) : 255;
            r = Scale((p >> 10) & 31, 5), g = Scale((p >> 5) & 31, 5), b = Scale(p & 31, 5);
            break;
        }
        case kFormatA4R4G4B4:
        {
            const std::uint32_t p = Load16(in + 2 * i);
            a = Scale(p >> 12, 4), r = Scale((p >> 8) & 15, 4), g = Scale((p >> 4) & 15, 4),
            b = Scale(p & 15, 4);
            break;
        }
        case kFormatA8L8:
            // Grey formats copy the stored value into all three colour channels; the luma weights
            // are not undone.
            a = in[2 * i + 1], r = g = b = in[2 * i];
            break;
        case kFormatL8:
            r = g = b = in[i];
            break;
        case kFormatA8:
            a = in[i];
            break;
        default:
            return false;
        }
        // Reassembles alpha in the top byte, then red, green and blue.
        argb[i] = a << 24 | r << 16 | g << 8 | b;
    }
    return true;
}

} // namespace d3dx

/*
 * Decodes a single-surface DDS image into 32-bit ARGB pixels, packed as A<<24|R<<16|G<<8|B.
 * DecodeDds checks the magic, the header and pixel-format sizes, and the dimensions, and rejects
 * cube maps and volumes. It then takes one of two paths. DXT1 to DXT5 data is decoded in 4x4
 * blocks through DecodeColours and the per-format alpha decoders. Uncompressed RGB or luminance
 * data is read pixel by pixel, scaling each masked channel to 8 bits through Channel. Only the top
 * mip level is decoded; the mip count is just recorded.
 */
#include "dds.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace d3dx
{
namespace
{
constexpr std::size_t kMagicSize = 4;
constexpr std::size_t kHeaderSize = 124;
constexpr std::size_t kPixelFormatSize = 32;

// Header flags and pixel-format flags that change how the data is read.
constexpr std::uint32_t kFlagMipMapCount = 0x20000;
constexpr std::uint32_t kFlagDepth = 0x800000;
constexpr std::uint32_t kPfAlphaPixels = 0x1;
constexpr std::uint32_t kPfFourCC = 0x4;
constexpr std::uint32_t kPfRgb = 0x40;
constexpr std::uint32_t kPfLuminance = 0x20000;
constexpr std::uint32_t kCaps2CubeMap = 0x200;
constexpr std::uint32_t kCaps2Volume = 0x200000;

// Reads a little-endian value byte by byte, so unaligned offsets and the host's byte order don't
// matter.
std::uint32_t ReadU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

struct Rgb
{
    std::uint32_t r, g, b;
};

// Widens each field by repeating its top bits in the new low bits, so the extremes map exactly.
// For example, red 31 becomes 248|7=255, red 16 becomes 128|4=132, and green 63 becomes 252|3=255.
Rgb Expand565(std::uint16_t c)
{
    const std::uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

std::uint32_t Pack(std::uint32_t a, Rgb c)
{
    return a << 24 | c.r << 16 | c.g << 8 | c.b;
}

// The colour half of every DXT block. DXT1 alone knows the three-colour mode
// with transparent black; DXT3 and DXT5 always interpolate four colours.
void DecodeColours(const std::uint8_t* block, bool allowThreeColour, std::uint32_t out[16])
{
    const std::uint16_t c0 = ReadU16(block), c1 = ReadU16(block + 2);
    const Rgb a = Expand565(c0), b = Expand565(c1);
    std::uint32_t palette[4];
    palette[0] = Pack(255, a);
    palette[1] = Pack(255, b);
    // When c0 > c1, or for DXT3 and DXT5, the two middle colours lie at one and two thirds between
    // the endpoints. Otherwise DXT1 uses their midpoint plus a fully transparent black as the
    // fourth entry.
    if (c0 > c1 || !allowThreeColour)
    {
        palette[2] = Pack(255, {(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3});
        palette[3] = Pack(255, {(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3});
    }
    else
    {
        palette[2] = Pack(255, {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2});
        palette[3] = 0;
    }
    // Texel i takes bits 2i and 2i+1 of the index word. For example, texel 0 uses the lowest two
    // bits and texel 15 uses the top two.
    const std::uint32_t indices = ReadU32(block + 4);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(indices >> (2 * i)) & 3];
}

int BytesPerBlock(std::uint32_t fourCC)
{
    return fourCC == kFormatDxt1 ? 8 : 16;
}

// A channel described by a bit mask, scaled to 8 bits.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m) : mask(m)
    {
        // A zero mask leaves shift and max at zero. Get checks for that before it divides by max.
        if (m != 0)
        {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    std::uint32_t Get(std::uint32_t pixel, std::uint32_t absent) const
    {
        if (mask == 0)
            return absent;
        // Scales with rounding. For mask 0x07E0, shift is 5 and max is 63, so a field of 32 gives
        // (32*255+31)/63 = 130.
        return static_cast<std::uint32_t>((std::uint64_t((pixel & mask) >> shift) * 255 + max / 2) / max);
    }
};

} // namespace

bool IsDds(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= kMagicSize && std::memcmp(bytes.data(), "DDS ", kMagicSize) == 0;
}

void DecodeDxt1Block(const std::uint8_t block[8], std::uint32_t out[16])
{
    DecodeColours(block, true, out);
}

void DecodeDxt3Block(const std::uint8_t block[16], std::uint32_t out[16])
{
    DecodeColours(block + 8, false, out);
    for (int i = 0; i < 16; ++i)
    {
        // Alpha is four bits per texel, low nibble first: texel 0 uses the low nibble of byte 0
        // and texel 1 its high nibble. Multiplying by 17 maps 0..15 onto 0..255.
        const std::uint32_t alpha = (block[i / 2] >> (4 * (i & 1))) & 15;
        out[i] = (out[i] & 0x00FFFFFFu) | (alpha * 17) << 24;
    }
}

void DecodeDxt5Block(const std::uint8_t block[16], std::uint32_t out[16])
{
    DecodeColours(block + 8, false, out);
    const std::uint32_t a0 = block[0], a1 = block[1];
    std::uint32_t alphas[8] = {a0, a1};
    // With a0 > a1 there are six values between the endpoints. For a0=255 and a1=0, alphas[2] is
    // 6*255/7 = 218. Otherwise there are four values between them, plus fixed 0 and 255 in the
    // last two slots.
    if (a0 > a1)
    {
        for (std::uint32_t i = 1; i < 7; ++i)
            alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (std::uint32_t i = 1; i < 5; ++i)
            alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
    // 16 three-bit indices in six little-endian bytes.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= std::uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i] = (out[i] & 0x00FFFFFFu) | alphas[(bits >> (3 * i)) & 7] << 24;
}

bool DecodeDds(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error)
{
    if (!IsDds(bytes))
    {
        error = "not a DDS file (magic missing)";
        return false;
    }
    if (bytes.size() < kMagicSize + kHeaderSize)
    {
        error = "DDS header truncated";
        return false;
    }
    const std::uint8_t* h = bytes.data() + kMagicSize;
    const std::uint32_t headerSize = ReadU32(h);
    const std::uint32_t flags = ReadU32(h + 4);
    const std::uint32_t height = ReadU32(h + 8);
    const std::uint32_t width = ReadU32(h + 12);
    const std::uint32_t depth = ReadU32(h + 20);
    const std::uint32_t mipCount = ReadU32(h + 24);
    const std::uint8_t* pf = h + 72;
    const std::uint32_t caps2 = ReadU32(h + 108);
    // Both size fields must match, since the pixel-format fields and caps2 are read at fixed
    // offsets inside the 124-byte header.
    if (headerSize != kHeaderSize || ReadU32(pf) != kPixelFormatSize)
    {
        error = "DDS header has wrong structure sizes";
        return false;
    }
    // Checking against kMaxImageSide here also bounds the width*height products used below.
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
    {
        error = "DDS size out of range";
        return false;
    }
    if ((caps2 & (kCaps2CubeMap | kCaps2Volume)) != 0 || ((flags & kFlagDepth) != 0 && depth > 1))
    {
        error = "DDS cube maps and volumes are not 2D textures";
        return false;
    }
    const std::uint32_t pfFlags = ReadU32(pf + 4);
    const std::uint32_t fourCC = ReadU32(pf + 8);
    const std::uint32_t bitCount = ReadU32(pf + 12);
    const std::uint32_t masks[4] = {ReadU32(pf + 16), ReadU32(pf + 20), ReadU32(pf + 24), ReadU32(pf + 28)};

    const std::span<const std::uint8_t> data = bytes.subspan(kMagicSize + kHeaderSize);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.kind = ImageFileKind::Dds;
    // The mip count is used only when the header flag says it is valid, and a count of zero
    // becomes 1.
    out.mipLevels = (flags & kFlagMipMapCount) != 0 && mipCount > 0 ? mipCount : 1;

    if ((pfFlags & kPfFourCC) != 0)
    {
        if (fourCC != kFormatDxt1 && fourCC != kFormatDxt2 && fourCC != kFormatDxt3 &&
            fourCC != kFormatDxt4 && fourCC != kFormatDxt5)
        {
            error = "DDS compression is not DXT1 to DXT5";
            return false;
        }
        // Sizes round up to whole blocks: a 5x3 image needs 2x1 blocks, so 16 bytes of DXT1 data.
        const std::size_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
        const std::size_t blockBytes = BytesPerBlock(fourCC);
        if (data.size() < blocksX * blocksY * blockBytes)
        {
            error = "DDS pixel data truncated";
            return false;
        }
        out.sourceFormat = fourCC;
        out.argb.assign(std::size_t(width) * height, 0);
        std::uint32_t texels[16];
        for (std::size_t by = 0; by < blocksY; ++by)
            for (std::size_t bx = 0; bx < blocksX; ++bx)
            {
                const std::uint8_t* block = data.data() + (by * blocksX + bx) * blockBytes;
                // DXT2 is decoded like DXT3 and DXT4 like DXT5, with no change for premultiplied
                // alpha.
                if (fourCC == kFormatDxt1)
                    DecodeDxt1Block(block, texels);
                else if (fourCC == kFormatDxt2 || fourCC == kFormatDxt3)
                    DecodeDxt3Block(block, texels);
                else
                    DecodeDxt5Block(block, texels);
                // Blocks at the right and bottom edge of sizes that are not a
                // multiple of four hold texels outside the picture.
                for (std::size_t y = 0; y < 4 && by * 4 + y < height; ++y)
                    for (std::size_t x = 0; x < 4 && bx * 4 + x < width; ++x)
                        out.argb[(by * 4 + y) * width + bx * 4 + x] = texels[y * 4 + x];
            }
        return true;
    }

    if ((pfFlags & (kPfRgb | kPfLuminance)) == 0 ||
        (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32))
    {
        error = "DDS pixel format is not supported";
        return false;
    }
    const std::size_t bytesPerPixel = bitCount / 8;
    // Dividing instead of multiplying width*height*bytesPerPixel keeps the check free of overflow;
    // width is known to be non-zero.
    if (data.size() / bytesPerPixel / width < height)
    {
        error = "DDS pixel data truncated";
        return false;
    }
    const bool luminance = (pfFlags & kPfLuminance) != 0;
    const bool hasAlpha = (pfFlags & kPfAlphaPixels) != 0 && masks[3] != 0;
    // For luminance all three colour channels read the same mask, so each pixel comes out grey.
    const Channel red(masks[0]), green(luminance ? masks[0] : masks[1]),
        blue(luminance ? masks[0] : masks[2]);
    const Channel alpha(hasAlpha ? masks[3] : 0);
    if (!luminance && (masks[0] == 0 || masks[1] == 0 || masks[2] == 0))
    {
        error = "DDS colour masks are missing";
        return false;
    }
    if (luminance && masks[0] == 0)
    {
        error = "DDS luminance mask is missing";
        return false;
    }
    // The source format is picked from the bit count and masks. An 8-bit RGB layout falls through
    // to kFormatL8, the same as luminance.
    if (luminance)
        out.sourceFormat = hasAlpha ? kFormatA8L8 : kFormatL8;
    else if (bitCount == 32)
        out.sourceFormat = masks[0] == 0x00FF0000u ? (hasAlpha ? kFormatA8R8G8B8 : kFormatX8R8G8B8)
                                                   : (hasAlpha ? kFormatA8B8G8R8 : kFormatX8B8G8R8);
    else if (bitCount == 24)
        out.sourceFormat = kFormatR8G8B8;
    else if (bitCount == 16)
        out.sourceFormat = hasAlpha ? (masks[3] == 0x8000 ? kFormatA1R5G5B5 : kFormatA4R4G4B4)
                                    : (masks[1] == 0x07E0 ? kFormatR5G6B5 : kFormatX1R5G5B5);
    else
        out.sourceFormat = kFormatL8;

    out.argb.resize(std::size_t(width) * height);
    const std::uint8_t* p = data.data();
    for (std::size_t i = 0; i < out.argb.size(); ++i, p += bytesPerPixel)
    {
        std::uint32_t pixel = 0;
        // Pixel bytes are put together little-endian, so a 24-bit pixel stored as B,G,R gives
        // 0xRRGGBB, matching masks such as 0x00FF0000 for red.
        for (std::size_t b = 0; b < bytesPerPixel; ++b)
            pixel |= std::uint32_t(p[b]) << (8 * b);
        // A missing alpha mask gives an alpha of 255, so formats without alpha come out opaque.
        out.argb[i] = alpha.Get(pixel, 255) << 24 | red.Get(pixel, 0) << 16 | green.Get(pixel, 0) << 8 |
                      blue.Get(pixel, 0);
    }
    return true;
}

} // namespace d3dx

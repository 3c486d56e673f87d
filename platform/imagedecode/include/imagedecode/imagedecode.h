// The one place pictures from outside are decoded: PNG, JPG, BMP and TGA
// through stb_image compiled into this unit with the limits below, so a
// hostile file can neither make the decoder read or write out of bounds nor
// make it take more memory than one picture may.
//
// Limits, checked before any pixel memory is taken and again by the decoder:
//  - a side of at most kMaxSide pixels;
//  - at most kMaxDecoderBytes of memory held by the decoder for one picture
//    at any time (its working buffers and the RGBA result together: a
//    4-channel PNG of about 11000 x 11000 pixels still fits);
//  - 8 or 16 bits per channel (16-bit PNG is reduced to 8 bits);
//  - a file at least as long as the most compact encoding of the picture it
//    declares (stb would fill the missing rest with zeros, at full cost).
// Every other kind of file (GIF, PSD, HDR, PNM, PIC ...) is refused.
//
// Thread-safe: the memory count and stb's failure reason are per thread.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace imagedecode
{

constexpr int kMaxSide = 16384;
constexpr std::size_t kMaxDecoderBytes = std::size_t{1} << 30;
// The decoder counts a file's bytes in an int.
constexpr std::size_t kMaxFileBytes = INT_MAX;

enum class Format
{
    Png,
    Jpg,
    Bmp,
    Tga,
};

struct Info
{
    Format format = Format::Png;
    int width = 0;
    int height = 0;
    // In the file: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA.
    int channels = 0;
    int bitsPerChannel = 8;
};

// Frees what Decode hands out, through the unit's own allocator.
struct PixelsFree
{
    void operator()(std::uint8_t* pixels) const;
};
using Pixels = std::unique_ptr<std::uint8_t, PixelsFree>;

// Reads the header only: the format, size and depth of a picture the unit
// would decode. False with a reason for anything else.
bool Probe(std::span<const std::uint8_t> bytes, Info& info, std::string& error);

// Decodes a whole picture to 8-bit RGBA, rows top to bottom, tightly packed
// (width * height * 4 bytes). False with a reason, and no pixels, when the
// file is refused or damaged.
bool Decode(std::span<const std::uint8_t> bytes, Info& info, Pixels& rgba, std::string& error);

// Reads an opened file to its end and closes it. False when it is null, a
// read fails or the file is longer than kMaxFileBytes (reading stops there).
bool ReadWholeFile(std::FILE* opened, std::vector<std::uint8_t>& out);

} // namespace imagedecode

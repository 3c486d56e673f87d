#include "imagedecode/imagedecode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// stb_image is compiled here, from its header, rather than taken from the
// system's prebuilt library: only here can it be built with our limits and
// allocator, without the formats nobody asked for, and instrumented by the
// sanitizers and the fuzzer together with the code that calls it.
namespace
{
void* DecoderAlloc(std::size_t size);
void* DecoderRealloc(void* pointer, std::size_t size);
void DecoderFree(void* pointer);

// stb copies and clears zero bytes at a null pointer in places (a PNG whose
// first data chunk is empty): calls the C library does not allow whatever
// the count. Its copies and clears go through these.
void* StbCopy(void* to, const void* from, std::size_t count)
{
    return count != 0 ? std::memcpy(to, from, count) : to;
}
void* StbFill(void* to, int value, std::size_t count)
{
    return count != 0 ? std::memset(to, value, count) : to;
}

// The JPEG decoder's DC value: the last one plus a difference, times a
// factor, all in int. False where that would overflow (a damaged file).
int ZetStbDcValid(long long last, long long difference, long long factor)
{
    const long long sum = last + difference;
    return sum >= INT_MIN && sum <= INT_MAX && sum * factor >= INT_MIN && sum * factor <= INT_MAX;
}
} // namespace

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS imagedecode::kMaxSide
#define STBI_MALLOC(size) DecoderAlloc(size)
#define STBI_REALLOC(pointer, size) DecoderRealloc(pointer, size)
#define STBI_FREE(pointer) DecoderFree(pointer)
#define memcpy(to, from, count) StbCopy(to, from, count)
#define memset(to, value, count) StbFill(to, value, count)
// The libstb-dev header with one bound added (see CMakeLists.txt).
#include <stb_image_bounded.h>
#undef memcpy
#undef memset

namespace
{
// Memory the decoder holds for the picture in progress on this thread. Each
// decode starts from zero; blocks it frees count back, and the picture it
// hands out is not counted once the decode is over.
thread_local std::size_t t_heldBytes = 0;

// Every block carries its size in front, at malloc's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t BlockSize(const unsigned char* block)
{
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    return size;
}

unsigned char* Stamp(unsigned char* block, std::size_t size)
{
    std::memcpy(block, &size, sizeof size);
    return block + kHeader;
}

void* DecoderAlloc(std::size_t size)
{
    if (size > imagedecode::kMaxDecoderBytes - t_heldBytes)
        return nullptr;
    // Zeroed: stb reads some of its tables before a damaged file has filled
    // them (a JPEG scan that names a Huffman table it never defined), and
    // whatever an earlier picture left there must not decide the outcome.
    auto* block = static_cast<unsigned char*>(std::calloc(1, kHeader + size));
    if (block == nullptr)
        return nullptr;
    t_heldBytes += size;
    return Stamp(block, size);
}

void* DecoderRealloc(void* pointer, std::size_t size)
{
    if (pointer == nullptr)
        return DecoderAlloc(size);
    unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
    const std::size_t old = BlockSize(block);
    if (size > old && size - old > imagedecode::kMaxDecoderBytes - t_heldBytes)
        return nullptr;
    auto* moved = static_cast<unsigned char*>(std::realloc(block, kHeader + size));
    if (moved == nullptr)
        return nullptr;
    t_heldBytes = t_heldBytes - std::min(old, t_heldBytes) + size;
    return Stamp(moved, size);
}

void DecoderFree(void* pointer)
{
    if (pointer == nullptr)
        return;
    unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
    t_heldBytes -= std::min(BlockSize(block), t_heldBytes);
    std::free(block);
}

bool StartsWith(std::span<const std::uint8_t> bytes, const char* magic, std::size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

// With only these four decoders built in, the magic decides: stb's TGA test
// refuses the first bytes of the other three, and TGA has no magic of its own.
imagedecode::Format FormatOf(std::span<const std::uint8_t> bytes)
{
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n", 8))
        return imagedecode::Format::Png;
    if (StartsWith(bytes, "\xFF\xD8", 2))
        return imagedecode::Format::Jpg;
    if (StartsWith(bytes, "BM", 2))
        return imagedecode::Format::Bmp;
    return imagedecode::Format::Tga;
}

// stb fills whatever a file lacks with zeros, at the full cost of a picture
// of the declared size: a 30-byte TGA header can cost a gigabyte and many
// seconds. The most pixels each format can encode in one byte of file, so a
// file shorter than that cannot be whole and is refused before decoding.
std::uint64_t MaxPixelsPerByte(imagedecode::Format format)
{
    switch (format)
    {
    case imagedecode::Format::Png:
        return 8 * 1032; // deflate expands at most 1032:1; 1-bit pixels
    case imagedecode::Format::Jpg:
        return 8 * 64 * 16; // a bit per 8 x 8 block, of a component subsampled up to 4 x 4
    case imagedecode::Format::Bmp:
        return 8; // uncompressed (stb reads no RLE bitmaps); 1-bit pixels
    case imagedecode::Format::Tga:
        break;
    }
    return 64; // a run-length packet of 128 pixels takes at least 2 bytes
}

bool HeaderInfo(imagedecode::Format format, stbi__context& context, imagedecode::Info& info)
{
    int* const width = &info.width;
    int* const height = &info.height;
    int* const channels = &info.channels;
    switch (format)
    {
    case imagedecode::Format::Png:
        return stbi__png_info(&context, width, height, channels) != 0;
    case imagedecode::Format::Jpg:
        return stbi__jpeg_info(&context, width, height, channels) != 0;
    case imagedecode::Format::Bmp:
        return stbi__bmp_info(&context, width, height, channels) != 0;
    case imagedecode::Format::Tga:
        break;
    }
    return stbi__tga_info(&context, width, height, channels) != 0;
}

// stb keeps the reason of the last failure on the thread; a step that fails
// without one must not report an older one.
void ForgetReason()
{
    stbi__g_failure_reason = nullptr;
}

std::string Reason(const char* what)
{
    const char* reason = stbi_failure_reason();
    if (reason != nullptr && std::strcmp(reason, "outofmem") == 0)
        return std::string(what) + ": it needs more than " +
               std::to_string(imagedecode::kMaxDecoderBytes >> 20) + " MiB to decode";
    return std::string(what) + ": " + (reason != nullptr ? reason : "unknown fault");
}
} // namespace

namespace imagedecode
{

void PixelsFree::operator()(std::uint8_t* pixels) const
{
    stbi_image_free(pixels);
}

bool Probe(std::span<const std::uint8_t> bytes, Info& info, std::string& error)
{
    if (bytes.empty())
    {
        error = "empty file";
        return false;
    }
    if (bytes.size() > kMaxFileBytes)
    {
        error = "file too large";
        return false;
    }
    t_heldBytes = 0;
    ForgetReason();
    const int length = static_cast<int>(bytes.size());
    Info found;
    found.format = FormatOf(bytes);
    // Only the format the magic names is asked (stb's own stbi_info would
    // try the others after it and leave their reason, not this one's).
    stbi__context context;
    stbi__start_mem(&context, bytes.data(), length);
    if (!HeaderInfo(found.format, context, found))
    {
        error = found.format == Format::Tga ? std::string("not a PNG, JPG, BMP or TGA picture")
                                            : Reason("damaged picture header");
        return false;
    }
    // stb reports a top-down bitmap's height as it is stored, negative; its
    // decoder takes the magnitude, except of the one height that has none.
    if (found.format == imagedecode::Format::Bmp && found.height < 0 && found.height != INT_MIN)
        found.height = -found.height;
    if (found.width <= 0 || found.height <= 0 || found.width > kMaxSide || found.height > kMaxSide)
    {
        error = "picture size " + std::to_string(found.width) + " x " + std::to_string(found.height) +
                " out of range (sides 1 to " + std::to_string(kMaxSide) + ")";
        return false;
    }
    const std::uint64_t pixels = std::uint64_t(found.width) * std::uint64_t(found.height);
    if (pixels > MaxPixelsPerByte(found.format) * bytes.size())
    {
        error = "file too short for a " + std::to_string(found.width) + " x " + std::to_string(found.height) +
                " picture";
        return false;
    }
    if (found.channels < 1 || found.channels > 4)
    {
        error = "picture has " + std::to_string(found.channels) + " channels";
        return false;
    }
    stbi__start_mem(&context, bytes.data(), length);
    found.bitsPerChannel = found.format == Format::Png && stbi__png_is16(&context) != 0 ? 16 : 8;
    info = found;
    return true;
}

bool Decode(std::span<const std::uint8_t> bytes, Info& info, Pixels& rgba, std::string& error)
{
    rgba.reset();
    Info probed;
    if (!Probe(bytes, probed, error))
        return false;
    t_heldBytes = 0;
    ForgetReason();
    int width = 0, height = 0, channels = 0;
    Pixels pixels(stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                        &channels, 4));
    if (!pixels)
    {
        error = Reason("damaged picture");
        return false;
    }
    if (width != probed.width || height != probed.height)
    {
        error = "damaged picture: its size changed while it was read";
        return false;
    }
    info = probed;
    rgba = std::move(pixels);
    return true;
}

bool ReadWholeFile(std::FILE* opened, std::vector<std::uint8_t>& out)
{
    struct Closer
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    const std::unique_ptr<std::FILE, Closer> file(opened);
    if (!file)
        return false;
    out.clear();
    std::uint8_t chunk[65536];
    for (;;)
    {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        if (got > kMaxFileBytes - out.size())
            return false;
        out.insert(out.end(), chunk, chunk + got);
        if (got < sizeof chunk)
            return std::ferror(file.get()) == 0;
    }
}

} // namespace imagedecode

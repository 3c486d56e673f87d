// Textures from picture files: decode, colour key, scale to the texture's
// size, convert to its format and fill every level.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "d3dx/errors.h"
#include "d3dx/texture.h"
#include "imageload.h"
#include "imagescale.h"
#include "pixelformat.h"

namespace
{
// Smallest power of two at or above value, starting from 1: 300 gives 512, 256 stays 256, and 0 or
// 1 gives 1.
UINT NextPowerOfTwo(UINT value)
{
    UINT result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// Picks one texture side. 0 or D3DX_DEFAULT round the picture's size up to a power of two (300
// becomes 512). D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE keep the picture's size. Any other value
// is used as given.
UINT ChooseSize(UINT requested, int source)
{
    if (requested == 0 || requested == D3DX_DEFAULT)
        return NextPowerOfTwo(static_cast<UINT>(source));
    if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE)
        return static_cast<UINT>(source);
    return requested;
}

// Counts the levels of a full mip chain by halving each side, never below 1, until both are 1. For
// 256x64 the sizes are 256x64, 128x32, 64x16, 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1, so 9 levels.
UINT FullChain(UINT width, UINT height)
{
    UINT levels = 1;
    while (width > 1 || height > 1)
    {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
    }
    return levels;
}

// D3DX_DEFAULT is tested before masking. After that, only the low byte picks the filter, so higher
// flag bits do not change the choice, and an unrecognised filter falls back to linear.
d3dx::ScaleFilter FilterOf(DWORD filter)
{
    if (filter == D3DX_DEFAULT)
        return d3dx::ScaleFilter::Linear;
    switch (filter & 0xFF)
    {
    case D3DX_FILTER_NONE:
        return d3dx::ScaleFilter::None;
    case D3DX_FILTER_POINT:
        return d3dx::ScaleFilter::Point;
    default:
        return d3dx::ScaleFilter::Linear;
    }
}

// Reports the decoded file's own size, level count, format and file kind, not the texture's. Depth
// is always 1 and the resource type always a texture. A null info is allowed and skipped.
void FillInfo(const d3dx::DecodedImage& image, D3DXIMAGE_INFO* info)
{
    if (info == nullptr)
        return;
    info->Width = static_cast<UINT>(image.width);
    info->Height = static_cast<UINT>(image.height);
    info->Depth = 1;
    info->MipLevels = image.mipLevels;
    info->Format = static_cast<D3DFORMAT>(image.sourceFormat);
    info->ResourceType = D3DRTYPE_TEXTURE;
    info->ImageFileFormat = static_cast<D3DXIMAGE_FILEFORMAT>(image.kind);
}

// Packs the tightly packed ARGB pixels, width per row, into the locked level row by row at its
// Pitch. The level is unlocked even when packing fails. A failed pack becomes D3DERR_INVALIDCALL;
// otherwise the unlock result is returned.
HRESULT FillLevel(IDirect3DTexture9* texture, UINT level, const std::vector<std::uint32_t>& pixels, int width,
                  int height, D3DFORMAT format)
{
    D3DLOCKED_RECT locked{};
    HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr))
        return hr;
    bool ok = true;
    for (int y = 0; y < height && ok; ++y)
        ok = d3dx::PackRow(pixels.data() + std::size_t(y) * width, width, format,
                           static_cast<std::uint8_t*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch);
    hr = texture->UnlockRect(level);
    return ok ? hr : D3DERR_INVALIDCALL;
}

// Reports info, settles format, size and level count, applies the colour key, then creates the
// texture. Level 0 is filled from the scaled picture and each later level by halving the one
// before. If filling fails the texture is released and *out is left as it was.
HRESULT CreateFromImage(IDirect3DDevice9* device, d3dx::DecodedImage& image, UINT width, UINT height,
                        UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                        D3DCOLOR colorKey, D3DXIMAGE_INFO* info, IDirect3DTexture9** out)
{
    FillInfo(image, info);
    // The device holds no block-compressed formats; a "keep the file's
    // format" request gets 32-bit ARGB, which holds every decoded picture.
    if (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE || format == D3DFMT_DXT1 ||
        format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 || format == D3DFMT_DXT5)
        format = D3DFMT_A8R8G8B8;
    // A format PackRow has no size for is refused before the device is asked for anything.
    if (d3dx::BytesPerPixel(format) == 0)
        return D3DERR_INVALIDCALL;

    const UINT texWidth = ChooseSize(width, image.width), texHeight = ChooseSize(height, image.height);
    // Each side must end up between 1 and 16384 pixels.
    if (texWidth == 0 || texHeight == 0 || texWidth > 16384 || texHeight > 16384)
        return D3DERR_INVALIDCALL;
    // 0 or D3DX_DEFAULT ask for a full chain, and D3DX_FROM_FILE takes the file's count. Every
    // count is then capped at a full chain for the texture's size; for example, 10 levels on a
    // 64x64 texture become 7.
    UINT levels = mipLevels;
    if (levels == 0 || levels == D3DX_DEFAULT)
        levels = FullChain(texWidth, texHeight);
    else if (levels == D3DX_FROM_FILE)
        levels = image.mipLevels;
    levels = std::min(levels, FullChain(texWidth, texHeight));

    // A pixel exactly equal to the key, alpha included, becomes transparent black. A key of 0
    // turns keying off. Keying happens before scaling, so filtered pixels are blended from pixels
    // already cleared.
    if (colorKey != 0)
        for (std::uint32_t& pixel : image.argb)
            if (pixel == colorKey)
                pixel = 0;

    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = device->CreateTexture(texWidth, texHeight, levels, usage, format, pool, &texture, nullptr);
    if (FAILED(hr))
        return hr;
    // The picture is scaled once to the size of level 0 with the filter FilterOf picks; smaller
    // levels come from this result, not from the file.
    std::vector<std::uint32_t> pixels =
        d3dx::ScaleImage(image.argb, image.width, image.height, static_cast<int>(texWidth),
                         static_cast<int>(texHeight), FilterOf(filter));
    int w = static_cast<int>(texWidth), h = static_cast<int>(texHeight);
    // Filling follows the level count the texture reports having, not the count requested.
    const UINT created = texture->GetLevelCount();
    // Each level after the first halves the previous one, each side floored at 1, so 512x128 goes
    // to 256x64 and 4x1 goes to 2x1. The loop stops at the first level that fails.
    for (UINT level = 0; level < created && SUCCEEDED(hr); ++level)
    {
        if (level > 0)
        {
            pixels = d3dx::HalveImage(pixels, w, h);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
        hr = FillLevel(texture, level, pixels, w, h, format);
    }
    if (FAILED(hr))
    {
        texture->Release();
        return hr;
    }
    *out = texture;
    return D3D_OK;
}

// read is the reader's result. A file that could not be read and bytes that do not decode both
// give D3DXERR_INVALIDDATA; the decoder's error text is not returned.
HRESULT FromBytes(IDirect3DDevice9* device, bool read, const std::vector<std::uint8_t>& bytes, UINT width,
                  UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                  D3DCOLOR colorKey, D3DXIMAGE_INFO* info, IDirect3DTexture9** out)
{
    if (!read)
        return D3DXERR_INVALIDDATA;
    d3dx::DecodedImage image;
    std::string error;
    if (!d3dx::DecodeImage(bytes, image, error))
        return D3DXERR_INVALIDDATA;
    return CreateFromImage(device, image, width, height, mipLevels, usage, format, pool, filter, colorKey,
                           info, out);
}

// The Reader picks narrow or wide path reading. *out is cleared first, so callers see null on
// every failure, and a bad_alloc while reading, decoding or scaling becomes E_OUTOFMEMORY.
template <class Char, class Reader>
HRESULT FromFile(IDirect3DDevice9* device, const Char* file, Reader reader, UINT width, UINT height,
                 UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, D3DCOLOR colorKey,
                 D3DXIMAGE_INFO* info, IDirect3DTexture9** out)
{
    if (out != nullptr)
        *out = nullptr;
    if (device == nullptr || file == nullptr || out == nullptr)
        return D3DERR_INVALIDCALL;
    try
    {
        std::vector<std::uint8_t> bytes;
        const bool read = reader(file, bytes);
        return FromBytes(device, read, bytes, width, height, mipLevels, usage, format, pool, filter, colorKey,
                         info, out);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

// Decodes the whole file only to report its info; no device or texture is involved.
template <class Char, class Reader>
HRESULT InfoFromFile(const Char* file, Reader reader, D3DXIMAGE_INFO* info)
{
    if (file == nullptr || info == nullptr)
        return D3DERR_INVALIDCALL;
    try
    {
        std::vector<std::uint8_t> bytes;
        d3dx::DecodedImage image;
        std::string error;
        if (!reader(file, bytes) || !d3dx::DecodeImage(bytes, image, error))
            return D3DXERR_INVALIDDATA;
        FillInfo(image, info);
        return D3D_OK;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}
} // namespace

HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* pDevice, const WCHAR* pSrcFile, UINT Width,
                                     UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                     DWORD Filter, DWORD /*MipFilter*/, D3DCOLOR ColorKey,
                                     D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* /*pPalette*/,
                                     IDirect3DTexture9** ppTexture)
{
    return FromFile(pDevice, pSrcFile, d3dx::ReadWholeFileW, Width, Height, MipLevels, Usage, Format, Pool,
                    Filter, ColorKey, pSrcInfo, ppTexture);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, const char* pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                     DWORD Filter, DWORD /*MipFilter*/, D3DCOLOR ColorKey,
                                     D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* /*pPalette*/,
                                     IDirect3DTexture9** ppTexture)
{
    return FromFile(pDevice, pSrcFile, d3dx::ReadWholeFileA, Width, Height, MipLevels, Usage, Format, Pool,
                    Filter, ColorKey, pSrcInfo, ppTexture);
}

// Copies the caller's bytes into a vector so memory data takes the same decode path as files. read
// is true because nothing had to be read.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, const void* pSrcData, UINT SrcDataSize,
                                            UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                                            D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD /*MipFilter*/,
                                            D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                            PALETTEENTRY* /*pPalette*/, IDirect3DTexture9** ppTexture)
{
    if (ppTexture != nullptr)
        *ppTexture = nullptr;
    if (pDevice == nullptr || pSrcData == nullptr || ppTexture == nullptr)
        return D3DERR_INVALIDCALL;
    try
    {
        const auto* bytes = static_cast<const std::uint8_t*>(pSrcData);
        return FromBytes(pDevice, true, std::vector<std::uint8_t>(bytes, bytes + SrcDataSize), Width, Height,
                         MipLevels, Usage, Format, Pool, Filter, ColorKey, pSrcInfo, ppTexture);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

// Every size, level count and filter is left at its default, the format comes from the file (so it
// becomes A8R8G8B8), the pool is managed and no colour key is used.
HRESULT D3DXCreateTextureFromFileW(IDirect3DDevice9* pDevice, const WCHAR* pSrcFile,
                                   IDirect3DTexture9** ppTexture)
{
    return D3DXCreateTextureFromFileExW(pDevice, pSrcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        nullptr, nullptr, ppTexture);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile,
                                   IDirect3DTexture9** ppTexture)
{
    return D3DXCreateTextureFromFileExA(pDevice, pSrcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        nullptr, nullptr, ppTexture);
}

// Reads the file with the wide-path reader and reports only its info.
HRESULT D3DXGetImageInfoFromFileW(const WCHAR* pSrcFile, D3DXIMAGE_INFO* pSrcInfo)
{
    return InfoFromFile(pSrcFile, d3dx::ReadWholeFileW, pSrcInfo);
}

HRESULT D3DXGetImageInfoFromFileA(const char* pSrcFile, D3DXIMAGE_INFO* pSrcInfo)
{
    return InfoFromFile(pSrcFile, d3dx::ReadWholeFileA, pSrcInfo);
}

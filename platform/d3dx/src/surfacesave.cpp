// Surfaces to picture files (screenshots): read the surface back, convert to
// RGB bytes and write through stb.
#include <stb/stb_image_write.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "d3dx/texture.h"
#include "pixelformat.h"
#include "win32/codepage.h"
#include "win32/debug.h"
#include "win32/filereplace.h"
#include "win32/paths.h"

namespace
{
// Carries the output stream and a failure flag through stb's write callback. The callback returns
// nothing, so this flag is the only way Save learns afterwards that a write came up short.
struct Writer
{
    std::FILE* file;
    bool failed;
};

// stb calls this with each chunk of encoded bytes. After the first short fwrite it writes nothing
// more and leaves failed set, so Save rejects the file even when the stb call itself reports
// success.
void WriteToFile(void* context, void* data, int size)
{
    auto* writer = static_cast<Writer*>(context);
    if (!writer->failed &&
        std::fwrite(data, 1, static_cast<std::size_t>(size), writer->file) != std::size_t(size))
        writer->failed = true;
}

// Checks the arguments, copies the chosen rectangle of the surface into a tightly packed RGB or
// RGBA buffer, then encodes it with stb into a replacement file. Bad arguments, a failed
// conversion or a file that cannot be opened give D3DERR_INVALIDCALL. A failed encode, write or
// commit gives E_FAIL. A failing GetDesc or LockRect passes its own result back.
HRESULT Save(const std::string& hostPath, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
             const RECT* sourceRect)
{
    if (surface == nullptr || hostPath.empty())
        return D3DERR_INVALIDCALL;
    // Only the four formats stb can write are accepted; anything else is refused before the
    // surface is touched.
    if (format != D3DXIFF_BMP && format != D3DXIFF_JPG && format != D3DXIFF_PNG && format != D3DXIFF_TGA)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    HRESULT hr = surface->GetDesc(&desc);
    if (FAILED(hr))
        return hr;
    // Without a source rectangle the whole surface is saved.
    RECT area{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    if (sourceRect != nullptr)
    {
        // The rectangle must lie inside the surface and be non-empty. On a 640x480 surface
        // {0,0,640,480} passes, while {0,0,641,480} and {10,0,10,5} are refused. This guarantees
        // width and height below are at least 1.
        if (sourceRect->left < 0 || sourceRect->top < 0 || sourceRect->right > area.right ||
            sourceRect->bottom > area.bottom || sourceRect->left >= sourceRect->right ||
            sourceRect->top >= sourceRect->bottom)
            return D3DERR_INVALIDCALL;
        area = *sourceRect;
    }
    const int width = area.right - area.left, height = area.bottom - area.top;
    // PNG and TGA keep alpha when the surface has it; bitmaps and JPEG are RGB.
    const bool alpha = (desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_A4R4G4B4 ||
                        desc.Format == D3DFMT_A1R5G5B5) &&
                       (format == D3DXIFF_PNG || format == D3DXIFF_TGA);
    const int components = alpha ? 4 : 3;
    // Rows are packed with no padding, width*components bytes each, which is also the stride given
    // to the PNG writer. For example, 100x50 RGB takes 15000 bytes.
    std::vector<std::uint8_t> bytes(std::size_t(width) * height * components);
    // Holds one line of pixels as 32-bit values from UnpackRow and is reused for every line.
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));

    D3DLOCKED_RECT locked{};
    // Locking with area makes pBits point at the rectangle's top-left corner, so row y starts
    // y*Pitch bytes further on; Pitch can exceed the row's pixel bytes.
    hr = surface->LockRect(&locked, &area, D3DLOCK_READONLY);
    if (FAILED(hr))
        return hr;
    bool converted = true;
    // The loop ends after the first row that UnpackRow reports it could not convert.
    for (int y = 0; y < height && converted; ++y)
    {
        converted =
            d3dx::UnpackRow(static_cast<const std::uint8_t*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch,
                            width, desc.Format, row.data());
        std::uint8_t* out = bytes.data() + std::size_t(y) * width * components;
        for (int x = 0; x < width; ++x, out += components)
        {
            // The unpacked value is read as 0xAARRGGBB. For example, 0x80FF4000 gives the bytes FF
            // 40 00, plus 80 when alpha is kept. The bytes go out in R,G,B(,A) order, the order
            // stb takes.
            const std::uint32_t p = row[std::size_t(x)];
            out[0] = static_cast<std::uint8_t>(p >> 16);
            out[1] = static_cast<std::uint8_t>(p >> 8);
            out[2] = static_cast<std::uint8_t>(p);
            if (alpha)
                out[3] = static_cast<std::uint8_t>(p >> 24);
        }
    }
    // The surface is unlocked before any of the returns below, so it is never left locked; a
    // conversion failure is reported only after this.
    surface->UnlockRect();
    if (!converted)
        return D3DERR_INVALIDCALL;

    // Written beside the target and renamed over it once complete; a link
    // of the name is replaced, never written through.
    win32::ReplacementFile file(hostPath);
    // A null stream means the file beside the target could not be created.
    if (file.Stream() == nullptr)
        return D3DERR_INVALIDCALL;
    Writer writer{file.Stream(), false};
    int ok = 0;
    switch (format)
    {
    case D3DXIFF_PNG:
        ok = stbi_write_png_to_func(WriteToFile, &writer, width, height, components, bytes.data(),
                                    width * components);
        break;
    case D3DXIFF_JPG:
        // 95 is the JPEG quality on stb's 1 to 100 scale.
        ok = stbi_write_jpg_to_func(WriteToFile, &writer, width, height, components, bytes.data(), 95);
        break;
    case D3DXIFF_TGA:
        ok = stbi_write_tga_to_func(WriteToFile, &writer, width, height, components, bytes.data());
        break;
    // Only BMP reaches here, the one format left after the check at the top.
    default:
        ok = stbi_write_bmp_to_func(WriteToFile, &writer, width, height, components, bytes.data());
        break;
    }
    // The partial file goes with file unless all of it was written.
    if (ok != 0 && !writer.failed && file.Commit())
        return D3D_OK;
    OutputDebugStringA(("D3DXSaveSurfaceToFile: " + file.Error() + "\n").c_str());
    return E_FAIL;
}
} // namespace

// Converts the path to host form and forwards it. A bad_alloc from the string or from Save's
// buffers becomes E_OUTOFMEMORY rather than leaving the function. The palette is ignored.
HRESULT D3DXSaveSurfaceToFileW(const WCHAR* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                               IDirect3DSurface9* pSrcSurface, const PALETTEENTRY* /*pSrcPalette*/,
                               const RECT* pSrcRect)
{
    try
    {
        std::string host;
        if (pDestFile == nullptr || !win32::ToHostPathW(pDestFile, host))
            return D3DERR_INVALIDCALL;
        return Save(host, DestFormat, pSrcSurface, pSrcRect);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

// The narrow-path twin of the wide entry; only the path conversion differs.
HRESULT D3DXSaveSurfaceToFileA(const char* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                               IDirect3DSurface9* pSrcSurface, const PALETTEENTRY* /*pSrcPalette*/,
                               const RECT* pSrcRect)
{
    try
    {
        std::string host;
        if (pDestFile == nullptr || !win32::ToHostPathA(pDestFile, host))
            return D3DERR_INVALIDCALL;
        return Save(host, DestFormat, pSrcSurface, pSrcRect);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

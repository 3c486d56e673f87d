/*
 * Implements three kinds of surface and the swap chain's forwarding methods. A texture-level
 * surface keeps a reference to its texture and passes locks to it. A back-buffer surface reads the
 * device's back buffer into its bytes on each lock. A plain surface owns its bytes and gathers the
 * bounding box of written locks. For default-pool A8R8G8B8 or X8R8G8B8 plain surfaces, CopySource
 * turns those bytes into a GL texture, uploading only the written area, upside down as GL stores
 * rows.
 */
#include "surfaces.h"

#include "device.h"
#include "gltable.h"
#include "textures.h"

#include <algorithm>
#include <cstring>

namespace d3d9
{

// Takes a reference on the texture that the destructor releases. Size and format come from the
// level, and the pool is reported as managed.
Surface::Surface(Device& device, Texture& texture, UINT level)
    : Resource(device), m_Kind(Kind::TextureLevel), m_Texture(&texture), m_Level(level)
{
    texture.AddRef();
    m_Width = texture.Width(level);
    m_Height = texture.Height(level);
    m_Format = &texture.Format();
    m_Pool = D3DPOOL_MANAGED;
}

// The pitch is 4 bytes per pixel. The bytes are allocated only when the surface is locked.
Surface::Surface(Device& device) : Resource(device), m_Kind(Kind::BackBuffer)
{
    m_Width = device.BackBufferWidth();
    m_Height = device.BackBufferHeight();
    m_Format = FindFormat(device.BackBufferFormat());
    m_Pitch = m_Width * 4;
}

// Default-pool surfaces are counted on the device here and uncounted in the destructor under the
// same condition.
Surface::Surface(Device& device, UINT width, UINT height, const FormatInfo& format, D3DPOOL pool)
    : Resource(device), m_Kind(Kind::Plain), m_Width(width), m_Height(height), m_Format(&format), m_Pool(pool)
{
    m_Pitch = RowPitch(format, width);
    m_Bytes.resize(LevelBytes(format, width, height));
    if (pool == D3DPOOL_DEFAULT)
        m_Device.CountDefaultPool(+1);
}

Surface::~Surface()
{
    if (m_Name != 0)
        gl.DeleteTextures(1, &m_Name);
    if (m_Texture != nullptr)
        m_Texture->Release();
    if (m_Kind == Kind::Plain && m_Pool == D3DPOOL_DEFAULT)
        m_Device.CountDefaultPool(-1);
}

HRESULT Surface::GetContainer(REFIID riid, void** ppContainer)
{
    if (ppContainer == nullptr)
        return D3DERR_INVALIDCALL;
    if (m_Texture != nullptr)
        return m_Texture->QueryInterface(riid, ppContainer);
    return DeviceInterface(m_Device)->QueryInterface(riid, ppContainer);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* pDesc)
{
    if (pDesc == nullptr)
        return D3DERR_INVALIDCALL;
    const DWORD usage = m_Kind == Kind::BackBuffer ? D3DUSAGE_RENDERTARGET : 0;
    *pDesc = D3DSURFACE_DESC{m_Format->format, D3DRTYPE_SURFACE, usage, m_Pool, D3DMULTISAMPLE_NONE, 0,
                             m_Width,          m_Height};
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags)
{
    if (pLockedRect == nullptr)
        return D3DERR_INVALIDCALL;
    // Texture levels forward the whole lock, including validation, to the texture.
    if (m_Kind == Kind::TextureLevel)
        return m_Texture->LockRect(m_Level, pLockedRect, pRect, Flags);
    if (m_Locked)
        return D3DERR_INVALIDCALL;
    RECT whole{0, 0, static_cast<LONG>(m_Width), static_cast<LONG>(m_Height)};
    const RECT r = pRect != nullptr ? *pRect : whole;
    // The rectangle must be non-empty and inside the surface. For 640 x 480, {0, 0, 640, 480}
    // passes and a right edge of 641 fails.
    if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top ||
        static_cast<UINT>(r.right) > m_Width || static_cast<UINT>(r.bottom) > m_Height)
        return D3DERR_INVALIDCALL;
    if (m_Kind == Kind::BackBuffer)
    {
        m_Bytes.resize(static_cast<std::size_t>(m_Pitch) * m_Height);
        // Read back on every lock, so the bytes reflect the back buffer as it stands now.
        m_Device.ReadBackBuffer(m_Bytes.data(), m_Pitch);
    }
    const UINT bpp = m_Format->blockBytes != 0 ? 0 : m_Format->bytesPerPixel;
    std::size_t offset = static_cast<std::size_t>(r.top) * m_Pitch + static_cast<std::size_t>(r.left) * bpp;
    // Block formats address 4 x 4 blocks. With top 8, left 12 and 8-byte blocks, the offset is 2
    // pitches plus 3 x 8 bytes. Uncompressed with top 2, left 3 and 4 bytes per pixel, it is 2
    // pitches plus 12 bytes.
    if (m_Format->blockBytes != 0)
        offset = static_cast<std::size_t>(r.top / 4) * m_Pitch +
                 static_cast<std::size_t>(r.left / 4) * m_Format->blockBytes;
    pLockedRect->Pitch = static_cast<INT>(m_Pitch);
    pLockedRect->pBits = m_Bytes.data() + offset;
    m_Locked = true;
    m_LockedRect = r;
    // Only writable locks of plain surfaces extend the written area. Changes to back-buffer bytes
    // go nowhere.
    m_LockWrites = m_Kind == Kind::Plain && (Flags & D3DLOCK_READONLY) == 0;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (m_Kind == Kind::TextureLevel)
        return m_Texture->UnlockRect(m_Level);
    if (!m_Locked)
        return D3DERR_INVALIDCALL;
    m_Locked = false;
    if (m_LockWrites)
    {
        const RECT& r = m_LockedRect;
        // An empty rectangle (left >= right) means nothing is written yet. Otherwise the bounding
        // box grows: {0, 0, 10, 10} and {20, 5, 30, 15} give {0, 0, 30, 15}.
        if (m_Written.left >= m_Written.right)
            m_Written = r;
        else
            m_Written = RECT{std::min(m_Written.left, r.left), std::min(m_Written.top, r.top),
                             std::max(m_Written.right, r.right), std::max(m_Written.bottom, r.bottom)};
    }
    return D3D_OK;
}

void Surface::MarkWritten()
{
    m_Written = RECT{0, 0, static_cast<LONG>(m_Width), static_cast<LONG>(m_Height)};
}

// Returns 0 for any surface that is not a plain default-pool A8R8G8B8 or X8R8G8B8 surface. The
// first call creates a single-level texture and marks the whole surface written, so it is filled
// in full.
GLuint Surface::CopySource()
{
    const bool opaque = m_Format->format == D3DFMT_X8R8G8B8;
    if (m_Kind != Kind::Plain || m_Pool != D3DPOOL_DEFAULT ||
        (m_Format->format != D3DFMT_A8R8G8B8 && !opaque))
        return 0;
    if (m_Name == 0)
    {
        gl.GenTextures(1, &m_Name);
        if (m_Name == 0)
            return 0;
        m_Device.BindTextureForUpload(m_Name);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(m_Width), static_cast<GLsizei>(m_Height), 0,
                      GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        MarkWritten();
    }
    if (m_Written.left >= m_Written.right)
        return m_Name;
    // Only the written part goes up, turned: GL's first row is the bottom
    // one, and a copy from a texture stored upside down would be a flipped
    // blit, which the rasteriser draws pixel by pixel instead of copying.
    const RECT w = m_Written;
    const auto width = static_cast<std::size_t>(w.right - w.left);
    const auto rows = static_cast<std::size_t>(w.bottom - w.top);
    // The output is sized for the whole surface, but only rows x width pixels are used, packed
    // tightly. Rows of width x 4 bytes also meet GL's 4-byte unpack alignment.
    m_Flipped.resize(static_cast<std::size_t>(m_Width) * m_Height);
    for (std::size_t i = 0; i < rows; ++i)
    {
        // Output row i comes from source row bottom - 1 - i. For written rows 2 to 4 (bottom 5), i
        // = 0 reads row 4.
        const auto* from = reinterpret_cast<const DWORD*>(
                               m_Bytes.data() + (static_cast<std::size_t>(w.bottom) - 1 - i) * m_Pitch) +
                           w.left;
        DWORD* to = m_Flipped.data() + i * width;
        for (std::size_t x = 0; x < width; ++x)
            to[x] = opaque ? from[x] | 0xFF000000u : from[x];
    }
    m_Device.BindTextureForUpload(m_Name);
    // GL's y is counted from the bottom. For height 480 and bottom 5, the rows land at 475 to 477,
    // and source row 2 ends up at 477, which is 480 - 1 - 2.
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, w.left, static_cast<GLint>(m_Height) - w.bottom, static_cast<GLsizei>(width),
                     static_cast<GLsizei>(rows), GL_BGRA, GL_UNSIGNED_BYTE, m_Flipped.data());
    // Nothing is pending after the upload, so the next call returns the texture unchanged until a
    // lock writes again.
    m_Written = RECT{0, 0, 0, 0};
    return m_Name;
}

// The swap chain methods forward to the device's own calls for swap chain 0.
HRESULT SwapChain::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                           const RGNDATA* pDirtyRegion, DWORD)
{
    return m_Device.Present(pSourceRect, pDestRect, hDestWindowOverride, pDirtyRegion);
}

HRESULT SwapChain::GetBackBuffer(UINT iBackBuffer, D3DBACKBUFFER_TYPE Type, IDirect3DSurface9** ppBackBuffer)
{
    return m_Device.GetBackBuffer(0, iBackBuffer, Type, ppBackBuffer);
}

HRESULT SwapChain::GetDisplayMode(D3DDISPLAYMODE* pMode)
{
    return m_Device.GetDisplayMode(0, pMode);
}

HRESULT SwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* pPresentationParameters)
{
    if (pPresentationParameters == nullptr)
        return D3DERR_INVALIDCALL;
    *pPresentationParameters = m_Device.PresentParameters();
    return D3D_OK;
}

} // namespace d3d9

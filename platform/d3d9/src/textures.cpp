/*
 * Mirrors each 2D texture between per-level byte buffers and one GL texture. The constructor sizes
 * the buffers, and Create makes the GL name and uploads every level; until Create runs, m_Name is
 * 0. LockRect hands out pointers into a level's buffer and widens that level's dirty rectangle.
 * UnlockRect and AddDirtyRect send that rectangle through UploadDirty, which either sends the
 * rectangle alone or has UploadLevel send the whole level. The per-level stored flag decides
 * whether an upload makes new GL storage or only replaces texels in it.
 */
#include "textures.h"

#include "device.h"
#include "gltable.h"
#include "surfaces.h"

#include <algorithm>

namespace d3d9
{

Texture::Texture(Device& device, UINT width, UINT height, UINT levels, DWORD usage, const FormatInfo& format,
                 D3DPOOL pool)
    : Resource(device), m_Usage(usage), m_Format(format), m_Pool(pool)
{
    for (UINT level = 0; level < levels; ++level)
    {
        MipLevel l;
        l.width = MipSize(width, level);
        l.height = MipSize(height, level);
        l.pitch = RowPitch(format, l.width);
        l.bytes.resize(LevelBytes(format, l.width, l.height));
        m_Levels.push_back(std::move(l));
    }
    // Default-pool textures are counted with the device here and uncounted in the destructor, so
    // the two tests of m_Pool must stay paired.
    if (pool == D3DPOOL_DEFAULT)
        m_Device.CountDefaultPool(+1);
}

Texture::~Texture()
{
    m_Device.Forget(this);
    // m_Name is still 0 when Create never ran or GenTextures gave no name, and then there is
    // nothing to delete.
    if (m_Name != 0)
        gl.DeleteTextures(1, &m_Name);
    if (m_Pool == D3DPOOL_DEFAULT)
        m_Device.CountDefaultPool(-1);
}

bool Texture::Create()
{
    gl.GenTextures(1, &m_Name);
    if (m_Name == 0)
        return false;
    m_Device.BindTextureForUpload(m_Name);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Limits GL to the levels that exist, so a texture with fewer levels than a full chain is
    // still complete; for example, 3 levels give a max level of 2.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_Levels.size()) - 1);
    gl.TexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, m_Format.swizzle);
    for (UINT level = 0; level < m_Levels.size(); ++level)
    {
        // Clearing stored makes UploadLevel specify each level anew with TexImage2D, so GL
        // allocates storage for all of them.
        m_Levels[level].stored = false;
        UploadLevel(level);
    }
    // Any GL error raised by the calls above, out of memory included, makes creation fail.
    return gl.GetError() == GL_NO_ERROR;
}

void Texture::UploadLevel(UINT level)
{
    const MipLevel& l = m_Levels[level];
    const auto w = static_cast<GLsizei>(l.width), h = static_cast<GLsizei>(l.height);
    m_Device.BindTextureForUpload(m_Name);
    // Compressed levels never set stored, so each later upload of one specifies it again in full.
    if (m_Format.blockBytes != 0)
    {
        if (gl.s3tc)
        {
            gl.CompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), m_Format.internalFormat, w, h,
                                    0, static_cast<GLsizei>(l.bytes.size()), l.bytes.data());
            return;
        }
        // Without S3TC support the blocks are expanded to one A8R8G8B8 DWORD per texel, which
        // GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV reads directly. The rows need no padding
        // because each texel is already 4 bytes.
        std::vector<DWORD> pixels(static_cast<std::size_t>(l.width) * l.height);
        DecompressBlocks(m_Format.format, l.bytes.data(), l.width, l.height, pixels.data());
        gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, w, h, 0, GL_BGRA,
                      GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        return;
    }
    // Rows are padded to 4 bytes, which is GL's default unpack alignment.
    // A level GL already holds takes its texels in place: specifying it anew
    // each time would have the driver find and clear new storage for every
    // update (a picture redrawn each frame, say).
    if (l.stored)
    {
        gl.TexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, m_Format.uploadFormat,
                         m_Format.uploadType, l.bytes.data());
        return;
    }
    gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(m_Format.internalFormat), w, h,
                  0, m_Format.uploadFormat, m_Format.uploadType, l.bytes.data());
    m_Levels[level].stored = true;
}

DWORD Texture::SetLOD(DWORD LODNew)
{
    const DWORD old = m_Lod;
    // Only managed textures take a new LOD; other pools leave m_Lod and GL as they are. The value
    // is clamped to the last level (5 levels and LODNew 9 give 4), and GL then samples from that
    // level.
    if (m_Pool == D3DPOOL_MANAGED)
    {
        m_Lod = std::min<DWORD>(LODNew, static_cast<DWORD>(m_Levels.size()) - 1);
        m_Device.BindTextureForUpload(m_Name);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(m_Lod));
    }
    return old;
}

HRESULT Texture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc)
{
    if (pDesc == nullptr || Level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    *pDesc =
        D3DSURFACE_DESC{m_Format.format,       D3DRTYPE_SURFACE,      m_Usage, m_Pool, D3DMULTISAMPLE_NONE, 0,
                        m_Levels[Level].width, m_Levels[Level].height};
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel)
{
    if (ppSurfaceLevel == nullptr || Level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    *ppSurfaceLevel = new Surface(m_Device, *this, Level);
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags)
{
    if (pLockedRect == nullptr || Level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    MipLevel& l = m_Levels[Level];
    // A level takes one lock at a time; locking it again fails until UnlockRect.
    if (l.locks != 0)
        return D3DERR_INVALIDCALL;
    UINT left = 0, top = 0;
    if (pRect != nullptr)
    {
        // The rectangle must be non-empty and lie inside the level.
        if (pRect->left < 0 || pRect->top < 0 || pRect->right <= pRect->left || pRect->bottom <= pRect->top ||
            static_cast<UINT>(pRect->right) > l.width || static_cast<UINT>(pRect->bottom) > l.height)
            return D3DERR_INVALIDCALL;
        left = static_cast<UINT>(pRect->left);
        top = static_cast<UINT>(pRect->top);
        // Compressed levels lock whole blocks.
        if (m_Format.blockBytes != 0 && (left % 4 != 0 || top % 4 != 0))
            return D3DERR_INVALIDCALL;
    }
    std::size_t offset = 0;
    // For compressed levels the pitch is the bytes of one row of 4x4 blocks. For example, a block
    // size of 8 and a rectangle at (8, 4) give 1 * pitch + 2 * 8. For other formats, (8, 2) with
    // pitch 256 and 4-byte texels give 2 * 256 + 8 * 4 = 544.
    if (m_Format.blockBytes != 0)
        offset = static_cast<std::size_t>(top / 4) * l.pitch +
                 static_cast<std::size_t>(left / 4) * m_Format.blockBytes;
    else
        offset =
            static_cast<std::size_t>(top) * l.pitch + static_cast<std::size_t>(left) * m_Format.bytesPerPixel;
    pLockedRect->Pitch = static_cast<INT>(l.pitch);
    pLockedRect->pBits = l.bytes.data() + offset;
    l.locks = 1;
    // A read-only lock leaves GL's copy as it is; so does one whose writer
    // names the changed part itself with AddDirtyRect.
    if (!(Flags & (D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE)))
    {
        if (pRect == nullptr)
            MarkDirty(Level, 0, 0, l.width, l.height);
        else
            MarkDirty(Level, left, top, static_cast<UINT>(pRect->right), static_cast<UINT>(pRect->bottom));
    }
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT Level)
{
    if (Level >= m_Levels.size() || m_Levels[Level].locks == 0)
        return D3DERR_INVALIDCALL;
    m_Levels[Level].locks = 0;
    // Sends whatever the lock or AddDirtyRect marked, and nothing after a read-only lock with no
    // dirty rectangle added.
    UploadDirty(Level);
    return D3D_OK;
}

HRESULT Texture::AddDirtyRect(const RECT* pDirtyRect)
{
    // The rectangle is in the top level's texels; smaller levels take the
    // texels it covers, rounded outwards.
    const MipLevel& top = m_Levels[0];
    if (pDirtyRect != nullptr &&
        (pDirtyRect->left < 0 || pDirtyRect->top < 0 || pDirtyRect->right <= pDirtyRect->left ||
         pDirtyRect->bottom <= pDirtyRect->top || static_cast<UINT>(pDirtyRect->right) > top.width ||
         static_cast<UINT>(pDirtyRect->bottom) > top.height))
        return D3DERR_INVALIDCALL;
    // With a null rectangle, every level is marked whole.
    for (UINT level = 0; level < m_Levels.size(); ++level)
    {
        const MipLevel& l = m_Levels[level];
        if (pDirtyRect == nullptr)
            MarkDirty(level, 0, 0, l.width, l.height);
        else
        {
            // For example, at level 2 the rectangle [5,10) x [3,7) becomes [1,3) x [0,2), since
            // right is (10+3)>>2 = 3 and bottom is (7+3)>>2 = 2; both are capped at the level's
            // size.
            const UINT round = (1u << level) - 1;
            MarkDirty(level, static_cast<UINT>(pDirtyRect->left) >> level,
                      static_cast<UINT>(pDirtyRect->top) >> level,
                      std::min((static_cast<UINT>(pDirtyRect->right) + round) >> level, l.width),
                      std::min((static_cast<UINT>(pDirtyRect->bottom) + round) >> level, l.height));
        }
        // A locked level goes up when it is unlocked.
        if (l.locks == 0)
            UploadDirty(level);
    }
    return D3D_OK;
}

void Texture::MarkDirty(UINT level, UINT left, UINT top, UINT right, UINT bottom)
{
    MipLevel& l = m_Levels[level];
    // An empty rectangle is replaced outright; otherwise the two are merged into their bounding
    // box. For example, [0,4) x [0,4) plus [10,12) x [2,3) becomes [0,12) x [0,4), which also
    // covers clean texels in between.
    if (l.dirtyLeft >= l.dirtyRight)
    {
        l.dirtyLeft = left, l.dirtyTop = top, l.dirtyRight = right, l.dirtyBottom = bottom;
        return;
    }
    l.dirtyLeft = std::min(l.dirtyLeft, left);
    l.dirtyTop = std::min(l.dirtyTop, top);
    l.dirtyRight = std::max(l.dirtyRight, right);
    l.dirtyBottom = std::max(l.dirtyBottom, bottom);
}

void Texture::UploadDirty(UINT level)
{
    MipLevel& l = m_Levels[level];
    if (l.dirtyLeft >= l.dirtyRight)
        return;
    const bool whole = l.dirtyLeft == 0 && l.dirtyTop == 0 && l.dirtyRight == l.width && l.dirtyBottom == l.height;
    // Compressed levels (and levels GL holds no storage for) go up whole.
    if (whole || m_Format.blockBytes != 0 || !l.stored)
        UploadLevel(level);
    else
    {
        // GL steps from row to row by the level's width padded to the
        // 4-byte unpack alignment: the level's own pitch.
        m_Device.BindTextureForUpload(m_Name);
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(l.width));
        gl.TexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(l.dirtyLeft),
                         static_cast<GLint>(l.dirtyTop), static_cast<GLsizei>(l.dirtyRight - l.dirtyLeft),
                         static_cast<GLsizei>(l.dirtyBottom - l.dirtyTop), m_Format.uploadFormat,
                         m_Format.uploadType,
                         l.bytes.data() + static_cast<std::size_t>(l.dirtyTop) * l.pitch +
                             static_cast<std::size_t>(l.dirtyLeft) * m_Format.bytesPerPixel);
        // Resetting the row length lets later whole-level uploads read rows by width again.
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    // Marks the level clean, so a later unlock with nothing new marked sends nothing.
    l.dirtyLeft = l.dirtyTop = l.dirtyRight = l.dirtyBottom = 0;
}

} // namespace d3d9

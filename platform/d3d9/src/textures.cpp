#include "textures.h"

#include "device.h"
#include "gltable.h"
#include "surfaces.h"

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
    if (pool == D3DPOOL_DEFAULT)
        m_Device.CountDefaultPool(+1);
}

Texture::~Texture()
{
    m_Device.Forget(this);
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
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_Levels.size()) - 1);
    gl.TexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, m_Format.swizzle);
    for (UINT level = 0; level < m_Levels.size(); ++level)
    {
        m_Levels[level].stored = false;
        UploadLevel(level);
    }
    return gl.GetError() == GL_NO_ERROR;
}

void Texture::UploadLevel(UINT level)
{
    const MipLevel& l = m_Levels[level];
    const auto w = static_cast<GLsizei>(l.width), h = static_cast<GLsizei>(l.height);
    m_Device.BindTextureForUpload(m_Name);
    if (m_Format.blockBytes != 0)
    {
        if (gl.s3tc)
        {
            gl.CompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), m_Format.internalFormat, w, h,
                                    0, static_cast<GLsizei>(l.bytes.size()), l.bytes.data());
            return;
        }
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
    if (l.locks != 0)
        return D3DERR_INVALIDCALL;
    UINT left = 0, top = 0;
    if (pRect != nullptr)
    {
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
    if (m_Format.blockBytes != 0)
        offset = static_cast<std::size_t>(top / 4) * l.pitch +
                 static_cast<std::size_t>(left / 4) * m_Format.blockBytes;
    else
        offset =
            static_cast<std::size_t>(top) * l.pitch + static_cast<std::size_t>(left) * m_Format.bytesPerPixel;
    pLockedRect->Pitch = static_cast<INT>(l.pitch);
    pLockedRect->pBits = l.bytes.data() + offset;
    l.locks = 1;
    l.written = !(Flags & D3DLOCK_READONLY);
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT Level)
{
    if (Level >= m_Levels.size() || m_Levels[Level].locks == 0)
        return D3DERR_INVALIDCALL;
    MipLevel& l = m_Levels[Level];
    l.locks = 0;
    if (l.written)
        UploadLevel(Level);
    l.written = false;
    return D3D_OK;
}

} // namespace d3d9

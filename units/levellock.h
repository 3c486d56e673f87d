// LevelLock: level 0 of a texture, locked for as long as the object lives.
// Rows are Pitch bytes apart, which may be more than width texels. A lock
// taken read-only leaves the device's copy alone on unlock; any other lock
// makes the device take the level anew.
#pragma once

#include <cstddef>

#include "d3d9/d3d9.h"

class LevelLock
{
public:
    explicit LevelLock(IDirect3DTexture9* texture, DWORD flags = 0) : m_texture(texture)
    {
        if (texture != nullptr && SUCCEEDED(texture->GetLevelDesc(0, &m_desc)) &&
            SUCCEEDED(texture->LockRect(0, &m_rect, nullptr, flags)))
            m_locked = true;
    }
    ~LevelLock()
    {
        if (m_locked)
            m_texture->UnlockRect(0);
    }
    LevelLock(const LevelLock&) = delete;
    LevelLock& operator=(const LevelLock&) = delete;

    bool Locked() const { return m_locked; }
    const D3DSURFACE_DESC& Desc() const { return m_desc; }
    BYTE* Row(UINT y) const { return static_cast<BYTE*>(m_rect.pBits) + static_cast<std::size_t>(y) * m_rect.Pitch; }

private:
    IDirect3DTexture9* m_texture;
    D3DSURFACE_DESC m_desc{};
    D3DLOCKED_RECT m_rect{};
    bool m_locked = false;
};

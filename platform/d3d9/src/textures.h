// 2D textures. Every level keeps its pixels in memory in the layout LockRect
// exposes (rows padded to 4 bytes); unlocking a level uploads the part of it
// written since the last upload: the rectangle locked for writing, plus any
// marked with AddDirtyRect. A picture that changes a column a frame then
// sends a column, not the whole level, each frame.
#pragma once

#include "devicechild.h"
#include "formats.h"

#include <GL/glcorearb.h>

#include <vector>

namespace d3d9
{

class Texture final : public Resource<IDirect3DTexture9, D3DRTYPE_TEXTURE>
{
public:
    Texture(Device& device, UINT width, UINT height, UINT levels, DWORD usage, const FormatInfo& format,
            D3DPOOL pool);
    ~Texture() override;

    // False when GL storage could not be made.
    bool Create();

    DWORD SetLOD(DWORD LODNew) override;
    DWORD GetLOD() override { return m_Lod; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_Levels.size()); }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;
    HRESULT AddDirtyRect(const RECT* pDirtyRect) override;

    GLuint Name() const { return m_Name; }
    const FormatInfo& Format() const { return m_Format; }
    UINT Width(UINT level) const { return m_Levels[level].width; }
    UINT Height(UINT level) const { return m_Levels[level].height; }

protected:
    bool Answers(REFIID riid) const override
    {
        return riid == IID_IDirect3DTexture9 || riid == IID_IDirect3DBaseTexture9 ||
               riid == IID_IDirect3DResource9;
    }

private:
    struct MipLevel
    {
        UINT width;
        UINT height;
        UINT pitch;
        std::vector<unsigned char> bytes;
        unsigned locks = 0;
        // Texels [left, right) x [top, bottom) differ from GL's copy
        // (empty when left >= right).
        UINT dirtyLeft = 0, dirtyTop = 0, dirtyRight = 0, dirtyBottom = 0;
        // GL holds storage for the level: later uploads only replace texels.
        bool stored = false;
    };
    void UploadLevel(UINT level);
    // Sends the level's dirty texels and marks it clean.
    void UploadDirty(UINT level);
    void MarkDirty(UINT level, UINT left, UINT top, UINT right, UINT bottom);

    std::vector<MipLevel> m_Levels;
    DWORD m_Usage;
    const FormatInfo& m_Format;
    D3DPOOL m_Pool;
    GLuint m_Name = 0;
    DWORD m_Lod = 0;
};

} // namespace d3d9

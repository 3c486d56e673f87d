// Surfaces (a texture level, the back buffer, or an offscreen plain surface)
// and the swap chain.
//
// Locking the back buffer reads it back from GL (rows top-down, as
// Direct3D lays them out); writes to such a lock are ignored. A texture-level
// surface holds a reference to its texture. A plain surface keeps its pixels
// in memory; one in the default pool, the source StretchRect copies from,
// also keeps a GL copy of them, made on the first copy and brought up to
// date at each later one with the rows written since.
#pragma once

#include "devicechild.h"
#include "formats.h"

#include <vector>

namespace d3d9
{

class Texture;

class Surface final : public Resource<IDirect3DSurface9, D3DRTYPE_SURFACE>
{
public:
    enum class Kind
    {
        TextureLevel,
        BackBuffer,
        Plain
    };
    Surface(Device& device, Texture& texture, UINT level);
    // The back buffer of the device.
    explicit Surface(Device& device);
    Surface(Device& device, UINT width, UINT height, const FormatInfo& format, D3DPOOL pool);
    ~Surface() override;

    HRESULT GetContainer(REFIID riid, void** ppContainer) override;
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect() override;

    Kind SurfaceKind() const { return m_Kind; }
    // Plain surfaces: their pixel memory (GetRenderTargetData fills it).
    unsigned char* Bytes() { return m_Bytes.data(); }
    UINT Pitch() const { return m_Pitch; }
    UINT Width() const { return m_Width; }
    UINT Height() const { return m_Height; }
    D3DPOOL Pool() const { return m_Pool; }
    bool IsLocked() const { return m_Locked; }
    // The whole of a plain surface's memory was written behind its locks.
    void MarkWritten();
    // A default-pool 32-bit plain surface's GL texture, holding its pixels
    // bottom row first as GL counts rows; 0 for another surface.
    GLuint CopySource();

protected:
    bool Answers(REFIID riid) const override
    {
        return riid == IID_IDirect3DSurface9 || riid == IID_IDirect3DResource9;
    }

private:
    Kind m_Kind;
    Texture* m_Texture = nullptr;
    UINT m_Level = 0;
    UINT m_Width = 0;
    UINT m_Height = 0;
    const FormatInfo* m_Format = nullptr;
    D3DPOOL m_Pool = D3DPOOL_DEFAULT;
    std::vector<unsigned char> m_Bytes;
    UINT m_Pitch = 0;
    bool m_Locked = false;
    // The rectangle the last lock handed out, and the part written since the
    // GL copy was last brought up to date (empty when none).
    RECT m_LockedRect{0, 0, 0, 0};
    bool m_LockWrites = false;
    RECT m_Written{0, 0, 0, 0};
    GLuint m_Name = 0;
    // The written part turned bottom row first, for the GL copy.
    std::vector<DWORD> m_Flipped;
};

class SwapChain final : public DeviceChild<IDirect3DSwapChain9>
{
public:
    using DeviceChild::DeviceChild;

    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const RGNDATA* pDirtyRegion, DWORD dwFlags) override;
    HRESULT GetBackBuffer(UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                          IDirect3DSurface9** ppBackBuffer) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* pMode) override;
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* pPresentationParameters) override;

protected:
    bool Answers(REFIID riid) const override { return riid == IID_IDirect3DSwapChain9; }
};

} // namespace d3d9

// CZetTexturePool: the graphics library's texture manager, over the shared
// texture table (misc/draw2d). Id 0 is a real slot, but GetEntry never yields
// it: whatever texture lands on id 0 is never bound by the sprite batch or
// the terrain.
//
// Ownership: one pool per process, created on first use by
// GetTexturePoolInstance() and destroyed when the library is unloaded. The
// pool owns its table and so every texture in it. Callers hold ids;
// pointers from GetEntry stay valid until that id is released. The device
// is the graphics device's, handed in by SetDevice while it exists; the pool
// holds no reference to it.
#pragma once

#include "d3d9/d3d9.h"
#include "d3dx/d3dx9.h"
#include "gfx/include/zettexturemanager.h"
#include "misc/draw2d/texturetable.h"
#include "win32/types.h"

class CZetTexturePool : public IZetTextureManager
{
public:
    CZetTexturePool();
    ~CZetTexturePool() override;
    CZetTexturePool(const CZetTexturePool&) = delete;
    CZetTexturePool& operator=(const CZetTexturePool&) = delete;

    int LoadTexture(const char* name, const D3DXCOLOR* key, float scale, IDirect3DTexture9* texture,
                    BYTE flag, const char* name2, float width, float height, BYTE keepSize) override;
    void ReleaseTexture(int id) override;
    void ReleaseAllTextures() override;
    void GetTextureSize(int id, int* width, int* height) override;
    int CreateTextureFromPixels(const DWORD* pixels, int width, int height) override;
    int CreateLuminanceTexture(const BYTE* pixels, int width, int height) override;
    HRESULT UpdateTexturePixels(const DWORD* pixels, int id) override;
    HRESULT UpdateTexturePixelsIn(const DWORD* pixels, int id, const RECT& area) override;
    void ReadImagePixels(DWORD* buffer, int id, int* width, int* height) override;
    HRESULT ReplaceColor(int id, float keyRed, float keyGreen, float keyBlue, float keyAlpha, float newRed,
                         float newGreen, float newBlue, float newAlpha) override;

    // The device textures are made on; null (no device yet, or gone) makes
    // every load and creation fail.
    void SetDevice(IDirect3DDevice9* device) { m_device = device; }

    // The entry of id; null for id 0, negative ids, ids past the table and
    // released ids.
    ZetTextureEntry* GetEntry(int id);
    // Loads the files again under the same id (the slot it frees is the
    // lowest empty one, unless a lower one was free already). -1 for id -1.
    int ReloadTexture(int id, const wchar_t* name, float scale, IDirect3DTexture9* texture, BYTE flag,
                      const wchar_t* name2, float width, float height);

    // Size of the table, empty slots included.
    int GetTableSize() const { return m_table.GetSize(); }

private:
    HRESULT LoadRecordFromFile(ZetTextureRecord& record);
    int CreateFromBlock(D3DFORMAT format, const BYTE* pixels, int width, int height, int bytesPerPixel);

    CZetTextureTable m_table;
    IDirect3DDevice9* m_device = nullptr;
    BYTE m_keepSize = 1;
};

// The process-wide texture manager, created on first use.
CZetTexturePool* GetTexturePoolInstance();

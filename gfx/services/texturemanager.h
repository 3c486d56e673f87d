// CZetTexturePool: the graphics library's texture manager.
//
// Textures are kept in a table of entries indexed by texture id. A released
// id leaves an empty slot that the next new texture takes (lowest first), so
// the ids of other textures never change. Id 0 is a real slot, but GetEntry
// never yields it: whatever texture lands on id 0 is never bound by the
// sprite batch or the terrain.
//
// Ownership: one pool per process, created on first use by
// GetTexturePoolInstance() and destroyed when the library is unloaded. The
// pool owns its entries, each entry its records and each record one
// reference to its texture. Callers hold ids; pointers from GetEntry stay
// valid until that id is released.
#pragma once

#include <memory>

#include "d3d9/d3d9.h"
#include "d3dx/d3dx9.h"
#include "gfx/include/zettexturemanager.h"
#include "misc/memorymanager.h"
#include "win32/types.h"

// One texture and what it was made from.
struct ZetTextureRecord
{
    ZetTextureRecord() = default;
    ~ZetTextureRecord();
    ZetTextureRecord(const ZetTextureRecord&) = delete;
    ZetTextureRecord& operator=(const ZetTextureRecord&) = delete;

    static constexpr int kNameLength = 512;
    // The file name, or "WIDTHxHEIGHT" for textures made from pixels.
    wchar_t name[kNameLength] = {};
    IDirect3DTexture9* texture = nullptr;
    // The source image as the loader reported it; only width and height for
    // adopted textures and textures made from pixels.
    D3DXIMAGE_INFO info{};
    D3DCOLOR colorKey = 0;
};

// What one id stands for: record 0 is the main texture, record 1 the
// optional second texture of the same load, the others stay empty.
struct ZetTextureEntry
{
    static constexpr int kRecordCount = 8;
    BYTE flag = 0;
    std::unique_ptr<ZetTextureRecord> records[kRecordCount];
};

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
    void ReadImagePixels(DWORD* buffer, int id, int* width, int* height) override;
    HRESULT ReplaceColor(int id, float keyRed, float keyGreen, float keyBlue, float keyAlpha, float newRed,
                         float newGreen, float newBlue, float newAlpha) override;

    // The entry of id; null for id 0, negative ids, ids past the table and
    // released ids.
    ZetTextureEntry* GetEntry(int id);
    // Loads the files again under the same id (the slot it frees is the
    // lowest empty one, unless a lower one was free already). -1 for id -1.
    int ReloadTexture(int id, const wchar_t* name, float scale, IDirect3DTexture9* texture, BYTE flag,
                      const wchar_t* name2, float width, float height);

    // Size of the table, empty slots included.
    int GetTableSize() const { return m_Table.GetSize(); }

private:
    // The entry in slot id whatever the id (0 included); null when empty.
    ZetTextureEntry* SlotEntry(int id) const;
    HRESULT LoadRecordFromFile(ZetTextureRecord& record);
    int CreateFromBlock(D3DFORMAT format, const BYTE* pixels, int width, int height, int bytesPerPixel);

    CGrowableArray<ZetTextureEntry*> m_Table;
    BYTE m_bKeepSize = 1;
};

// The process-wide texture manager, created on first use.
CZetTexturePool* GetTexturePoolInstance();

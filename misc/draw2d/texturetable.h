// CZetTextureTable: the table behind a texture pool. Textures are entries
// indexed by texture id; a released id leaves an empty slot that the next
// new entry takes (lowest first), so the ids of other textures never change.
//
// The table knows no device and no log: the pool that owns it hands in the
// device for every call that makes a texture, and decides what to report. So
// each library that draws 2D (the graphics library, the unit library) links
// this code and keeps its own tables.
//
// Ownership: the table owns its entries, each entry its records and each
// record one reference to its texture. Pointers from SlotEntry stay valid
// until that id is released.
#pragma once

#include <functional>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "d3d9/d3d9.h"
#include "d3dx/d3dx9.h"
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
    // The file name, or the name the pool gave a texture made from pixels.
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

class CZetTextureTable
{
public:
    CZetTextureTable() = default;
    ~CZetTextureTable();
    CZetTextureTable(const CZetTextureTable&) = delete;
    CZetTextureTable& operator=(const CZetTextureTable&) = delete;

    // The entry in slot id whatever the id (0 included); null when the slot
    // is empty or outside the table.
    ZetTextureEntry* SlotEntry(int id) const;
    // The id whose main record has this name (case-sensitive), or -1.
    int Find(const wchar_t* name) const;
    // Puts entry into the lowest empty slot, or a new one at the end, and
    // takes it over; the new id. -1 when the table cannot grow: entry then
    // stays the caller's.
    int Insert(std::unique_ptr<ZetTextureEntry>& entry);
    // What a pool's texture load adds: a texture made elsewhere (adopted, with
    // the size its maker gave) or one loaded from name, plus the optional
    // second texture loaded from name2. The new entry's id, or -1 when a load
    // fails (nothing is kept) or the table cannot grow; an adopted texture
    // then stays the caller's. The pool looks for an existing entry of the
    // same name first: the table does not.
    struct SNewTexture
    {
        const wchar_t* name = nullptr;
        const wchar_t* name2 = nullptr;
        D3DCOLOR colorKey = 0;
        BYTE flag = 0;
        IDirect3DTexture9* adopted = nullptr;
        float adoptedWidth = 0.0f;
        float adoptedHeight = 0.0f;
    };
    using RecordLoader = std::function<HRESULT(ZetTextureRecord&)>;
    int Add(const SNewTexture& texture, const RecordLoader& load);
    // Empties the slot and frees its entry; ids of other slots stay.
    void Release(int id);
    // Frees every entry and the table itself.
    void ReleaseAll();
    // The size of id's main image, (0, 0) for an empty slot.
    void GetTextureSize(int id, int* width, int* height) const;
    // Size of the table, empty slots included.
    int GetSize() const { return m_entries.GetSize(); }

    // Loads record.name into record.texture (one level, managed, no filter,
    // the record's colour key) and fills record.info; size is the width and
    // height asked of the loader (D3DX_DEFAULT or D3DX_DEFAULT_NONPOW2). The
    // loader's result; on failure the record keeps no texture.
    static HRESULT LoadRecord(IDirect3DDevice9* device, ZetTextureRecord& record, UINT size,
                              D3DFORMAT format);
    // A managed one-level texture of width x height filled from packed rows
    // of bytesPerPixel bytes each; null without a device or pixels, for an
    // empty size, or when the texture cannot be made or filled.
    static IDirect3DTexture9* CreateFilledTexture(IDirect3DDevice9* device, D3DFORMAT format,
                                                  const BYTE* pixels, int width, int height,
                                                  int bytesPerPixel);

    // Overwrites id's main texture with packed ARGB rows of its reported
    // width, never past the texture's level; with an area, only the texels
    // inside it (which must lie within the reported size). 0, 2 for missing
    // pixels, a bad area, an empty slot or a texture that is not 32-bit, or
    // the error of the lock or unlock.
    HRESULT WritePixels(int id, const DWORD* pixels, const RECT* area = nullptr) const;
    // Every pixel of id's main texture that equals the key colour exactly
    // becomes the new colour. The result of the unlock, or the failure
    // before it (D3DERR_INVALIDCALL for an empty slot or a texture that is
    // not 32-bit).
    HRESULT ReplaceColor(int id, float keyRed, float keyGreen, float keyBlue, float keyAlpha, float newRed,
                         float newGreen, float newBlue, float newAlpha) const;

    // Checks the name index and the free-slot list against the slots; for
    // tests and debug builds.
    bool Validate() const;

private:
    void Index(int id);
    void Unindex(int id);

    CGrowableArray<ZetTextureEntry*> m_entries;
    // Loading N textures must cost N steps, not N squared: names are found
    // by hash (ids per name, lowest first, as a scan of the slots would find
    // them) and empty slots are kept lowest first instead of searched for.
    // Names are fixed once an entry is in the table.
    std::unordered_map<std::wstring, std::set<int>> m_byName;
    std::priority_queue<int, std::vector<int>, std::greater<int>> m_freeSlots;
};

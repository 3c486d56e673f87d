/*
 * A table of textures addressed by integer id. Each slot owns an entry with a main record and an
 * optional second record, and each record holds a texture reference. Add either adopts a caller's
 * texture or loads through the caller's loader, then Insert reuses a freed slot or appends one and
 * indexes the main name for Find. Release empties a slot and keeps its id for reuse, and Validate
 * checks that the slots, the name index and the free list agree. WritePixels and ReplaceColor edit
 * a locked 32-bit level 0 through EditMainLevel.
 */
#include "misc/draw2d/texturetable.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace
{
// Level 0 of a texture, locked for writing, with its size and format.
class LockedLevel
{
public:
    // Locks area of the level (all of it for null); Row(0) is the area's
    // first row, from its left edge.
    explicit LockedLevel(IDirect3DTexture9* texture, const RECT* area = nullptr) : m_texture(texture)
    {
        if (texture == nullptr)
            return;
        // The description is read first so that Is32Bit and the clamped sizes know the level's
        // real format and size. A failed read skips the lock.
        m_lockResult = texture->GetLevelDesc(0, &m_desc);
        if (SUCCEEDED(m_lockResult))
            m_lockResult = texture->LockRect(0, &m_rect, area, D3DLOCK_NOSYSLOCK);
    }
    ~LockedLevel() { Unlock(); }
    LockedLevel(const LockedLevel&) = delete;
    LockedLevel& operator=(const LockedLevel&) = delete;

    HRESULT LockResult() const { return m_texture == nullptr ? D3DERR_INVALIDCALL : m_lockResult; }
    bool Locked() const { return m_texture != nullptr && SUCCEEDED(m_lockResult) && !m_unlocked; }
    HRESULT Unlock()
    {
        // The unlock runs at most once. After an explicit Unlock, or when the lock never
        // succeeded, the destructor's call returns D3D_OK without touching the texture.
        if (!Locked())
            return D3D_OK;
        m_unlocked = true;
        return m_texture->UnlockRect(0);
    }
    BYTE* Row(UINT y) const
    {
        return static_cast<BYTE*>(m_rect.pBits) + static_cast<std::size_t>(y) * m_rect.Pitch;
    }
    const D3DSURFACE_DESC& Desc() const { return m_desc; }
    bool Is32Bit() const { return m_desc.Format == D3DFMT_A8R8G8B8 || m_desc.Format == D3DFMT_X8R8G8B8; }

private:
    IDirect3DTexture9* m_texture;
    D3DSURFACE_DESC m_desc{};
    D3DLOCKED_RECT m_rect{};
    HRESULT m_lockResult = D3DERR_INVALIDCALL;
    bool m_unlocked = false;
};

// Locks level 0 of the entry's main texture and lets edit change it, over
// the rows and columns that both the reported size and the level hold.
// refused for an empty slot or a level that is not 32-bit; the error of a
// failed lock; otherwise the result of the unlock.
template <class Edit>
HRESULT EditMainLevel(const ZetTextureEntry* entry, HRESULT refused, Edit edit, const RECT* area = nullptr)
{
    if (entry == nullptr || !entry->records[0])
        return refused;
    const ZetTextureRecord& record = *entry->records[0];
    LockedLevel level(record.texture, area);
    if (!level.Locked())
        return level.LockResult();
    if (!level.Is32Bit())
    {
        level.Unlock();
        return refused;
    }
    // The reported size comes from the loaded image or from the adopter, while the level's size
    // comes from the device, and the two may differ. Example: a reported width of 300 on a
    // 256-wide level edits 256 columns.
    edit(level, record, std::min(record.info.Width, level.Desc().Width),
         std::min(record.info.Height, level.Desc().Height));
    return level.Unlock();
}
} // namespace

ZetTextureRecord::~ZetTextureRecord()
{
    if (texture != nullptr)
        texture->Release();
}

CZetTextureTable::~CZetTextureTable()
{
    ReleaseAll();
}

ZetTextureEntry* CZetTextureTable::SlotEntry(int id) const
{
    return m_entries.GetAt(id); // null outside the table
}

int CZetTextureTable::Find(const wchar_t* name) const
{
    if (name == nullptr)
        return -1;
    const auto found = m_byName.find(name);
    // Several slots may share a name, and then the first id in that name's set is returned.
    return found == m_byName.end() ? -1 : *found->second.begin();
}

void CZetTextureTable::Index(int id)
{
    const ZetTextureEntry* entry = m_entries[id];
    if (entry != nullptr && entry->records[0])
        m_byName[entry->records[0]->name].insert(id);
}

void CZetTextureTable::Unindex(int id)
{
    const ZetTextureEntry* entry = m_entries[id];
    if (entry == nullptr || !entry->records[0])
        return;
    const auto found = m_byName.find(entry->records[0]->name);
    if (found == m_byName.end())
        return;
    found->second.erase(id);
    if (found->second.empty())
        m_byName.erase(found);
}

int CZetTextureTable::Insert(std::unique_ptr<ZetTextureEntry>& entry)
{
    int id = -1;
    if (!m_freeSlots.empty())
    {
        id = m_freeSlots.top();
        m_freeSlots.pop();
        m_entries[id] = entry.get();
    }
    else if (SUCCEEDED(m_entries.Add(entry.get())))
        id = m_entries.GetSize() - 1;
    else
        return -1;
    // Ownership passes only on success. On the -1 path the caller's pointer still owns the entry
    // and frees it.
    entry.release(); // the table owns it now
    Index(id);
    return id;
}

bool CZetTextureTable::Validate() const
{
    // Three checks: every named slot is listed under its name, the free list holds exactly as many
    // ids as there are null slots and each of them is null, and the index total equals the named
    // count, so no stale id remains.
    std::size_t named = 0;
    for (int id = 0; id < m_entries.GetSize(); ++id)
    {
        const ZetTextureEntry* entry = m_entries[id];
        if (entry == nullptr || !entry->records[0])
            continue;
        ++named;
        const auto found = m_byName.find(entry->records[0]->name);
        if (found == m_byName.end() || !found->second.contains(id))
            return false;
    }
    std::size_t indexed = 0;
    for (const auto& [name, ids] : m_byName)
        indexed += ids.size();
    auto free = m_freeSlots;
    std::size_t empty = 0;
    for (int id = 0; id < m_entries.GetSize(); ++id)
        empty += m_entries[id] == nullptr ? 1 : 0;
    if (free.size() != empty)
        return false;
    for (; !free.empty(); free.pop())
        if (free.top() < 0 || free.top() >= m_entries.GetSize() || m_entries[free.top()] != nullptr)
            return false;
    return indexed == named;
}

namespace
{
// The width and height of an adopted texture, as its maker gave them.
UINT SizeFromFloat(float value)
{
    // Non-positive values, NaN (where every comparison is false) and values from 1e9 up give 0
    // instead of an out-of-range conversion. Other values truncate, so 255.9 gives 255.
    return value > 0.0f && value < 1.0e9f ? static_cast<UINT>(value) : 0u;
}
} // namespace

int CZetTextureTable::Add(const SNewTexture& texture, const RecordLoader& load)
{
    if (texture.name == nullptr)
        return -1;
    auto entry = std::make_unique<ZetTextureEntry>();
    entry->flag = texture.flag;
    entry->records[0] = std::make_unique<ZetTextureRecord>();
    ZetTextureRecord& main = *entry->records[0];
    std::wcsncpy(main.name, texture.name, ZetTextureRecord::kNameLength - 1);
    main.colorKey = texture.colorKey;

    if (texture.adopted != nullptr)
    {
        // The caller's texture is taken over as it is, and the record releases it when the entry
        // goes. An adopted entry never gets a second record.
        main.texture = texture.adopted;
        main.info.Width = SizeFromFloat(texture.adoptedWidth);
        main.info.Height = SizeFromFloat(texture.adoptedHeight);
    }
    else
    {
        // A failed load frees what was built so far (the entry owns it).
        if (FAILED(load(main)))
            return -1;
        if (texture.name2 != nullptr)
        {
            entry->records[1] = std::make_unique<ZetTextureRecord>();
            ZetTextureRecord& second = *entry->records[1];
            std::wcsncpy(second.name, texture.name2, ZetTextureRecord::kNameLength - 1);
            // The second record shares the main record's colour key. If it fails to load, the main
            // record's texture is freed as well.
            second.colorKey = main.colorKey;
            if (FAILED(load(second)))
                return -1;
        }
    }

    const int id = Insert(entry);
    // main still refers into the entry, which the failed Insert left with this function. Clearing
    // it keeps the entry's destruction from releasing a texture the caller still owns.
    if (id < 0 && texture.adopted != nullptr)
        main.texture = nullptr;
    return id;
}

void CZetTextureTable::Release(int id)
{
    ZetTextureEntry* entry = SlotEntry(id);
    if (entry == nullptr)
        return;
    // Unindex runs while the slot still holds the entry, because it reads the name from it. A null
    // or unknown id does nothing, so a second Release of the same id is harmless.
    Unindex(id);
    m_entries[id] = nullptr;
    m_freeSlots.push(id);
    std::unique_ptr<ZetTextureEntry> owned(entry); // records and their textures go with it
}

void CZetTextureTable::ReleaseAll()
{
    for (int id = 0; id < m_entries.GetSize(); ++id)
        Release(id);
    m_entries.RemoveAll();
    m_byName.clear();
    m_freeSlots = {};
}

void CZetTextureTable::GetTextureSize(int id, int* width, int* height) const
{
    int w = 0, h = 0;
    if (const ZetTextureEntry* entry = SlotEntry(id); entry != nullptr && entry->records[0])
    {
        // This is the size reported at load or adoption, not the level's size. An empty or unknown
        // id gives 0 by 0.
        w = static_cast<int>(entry->records[0]->info.Width);
        h = static_cast<int>(entry->records[0]->info.Height);
    }
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

HRESULT CZetTextureTable::LoadRecord(IDirect3DDevice9* device, ZetTextureRecord& record, UINT size,
                                     D3DFORMAT format)
{
    // One size serves as both width and height, with a single level in the managed pool and no
    // filtering. D3DX turns texels of colorKey into transparent black and fills info with the
    // source image's description.
    const HRESULT hr = D3DXCreateTextureFromFileExW(device, record.name, size, size, 1, 0, format,
                                                    D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_FILTER_NONE,
                                                    record.colorKey, &record.info, nullptr, &record.texture);
    if (FAILED(hr))
        record.texture = nullptr;
    return hr;
}

IDirect3DTexture9* CZetTextureTable::CreateFilledTexture(IDirect3DDevice9* device, D3DFORMAT format,
                                                         const BYTE* pixels, int width, int height,
                                                         int bytesPerPixel)
{
    if (device == nullptr || pixels == nullptr || width <= 0 || height <= 0)
        return nullptr;
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, format,
                                     D3DPOOL_MANAGED, &texture, nullptr)))
        return nullptr;
    LockedLevel level(texture);
    if (!level.Locked())
    {
        texture->Release();
        return nullptr;
    }
    // The caller's rows are packed; the texture's may be padded.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
    for (int y = 0; y < height; ++y)
        std::memcpy(level.Row(static_cast<UINT>(y)), pixels + rowBytes * y, rowBytes);
    // If the lock or the unlock fails, the one reference is released and null is returned.
    // Otherwise the caller owns that reference.
    if (FAILED(level.Unlock()))
    {
        texture->Release();
        return nullptr;
    }
    return texture;
}

HRESULT CZetTextureTable::WritePixels(int id, const DWORD* pixels, const RECT* area) const
{
    if (pixels == nullptr)
        return 2;
    // An area must be non-empty, start at 0 or beyond, and end within the reported size. It is
    // checked only when the slot has a main record.
    const ZetTextureEntry* entry = SlotEntry(id);
    // Only the texels of the area are locked, so only they go to the device.
    if (area != nullptr && entry != nullptr && entry->records[0] &&
        (area->left < 0 || area->top < 0 || area->right <= area->left || area->bottom <= area->top ||
         static_cast<UINT>(area->right) > entry->records[0]->info.Width ||
         static_cast<UINT>(area->bottom) > entry->records[0]->info.Height))
        return 2;
    return EditMainLevel(
        entry, 2,
        [&](const LockedLevel& level, const ZetTextureRecord& record, UINT width, UINT height)
        {
            // Source rows are the reported width long.
            const UINT left = area != nullptr ? static_cast<UINT>(area->left) : 0;
            const UINT top = area != nullptr ? static_cast<UINT>(area->top) : 0;
            const UINT right = area != nullptr ? std::min(static_cast<UINT>(area->right), width) : width;
            const UINT bottom = area != nullptr ? std::min(static_cast<UINT>(area->bottom), height) : height;
            // The source is a whole image with rows of the reported width. Example: the area (10,
            // 20)-(30, 25) on a 64-wide image copies 20 texels from index 20 * 64 + 10 = 1290 into
            // locked row 0.
            for (UINT y = top; y < bottom; ++y)
                std::memcpy(level.Row(y - top), pixels + static_cast<std::size_t>(y) * record.info.Width + left,
                            (right - left) * 4u);
        },
        area);
}

HRESULT CZetTextureTable::ReplaceColor(int id, float keyRed, float keyGreen, float keyBlue, float keyAlpha,
                                       float newRed, float newGreen, float newBlue, float newAlpha) const
{
    // Channels compare exactly as floats: a key component matches only when
    // it is a multiple of 1/255 that hits the channel value.
    const float ka = keyAlpha * 255.0f, kr = keyRed * 255.0f, kg = keyGreen * 255.0f, kb = keyBlue * 255.0f;
    // D3DXCOLOR converts to A8R8G8B8, the layout the test below takes apart: alpha in the top
    // byte, then red, green and blue.
    const DWORD replacement = static_cast<DWORD>(D3DXCOLOR(newRed, newGreen, newBlue, newAlpha));
    return EditMainLevel(
        SlotEntry(id), D3DERR_INVALIDCALL,
        [&](const LockedLevel& level, const ZetTextureRecord&, UINT width, UINT height)
        {
            for (UINT y = 0; y < height; ++y)
            {
                DWORD* row = reinterpret_cast<DWORD*>(level.Row(y));
                for (UINT x = 0; x < width; ++x)
                {
                    const DWORD p = row[x];
                    // Example: a key of red 1, green 0, blue 1, alpha 1 scales to 255, 0, 255, 255
                    // and matches the texel 0xFFFF00FF. A component of 0.5 scales to 127.5 and
                    // matches nothing.
                    if (static_cast<float>(p >> 24) == ka && static_cast<float>((p >> 16) & 0xFF) == kr &&
                        static_cast<float>((p >> 8) & 0xFF) == kg && static_cast<float>(p & 0xFF) == kb)
                        row[x] = replacement;
                }
            }
        });
}

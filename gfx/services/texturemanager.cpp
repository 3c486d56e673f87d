#include "gfx/services/texturemanager.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "corona/corona.h"
#include "dxut/dxut.h"
#include "gfx/core/logfile.h"
#include "win32/codepage.h"
#include "win32/crt.h"
#include "win32/files.h"

namespace
{
// Names are converted to at most this many characters, as Windows paths are.
constexpr int kMaxPathCharacters = 259;

void ToWide(const char* text, wchar_t (&out)[ZetTextureRecord::kNameLength])
{
    out[0] = L'\0';
    if (text == nullptr)
        return;
    // Windows-1252 is one byte per character, so cutting the bytes cuts the text.
    const int length = static_cast<int>(strnlen(text, kMaxPathCharacters));
    const int written = MultiByteToWideChar(CP_ACP, 0, text, length, out, kMaxPathCharacters);
    out[written > 0 ? written : 0] = L'\0';
}

bool ToAnsi(const wchar_t* text, char* out, int size)
{
    if (text == nullptr || WideCharToMultiByte(CP_ACP, 0, text, -1, out, size, nullptr, nullptr) <= 0)
    {
        out[0] = '\0';
        return false;
    }
    return true;
}

// The width and height of an adopted texture, as the caller gave them.
UINT SizeFromFloat(float value)
{
    return value > 0.0f && value < 1.0e9f ? static_cast<UINT>(value) : 0u;
}

// Level 0 of a texture, locked for writing, with its size and format.
class LockedLevel
{
public:
    explicit LockedLevel(IDirect3DTexture9* texture) : m_pTexture(texture)
    {
        if (texture == nullptr)
            return;
        m_hrLock = texture->GetLevelDesc(0, &m_Desc);
        if (SUCCEEDED(m_hrLock))
            m_hrLock = texture->LockRect(0, &m_Rect, nullptr, D3DLOCK_NOSYSLOCK);
    }
    ~LockedLevel() { Unlock(); }
    LockedLevel(const LockedLevel&) = delete;
    LockedLevel& operator=(const LockedLevel&) = delete;

    HRESULT LockResult() const { return m_pTexture == nullptr ? D3DERR_INVALIDCALL : m_hrLock; }
    bool Locked() const { return m_pTexture != nullptr && SUCCEEDED(m_hrLock) && !m_bUnlocked; }
    HRESULT Unlock()
    {
        if (!Locked())
            return D3D_OK;
        m_bUnlocked = true;
        return m_pTexture->UnlockRect(0);
    }
    BYTE* Row(UINT y) const
    {
        return static_cast<BYTE*>(m_Rect.pBits) + static_cast<std::size_t>(y) * m_Rect.Pitch;
    }
    const D3DSURFACE_DESC& Desc() const { return m_Desc; }
    bool Is32Bit() const { return m_Desc.Format == D3DFMT_A8R8G8B8 || m_Desc.Format == D3DFMT_X8R8G8B8; }

private:
    IDirect3DTexture9* m_pTexture;
    D3DSURFACE_DESC m_Desc{};
    D3DLOCKED_RECT m_Rect{};
    HRESULT m_hrLock = D3DERR_INVALIDCALL;
    bool m_bUnlocked = false;
};
} // namespace

ZetTextureRecord::~ZetTextureRecord()
{
    if (texture != nullptr)
        texture->Release();
}

CZetTexturePool::CZetTexturePool()
{
    GetLogFile().Write(L"TextureManager created\n");
}

CZetTexturePool::~CZetTexturePool()
{
    ReleaseAllTextures();
    GetLogFile().Write(L"TextureManager destroyed\n");
    m_Table.RemoveAll();
}

ZetTextureEntry* CZetTexturePool::SlotEntry(int id) const
{
    return m_Table.GetAt(id); // null outside the table
}

ZetTextureEntry* CZetTexturePool::GetEntry(int id)
{
    if (id <= 0 || id >= m_Table.GetSize())
        return nullptr;
    return m_Table[id];
}

HRESULT CZetTexturePool::LoadRecordFromFile(ZetTextureRecord& record)
{
    const UINT size = m_bKeepSize ? D3DX_DEFAULT_NONPOW2 : D3DX_DEFAULT;
    const HRESULT hr = D3DXCreateTextureFromFileExW(
        DXUTGetD3DDevice(), record.name, size, size, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
        D3DX_FILTER_NONE, record.colorKey, &record.info, nullptr, &record.texture);
    if (SUCCEEDED(hr))
    {
        m_bKeepSize = 0;
        return hr;
    }
    record.texture = nullptr;
    wchar_t directory[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, directory);
    CLogFile& log = GetLogFile();
    log.Write(L"%s\n", directory);
    log.Write(L"%s", record.name);
    log.Write(L" : %s\n", DXGetErrorStringW(hr));
    return hr;
}

int CZetTexturePool::LoadTexture(const char* name, const D3DXCOLOR* key, float /*scale*/,
                                 IDirect3DTexture9* texture, BYTE flag, const char* name2, float width,
                                 float height, BYTE keepSize)
{
    if (name == nullptr)
        return -1;
    wchar_t wideName[ZetTextureRecord::kNameLength];
    ToWide(name, wideName);

    // A name already in the table is that texture: ids are shared, not counted.
    for (int id = 0; id < m_Table.GetSize(); ++id)
    {
        const ZetTextureEntry* entry = m_Table[id];
        if (entry != nullptr && entry->records[0] && std::wcscmp(entry->records[0]->name, wideName) == 0)
            return id;
    }

    m_bKeepSize = keepSize;

    auto entry = std::make_unique<ZetTextureEntry>();
    entry->flag = flag;
    entry->records[0] = std::make_unique<ZetTextureRecord>();
    ZetTextureRecord& main = *entry->records[0];
    std::wcscpy(main.name, wideName);
    main.colorKey = key != nullptr ? static_cast<D3DCOLOR>(*key) : 0;

    if (texture != nullptr)
    {
        main.texture = texture;
        main.info.Width = SizeFromFloat(width);
        main.info.Height = SizeFromFloat(height);
    }
    else
    {
        // A failed load frees what was built so far (the entry owns it).
        if (FAILED(LoadRecordFromFile(main)))
            return -1;
        if (name2 != nullptr)
        {
            entry->records[1] = std::make_unique<ZetTextureRecord>();
            ToWide(name2, entry->records[1]->name);
            entry->records[1]->colorKey = main.colorKey;
            if (FAILED(LoadRecordFromFile(*entry->records[1])))
                return -1;
        }
    }

    int id = m_Table.IndexOf(nullptr);
    if (id >= 0)
        m_Table[id] = entry.get();
    else if (SUCCEEDED(m_Table.Add(entry.get())))
        id = m_Table.GetSize() - 1;
    else
    {
        // The adopted texture stays the caller's when the table cannot take it.
        main.texture = texture != nullptr ? nullptr : main.texture;
        return -1;
    }
    entry.release(); // the table owns it now
    return id;
}

void CZetTexturePool::ReleaseTexture(int id)
{
    ZetTextureEntry* entry = SlotEntry(id);
    if (entry == nullptr)
        return;
    m_Table[id] = nullptr;
    std::unique_ptr<ZetTextureEntry> owned(entry); // records and their textures go with it
}

void CZetTexturePool::ReleaseAllTextures()
{
    for (int id = 0; id < m_Table.GetSize(); ++id)
        ReleaseTexture(id);
    m_Table.RemoveAll();
}

void CZetTexturePool::GetTextureSize(int id, int* width, int* height)
{
    int w = 0, h = 0;
    if (const ZetTextureEntry* entry = SlotEntry(id); entry != nullptr && entry->records[0])
    {
        w = static_cast<int>(entry->records[0]->info.Width);
        h = static_cast<int>(entry->records[0]->info.Height);
    }
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

int CZetTexturePool::CreateFromBlock(D3DFORMAT format, const BYTE* pixels, int width, int height,
                                     int bytesPerPixel)
{
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    if (device == nullptr || pixels == nullptr || width <= 0 || height <= 0)
        return -1;
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, format,
                                     D3DPOOL_MANAGED, &texture, nullptr)))
        return -1;
    {
        LockedLevel level(texture);
        if (!level.Locked())
        {
            texture->Release();
            return -1;
        }
        // The caller's rows are packed; the texture's may be padded.
        const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
        for (int y = 0; y < height; ++y)
            std::memcpy(level.Row(static_cast<UINT>(y)), pixels + rowBytes * y, rowBytes);
        if (FAILED(level.Unlock()))
        {
            texture->Release();
            return -1;
        }
    }

    wchar_t wideName[32];
    crt::_snwprintf(wideName, 32, L"%ix%i", width, height);
    char name[32];
    ToAnsi(wideName, name, sizeof(name));
    const int id = LoadTexture(name, nullptr, 1.0f, texture, 1, nullptr, static_cast<float>(width),
                               static_cast<float>(height), 1);
    // A texture of this size already had the name: the id is the older one's,
    // and the new texture has no owner unless it is released here.
    const ZetTextureEntry* entry = SlotEntry(id);
    if (entry == nullptr || entry->records[0]->texture != texture)
        texture->Release();
    return id;
}

int CZetTexturePool::CreateTextureFromPixels(const DWORD* pixels, int width, int height)
{
    return CreateFromBlock(D3DFMT_A8R8G8B8, reinterpret_cast<const BYTE*>(pixels), width, height, 4);
}

int CZetTexturePool::CreateLuminanceTexture(const BYTE* pixels, int width, int height)
{
    // One byte per pixel, as the format holds: the caller's buffer is no larger.
    return CreateFromBlock(D3DFMT_L8, pixels, width, height, 1);
}

HRESULT CZetTexturePool::UpdateTexturePixels(const DWORD* pixels, int id)
{
    const ZetTextureEntry* entry = SlotEntry(id);
    if (pixels == nullptr || entry == nullptr || !entry->records[0])
        return 2;
    const ZetTextureRecord& record = *entry->records[0];
    LockedLevel level(record.texture);
    if (!level.Locked())
        return level.LockResult();
    if (!level.Is32Bit())
    {
        level.Unlock();
        return 2;
    }
    // Source rows are the reported width long; never write past the level.
    const UINT width = std::min(record.info.Width, level.Desc().Width);
    const UINT height = std::min(record.info.Height, level.Desc().Height);
    for (UINT y = 0; y < height; ++y)
        std::memcpy(level.Row(y), pixels + static_cast<std::size_t>(y) * record.info.Width, width * 4u);
    return level.Unlock();
}

void CZetTexturePool::ReadImagePixels(DWORD* buffer, int id, int* width, int* height)
{
    int w = 0, h = 0;
    const ZetTextureEntry* entry = GetEntry(id);
    char name[ZetTextureRecord::kNameLength * 2];
    if (buffer != nullptr && entry != nullptr && entry->records[0] &&
        ToAnsi(entry->records[0]->name, name, sizeof(name)))
    {
        corona::Image* opened = CorOpenImage(name, corona::FF_AUTODETECT);
        std::unique_ptr<corona::Image> image(opened != nullptr ? CorConvertImage(opened, corona::PF_R8G8B8A8)
                                                               : nullptr);
        if (!image)
            GetLogFile().Write(L"Corona PNG load error");
        else
        {
            const ZetTextureRecord& record = *entry->records[0];
            const long long count = static_cast<long long>(image->getWidth()) * image->getHeight();
            // The caller sized the buffer by GetTextureSize: a file that grew
            // since it was loaded must not overrun it.
            if (count > static_cast<long long>(record.info.Width) * record.info.Height)
                GetLogFile().Write(L"ReadImagePixels: %s is larger than its texture\n", record.name);
            else
            {
                const BYTE* rgba = static_cast<const BYTE*>(image->getPixels());
                for (long long i = 0; i < count; ++i, rgba += 4)
                    buffer[i] = static_cast<DWORD>(rgba[3]) << 24 | static_cast<DWORD>(rgba[0]) << 16 |
                                static_cast<DWORD>(rgba[1]) << 8 | rgba[2];
                w = image->getWidth();
                h = image->getHeight();
            }
        }
    }
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

HRESULT CZetTexturePool::ReplaceColor(int id, float keyRed, float keyGreen, float keyBlue, float keyAlpha,
                                      float newRed, float newGreen, float newBlue, float newAlpha)
{
    const ZetTextureEntry* entry = SlotEntry(id);
    if (entry == nullptr || !entry->records[0])
        return D3DERR_INVALIDCALL;
    const ZetTextureRecord& record = *entry->records[0];
    LockedLevel level(record.texture);
    if (!level.Locked())
        return level.LockResult();
    if (!level.Is32Bit())
    {
        level.Unlock();
        return D3DERR_INVALIDCALL;
    }
    // Channels compare exactly as floats: a key component matches only when
    // it is a multiple of 1/255 that hits the channel value.
    const float ka = keyAlpha * 255.0f, kr = keyRed * 255.0f, kg = keyGreen * 255.0f, kb = keyBlue * 255.0f;
    const DWORD replacement = static_cast<DWORD>(D3DXCOLOR(newRed, newGreen, newBlue, newAlpha));
    const UINT width = std::min(record.info.Width, level.Desc().Width);
    const UINT height = std::min(record.info.Height, level.Desc().Height);
    for (UINT y = 0; y < height; ++y)
    {
        DWORD* row = reinterpret_cast<DWORD*>(level.Row(y));
        for (UINT x = 0; x < width; ++x)
        {
            const DWORD p = row[x];
            if (static_cast<float>(p >> 24) == ka && static_cast<float>((p >> 16) & 0xFF) == kr &&
                static_cast<float>((p >> 8) & 0xFF) == kg && static_cast<float>(p & 0xFF) == kb)
                row[x] = replacement;
        }
    }
    return level.Unlock();
}

int CZetTexturePool::ReloadTexture(int id, const wchar_t* name, float scale, IDirect3DTexture9* texture,
                                   BYTE flag, const wchar_t* name2, float width, float height)
{
    if (id == -1)
        return -1;
    char ansiName[ZetTextureRecord::kNameLength * 2];
    char ansiName2[ZetTextureRecord::kNameLength * 2];
    if (!ToAnsi(name, ansiName, sizeof(ansiName)))
        return -1;
    const bool hasName2 = ToAnsi(name2, ansiName2, sizeof(ansiName2));
    ReleaseTexture(id);
    return LoadTexture(ansiName, nullptr, scale, texture, flag, hasName2 ? ansiName2 : nullptr, width, height,
                       1);
}

CZetTexturePool* GetTexturePoolInstance()
{
    static CZetTexturePool pool;
    return &pool;
}

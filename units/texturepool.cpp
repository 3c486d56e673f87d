#include "units/texturepool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "d3dx/d3dx9.h"
#include "units/levellock.h"
#include "win32/codepage.h"

namespace
{
// Names are converted to at most this many characters, as the pool's names
// are narrow strings of up to 511 bytes.
constexpr int kMaxNameBytes = ZetTextureRecord::kNameLength - 1;

void ToWide(const char* text, wchar_t (&out)[ZetTextureRecord::kNameLength])
{
    out[0] = L'\0';
    if (text == nullptr)
        return;
    const int length = static_cast<int>(strnlen(text, kMaxNameBytes));
    const int written = MultiByteToWideChar(CP_ACP, 0, text, length, out, kMaxNameBytes);
    out[written > 0 ? written : 0] = L'\0';
}

D3DCOLOR PackColour(const float* colour)
{
    if (colour == nullptr)
        return 0;
    auto channel = [](float value)
    { return static_cast<D3DCOLOR>(static_cast<int>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f)); };
    return channel(colour[3]) << 24 | channel(colour[0]) << 16 | channel(colour[1]) << 8 | channel(colour[2]);
}


// Texels equal to key become 0; the lock ends before the caller copies the
// texture anywhere else.
HRESULT ClearKeyedTexels(IDirect3DTexture9* texture, DWORD key)
{
    LevelLock level(texture);
    if (!level.Locked())
        return E_FAIL;
    const DWORD r = (key >> 16) & 0xFF, g = (key >> 8) & 0xFF, b = key & 0xFF;
    const D3DSURFACE_DESC& desc = level.Desc();
    WORD key16 = 0;
    switch (desc.Format)
    {
    case D3DFMT_A4R4G4B4:
        key16 = static_cast<WORD>((r / 16) * 256 + (g & 0xF0) + b / 16 + 0xF000);
        break;
    case D3DFMT_A1R5G5B5:
        key16 = static_cast<WORD>((r / 8) * 1024 + (g / 8) * 32 + b / 8 + 0x8000);
        break;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        break;
    default:
        return E_FAIL;
    }
    for (UINT y = 0; y < desc.Height; ++y)
    {
        BYTE* row = level.Row(y);
        for (UINT x = 0; x < desc.Width; ++x)
        {
            if (desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8)
            {
                DWORD pixel;
                std::memcpy(&pixel, row + x * 4u, 4);
                const DWORD mask = desc.Format == D3DFMT_A8R8G8B8 ? 0xFFFFFFFFu : 0x00FFFFFFu;
                if ((pixel & mask) == (key & mask))
                    std::memset(row + x * 4u, 0, 4);
            }
            else
            {
                WORD pixel;
                std::memcpy(&pixel, row + x * 2u, 2);
                if (pixel == key16)
                    std::memset(row + x * 2u, 0, 2);
            }
        }
    }
    return 0;
}
} // namespace

CZetTexturePool::~CZetTexturePool()
{
    // Textures left here belong to a device that may be gone at unload; the
    // device's ReleaseDeviceObjects is where they are released.
    if (m_device != nullptr)
        ReleaseDevice();
}

ULONG CZetTexturePool::SetDevice(IDirect3DDevice9* device)
{
    m_keepSize = 1;
    // The new reference first: handing in the device already held must not
    // drop its last reference in between.
    const ULONG count = device != nullptr ? device->AddRef() : 0;
    if (m_device != nullptr)
        m_device->Release();
    m_device = device;
    return count;
}

void CZetTexturePool::ReleaseDevice()
{
    // Textures before the device: the pool's reference may be the device's
    // last, and textures must not outlive their device.
    ReleaseAllTextures();
    if (m_device != nullptr)
        m_device->Release();
    m_device = nullptr;
}

int CZetTexturePool::LoadTexture(const char* name, const float* colorKey, float /*scale*/,
                                 IDirect3DTexture9* texture, BYTE flag, const char* name2, float width,
                                 float height, BYTE keepSize)
{
    if (name == nullptr)
        return -1;
    wchar_t wideName[ZetTextureRecord::kNameLength];
    ToWide(name, wideName);
    // A name already in the pool is that texture: the game and a frame that
    // load the same file share one id.
    if (const int id = m_table.Find(wideName); id >= 0)
        return id;

    wchar_t wideName2[ZetTextureRecord::kNameLength];
    ToWide(name2, wideName2);

    m_keepSize = keepSize;
    // The size asked of the loader holds for both textures of this load.
    const UINT size = m_keepSize ? D3DX_DEFAULT_NONPOW2 : D3DX_DEFAULT;
    CZetTextureTable::SNewTexture added;
    added.name = wideName;
    added.name2 = name2 != nullptr ? wideName2 : nullptr;
    added.colorKey = PackColour(colorKey);
    added.flag = flag;
    added.adopted = texture;
    added.adoptedWidth = width;
    added.adoptedHeight = height;
    return m_table.Add(added,
                       [this, size](ZetTextureRecord& record)
                       {
                           if (m_device == nullptr)
                               return D3DERR_INVALIDCALL;
                           const HRESULT hr = CZetTextureTable::LoadRecord(m_device, record, size, D3DFMT_A8R8G8B8);
                           if (SUCCEEDED(hr))
                               m_keepSize = 0;
                           return hr;
                       });
}

int CZetTexturePool::ReleaseTexture(int id)
{
    m_atlases.Forget(id);
    m_table.Release(id);
    return 0;
}

void CZetTexturePool::ReleaseAllTextures()
{
    m_atlases.ReleaseAll();
    m_table.ReleaseAll();
}

void CZetTexturePool::GetTextureSize(int id, int* width, int* height)
{
    m_table.GetTextureSize(id, width, height);
}

int CZetTexturePool::CreateLuminanceTexture(const BYTE* pixels, int width, int height)
{
    IDirect3DTexture9* texture =
        CZetTextureTable::CreateFilledTexture(m_device, D3DFMT_L8, pixels, width, height, 1);
    if (texture == nullptr)
        return -1;
    char name[32];
    std::snprintf(name, sizeof(name), "%ix%i", width, height);
    const int id = LoadTexture(name, nullptr, 1.0f, texture, 1, nullptr, static_cast<float>(width),
                               static_cast<float>(height), 1);
    // A texture of this size already had the name: the older id answers and
    // the new texture has no owner unless it is released here.
    const ZetTextureEntry* entry = GetEntry(id);
    if (entry == nullptr || entry->records[0]->texture != texture)
        texture->Release();
    return id;
}

int CZetTexturePool::CreateTextureFromPixels(const DWORD* pixels, int width, int height)
{
    IDirect3DTexture9* texture = CZetTextureTable::CreateFilledTexture(
        m_device, D3DFMT_A8R8G8B8, reinterpret_cast<const BYTE*>(pixels), width, height, 4);
    if (texture == nullptr)
        return -1;
    char name[64];
    std::snprintf(name, sizeof(name), "Texture: %i size %ix%i", m_nameCounter, width, height);
    ++m_nameCounter;
    const int id = LoadTexture(name, nullptr, 1.0f, texture, 1, nullptr, static_cast<float>(width),
                               static_cast<float>(height), 1);
    if (id < 0)
        texture->Release();
    return id;
}

HRESULT CZetTexturePool::UpdateTexturePixels(const DWORD* pixels, int id)
{
    if (pixels == nullptr)
        return E_FAIL;
    const HRESULT hr = m_table.WritePixels(id, pixels);
    if (SUCCEEDED(hr))
        TexelsChanged(id);
    return hr;
}

HRESULT CZetTexturePool::ReplaceColor(int id, float keyRed, float keyGreen, float keyBlue, float keyAlpha,
                                      float newRed, float newGreen, float newBlue, float newAlpha)
{
    const HRESULT hr =
        m_table.ReplaceColor(id, keyRed, keyGreen, keyBlue, keyAlpha, newRed, newGreen, newBlue, newAlpha);
    if (SUCCEEDED(hr))
        TexelsChanged(id);
    return hr;
}

void CZetTexturePool::TexelsChanged(int id)
{
    if (const ZetTextureEntry* entry = GetEntry(id); entry != nullptr && entry->records[0])
        m_atlases.Refresh(id, entry->records[0]->texture);
}

int CZetTexturePool::BuildAtlas(const std::vector<int>& ids)
{
    std::vector<CFrameAtlases::SSource> sources;
    sources.reserve(ids.size());
    for (int id : ids)
        if (const ZetTextureEntry* entry = GetEntry(id); entry != nullptr && entry->records[0])
            sources.push_back(CFrameAtlases::SSource{id, entry->records[0]->texture});
    return m_atlases.Build(m_device, sources);
}

bool CZetTexturePool::ReadTexturePixels(int id, std::vector<DWORD>& pixels, int& width, int& height) const
{
    width = height = 0;
    const ZetTextureEntry* entry = GetEntry(id);
    if (entry == nullptr || !entry->records[0])
        return false;
    const ZetTextureRecord& record = *entry->records[0];
    LevelLock level(record.texture, D3DLOCK_READONLY);
    if (!level.Locked() || level.Desc().Format != D3DFMT_A8R8G8B8)
        return false;
    width = static_cast<int>(record.info.Width);
    height = static_cast<int>(record.info.Height);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    // A file loaded at a power-of-two size has a larger level than its image:
    // only the image's part is read.
    const UINT rows = std::min<UINT>(record.info.Height, level.Desc().Height);
    const UINT columns = std::min<UINT>(record.info.Width, level.Desc().Width);
    for (UINT y = 0; y < rows; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * record.info.Width], level.Row(y), columns * 4u);
    return true;
}

HRESULT CZetTexturePool::SetColorKey(int id, DWORD key)
{
    const ZetTextureEntry* entry = GetEntry(id);
    if (entry == nullptr || !entry->records[0])
        return E_FAIL;
    const HRESULT hr = ClearKeyedTexels(entry->records[0]->texture, key);
    if (SUCCEEDED(hr))
        TexelsChanged(id);
    return hr;
}

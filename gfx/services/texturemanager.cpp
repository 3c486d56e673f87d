/*
 * Wraps the shared texture table for the graphics library: 8-bit names are widened, and loading,
 * lookup, pixel writes and release are handed to the table, while the pool keeps only the device
 * and a keep-size flag. LoadTexture returns the existing id for a name already in the table;
 * otherwise it adds an entry whose records load through LoadRecordFromFile. The keep-size flag
 * passes from LoadTexture to that loader: it is set just before the table's Add and read inside
 * the callback. Textures made from pixel blocks are registered under a name built from their size,
 * so blocks of equal size share one id.
 */
#include "gfx/services/texturemanager.h"

#include <cstring>
#include <memory>

#include "corona/corona.h"
#include "gfx/core/logfile.h"
#include "win32/codepage.h"
#include "win32/crt.h"
#include "win32/files.h"

namespace
{
// Names are converted to at most this many characters, as Windows paths are.
constexpr int kMaxPathCharacters = 259;

// out must hold at least kMaxPathCharacters + 1 characters, since the terminator goes at index
// written, which can reach 259; a failed conversion leaves out empty rather than holding partial
// text.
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

// A length of -1 converts the terminator too, so a successful out is terminated. Null text or a
// failed conversion, such as one into a buffer too small, leaves out empty and returns false, so
// out needs room for at least one character.
bool ToAnsi(const wchar_t* text, char* out, int size)
{
    if (text == nullptr || WideCharToMultiByte(CP_ACP, 0, text, -1, out, size, nullptr, nullptr) <= 0)
    {
        out[0] = '\0';
        return false;
    }
    return true;
}

} // namespace

CZetTexturePool::CZetTexturePool()
{
    GetLogFile().Write(L"TextureManager created\n");
}

CZetTexturePool::~CZetTexturePool()
{
    ReleaseAllTextures();
    GetLogFile().Write(L"TextureManager destroyed\n");
}

ZetTextureEntry* CZetTexturePool::GetEntry(int id)
{
    return id > 0 ? m_table.SlotEntry(id) : nullptr;
}

HRESULT CZetTexturePool::LoadRecordFromFile(ZetTextureRecord& record)
{
    // D3DX_DEFAULT_NONPOW2 asks D3DX to keep the file's dimensions, and D3DX_DEFAULT lets it round
    // them to powers of two, so a 100 x 60 file stays 100 x 60 only when the flag is set.
    const UINT size = m_keepSize ? D3DX_DEFAULT_NONPOW2 : D3DX_DEFAULT;
    const HRESULT hr = CZetTextureTable::LoadRecord(m_device, record, size, D3DFMT_UNKNOWN);
    if (SUCCEEDED(hr))
    {
        m_keepSize = 0;
        return hr;
    }
    // The current directory is logged with the name because relative names are resolved against
    // it.
    wchar_t directory[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, directory);
    CLogFile& log = GetLogFile();
    log.Write(L"%s\n", directory);
    log.Write(L"%s", record.name);
    log.Write(L" : %s\n", DXGetErrorStringW(hr));
    return hr;
}

// Returns -1 for a null name and the existing id for a name already loaded, ignoring the repeat's
// key, size and other arguments. Otherwise it returns what the table's Add returns. scale is not
// used.
int CZetTexturePool::LoadTexture(const char* name, const D3DXCOLOR* key, float /*scale*/,
                                 IDirect3DTexture9* texture, BYTE flag, const char* name2, float width,
                                 float height, BYTE keepSize)
{
    if (name == nullptr)
        return -1;
    wchar_t wideName[ZetTextureRecord::kNameLength];
    ToWide(name, wideName);

    // A name already in the table is that texture: ids are shared, not counted.
    if (const int id = m_table.Find(wideName); id >= 0)
        return id;

    wchar_t wideName2[ZetTextureRecord::kNameLength];
    ToWide(name2, wideName2);

    // Set before Add because the loader callback reads it while Add runs.
    m_keepSize = keepSize;
    CZetTextureTable::SNewTexture added;
    added.name = wideName;
    // ToWide always writes a string, so a missing second name is passed as null rather than as an
    // empty one.
    added.name2 = name2 != nullptr ? wideName2 : nullptr;
    added.colorKey = key != nullptr ? static_cast<D3DCOLOR>(*key) : 0;
    added.flag = flag;
    added.adopted = texture;
    added.adoptedWidth = width;
    added.adoptedHeight = height;
    return m_table.Add(added, [this](ZetTextureRecord& record) { return LoadRecordFromFile(record); });
}

void CZetTexturePool::ReleaseTexture(int id)
{
    m_table.Release(id);
}

void CZetTexturePool::ReleaseAllTextures()
{
    m_table.ReleaseAll();
}

void CZetTexturePool::GetTextureSize(int id, int* width, int* height)
{
    m_table.GetTextureSize(id, width, height);
}

// Makes a texture from a block of pixels and names it by its size, so 64 x 32 pixels give the name
// 64x32. The texture is adopted with its size kept. Returns -1 when the texture could not be made.
int CZetTexturePool::CreateFromBlock(D3DFORMAT format, const BYTE* pixels, int width, int height,
                                     int bytesPerPixel)
{
    IDirect3DTexture9* texture =
        CZetTextureTable::CreateFilledTexture(m_device, format, pixels, width, height, bytesPerPixel);
    if (texture == nullptr)
        return -1;

    wchar_t wideName[32];
    crt::_snwprintf(wideName, 32, L"%ix%i", width, height);
    char name[32];
    ToAnsi(wideName, name, sizeof(name));
    const int id = LoadTexture(name, nullptr, 1.0f, texture, 1, nullptr, static_cast<float>(width),
                               static_cast<float>(height), 1);
    // A texture of this size already had the name: the id is the older one's,
    // and the new texture has no owner unless it is released here.
    const ZetTextureEntry* entry = m_table.SlotEntry(id);
    // Two 64 x 64 blocks made one after the other both get the first one's id: the second texture
    // is released and its pixels are not kept. When no entry is found for the returned id, the new
    // texture is released as well.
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
    return m_table.WritePixels(id, pixels);
}

HRESULT CZetTexturePool::UpdateTexturePixelsIn(const DWORD* pixels, int id, const RECT& area)
{
    return m_table.WritePixels(id, pixels, &area);
}

// Reads the pixels of the file the texture was first loaded from, not those of the texture on the
// device, as A8R8G8B8 values. width and height come back as 0 whenever nothing was written.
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
                // Rows are packed at the image's width, which can be smaller than the texture's,
                // so the returned width is the buffer's stride. Each RGBA quad becomes ARGB: bytes
                // 10 20 30 FF give 0xFF102030.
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
    return m_table.ReplaceColor(id, keyRed, keyGreen, keyBlue, keyAlpha, newRed, newGreen, newBlue, newAlpha);
}

// Returns -1 without releasing anything for id -1 or for a name with no 8-bit form. Otherwise the
// old entry is released first and the new id is whatever LoadTexture returns. No colour key is
// passed, and the size is always kept.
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

// Made on first use and never destroyed: the textures are released by the
// device's shutdown while the graphics device lives; a destructor run at
// exit would release what a program left after the libraries are gone.
CZetTexturePool* GetTexturePoolInstance()
{
    static auto* pool = new CZetTexturePool;
    return pool;
}

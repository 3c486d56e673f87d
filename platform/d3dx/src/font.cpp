// ID3DXFont: lays text out line by line from the glyph atlas's metrics and
// draws each glyph as a sprite from the atlas page that holds it.
//
// Once the glyphs of a text are in the atlas, drawing it allocates nothing:
// the 8-bit conversion and the line list reuse their buffers.
//
// Texts drawn again unchanged (same characters, rectangle and format) are
// not laid out again: the glyph quads of the last kCachedTexts texts are
// kept, and a text found among them only hands its quads to the sprite.
// Glyphs keep their place in the atlas once placed, so kept quads stay
// right for the font's life. A text not found takes the slot used longest
// ago and reuses its storage.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "d3dx/font.h"
#include "glyphatlas.h"
#include "refcounted.h"
#include "win32/codepage.h"

namespace
{
// A line of the current layout; width is the sum of the advances of its drawn characters, with
// skipped control characters adding nothing.
struct Line
{
    std::size_t begin, end; // characters [begin, end) of the text
    int width;
};

// One glyph as drawn: its page, its texels there and its top-left pixel.
struct GlyphQuad
{
    // Index into both the atlas's pages and m_Pages; DrawQuads skips it when no texture exists for
    // it yet.
    std::uint16_t page;
    RECT source;
    int x, y;
};

// A text as last drawn: what it was drawn from, and what that gave.
struct LaidOutText
{
    std::wstring text;
    RECT rect{};
    DWORD format = 0;
    // Hash of text, compared first so most misses fail without comparing characters.
    std::size_t hash = 0;
    std::uint64_t lastUse = 0; // 0: the slot is empty
    INT result = 0;
    std::vector<GlyphQuad> quads;
};
// Number of slots in m_Kept; a fixed array, so the cache never grows.
constexpr std::size_t kCachedTexts = 32;
// Longer texts are laid out each time: keeping them would hold their size
// in every slot.
constexpr std::size_t kLongestKeptText = 4096;

// Folds each UTF-16 unit in with an xor followed by a multiply by a fixed constant; an empty text
// gives the starting value.
std::size_t HashText(const WCHAR* text, std::size_t count)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (std::size_t i = 0; i < count; ++i)
        hash = (hash ^ static_cast<std::uint64_t>(text[i])) * 1099511628211ull;
    return static_cast<std::size_t>(hash);
}

// One font; it owns one reference to the device, one to each page texture and one to its own
// sprite, all released in the destructor.
class Font final : public d3dx::RefCounted<ID3DXFont, IID_ID3DXFont>
{
public:
    Font(IDirect3DDevice9* device, std::unique_ptr<d3dx::GlyphAtlas> atlas, const D3DXFONT_DESCW& desc)
        : m_Device(device), m_Atlas(std::move(atlas)), m_Desc(desc)
    {
        // Balanced by the Release in the destructor, so the device outlives the font.
        m_Device->AddRef();
    }
    ~Font() override
    {
        for (IDirect3DTexture9* page : m_Pages)
            page->Release();
        if (m_OwnSprite != nullptr)
            m_OwnSprite->Release();
        m_Device->Release();
    }

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override
    {
        if (ppDevice == nullptr)
            return D3DERR_INVALIDCALL;
        // The caller receives its own reference and must release it.
        m_Device->AddRef();
        *ppDevice = m_Device;
        return D3D_OK;
    }
    HRESULT GetDescW(D3DXFONT_DESCW* pDesc) override
    {
        if (pDesc == nullptr)
            return D3DERR_INVALIDCALL;
        *pDesc = m_Desc;
        return D3D_OK;
    }
    HRESULT GetDescA(D3DXFONT_DESCA* pDesc) override
    {
        if (pDesc == nullptr)
            return D3DERR_INVALIDCALL;
        pDesc->Height = m_Desc.Height;
        pDesc->Width = m_Desc.Width;
        pDesc->Weight = m_Desc.Weight;
        pDesc->MipLevels = m_Desc.MipLevels;
        pDesc->Italic = m_Desc.Italic;
        pDesc->CharSet = m_Desc.CharSet;
        pDesc->OutputPrecision = m_Desc.OutputPrecision;
        pDesc->Quality = m_Desc.Quality;
        pDesc->PitchAndFamily = m_Desc.PitchAndFamily;
        // The face name is converted with the ANSI code page, truncated to the buffer and always
        // terminated by the next line.
        WideCharToMultiByte(CP_ACP, 0, m_Desc.FaceName, -1, pDesc->FaceName, LF_FACESIZE, nullptr, nullptr);
        pDesc->FaceName[LF_FACESIZE - 1] = '\0';
        return D3D_OK;
    }

    HRESULT PreloadCharacters(UINT First, UINT Last) override
    {
        // A range reversed or running past the largest Unicode code point is refused before any
        // glyph is made.
        if (Last < First || Last > 0x10FFFF)
            return D3DERR_INVALIDCALL;
        for (UINT c = First; c <= Last; ++c)
            m_Atlas->Glyph(c);
        // Glyph only rasterises into the atlas's memory; Upload copies the new rows into textures.
        return Upload();
    }
    HRESULT PreloadTextA(const char* pString, INT Count) override
    {
        if (pString == nullptr || !Widen(pString, Count))
            return D3DERR_INVALIDCALL;
        return PreloadWide(m_Wide.data(), m_Wide.size());
    }
    HRESULT PreloadTextW(const WCHAR* pString, INT Count) override
    {
        if (pString == nullptr)
            return D3DERR_INVALIDCALL;
        // A negative Count means the text runs to its terminating zero.
        return PreloadWide(pString, Count < 0 ? std::wcslen(pString) : static_cast<std::size_t>(Count));
    }

    INT DrawTextA(ID3DXSprite* pSprite, const char* pString, INT Count, RECT* pRect, DWORD Format,
                  D3DCOLOR Color) override
    {
        // DrawTextA converts into m_Wide, so the wide text is only good until the next call that
        // widens again.
        if (pString == nullptr || !Widen(pString, Count))
            return 0;
        return Draw(pSprite, m_Wide.data(), m_Wide.size(), pRect, Format, Color);
    }
    INT DrawTextW(ID3DXSprite* pSprite, const WCHAR* pString, INT Count, RECT* pRect, DWORD Format,
                  D3DCOLOR Color) override
    {
        if (pString == nullptr)
            return 0;
        return Draw(pSprite, pString, Count < 0 ? std::wcslen(pString) : static_cast<std::size_t>(Count),
                    pRect, Format, Color);
    }

    // Page textures live in the managed pool and survive a reset, so only the font's own sprite
    // has device state to drop and rebuild.
    HRESULT OnLostDevice() override { return m_OwnSprite != nullptr ? m_OwnSprite->OnLostDevice() : D3D_OK; }
    HRESULT OnResetDevice() override
    {
        return m_OwnSprite != nullptr ? m_OwnSprite->OnResetDevice() : D3D_OK;
    }

private:
    // Windows-1252 into the reusable wide buffer.
    bool Widen(const char* text, INT count)
    {
        // A negative count measures up to the terminator; the terminator itself is never
        // converted.
        const int length = count < 0 ? static_cast<int>(std::strlen(text)) : count;
        try
        {
            // Resize reuses capacity, so repeated calls of similar length allocate nothing; an
            // allocation failure becomes false and, in turn, D3DERR_INVALIDCALL or 0.
            m_Wide.resize(static_cast<std::size_t>(length));
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        if (length == 0)
            return true;
        // Converts with the ANSI code page; the call fails unless every byte gives exactly one
        // wide character.
        return MultiByteToWideChar(CP_ACP, 0, text, length, m_Wide.data(), length) == length;
    }

    HRESULT PreloadWide(const WCHAR* text, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            m_Atlas->Glyph(static_cast<char32_t>(text[i]));
        return Upload();
    }

    // Copies the atlas rows rasterised since the last upload into the page
    // textures: white texels whose alpha is the glyph coverage.
    HRESULT Upload()
    {
        auto& pages = m_Atlas->Pages();
        const int size = m_Atlas->PageSize();
        for (std::size_t i = 0; i < pages.size(); ++i)
        {
            d3dx::GlyphPage& page = pages[i];
            // A page new to the atlas gets its texture here, and its dirty range is widened to the
            // whole page so it is filled in full.
            if (i >= m_Pages.size())
            {
                IDirect3DTexture9* texture = nullptr;
                const HRESULT hr =
                    m_Device->CreateTexture(static_cast<UINT>(size), static_cast<UINT>(size), 1, 0,
                                            D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
                if (FAILED(hr))
                    return hr;
                m_Pages.push_back(texture);
                page.dirtyTop = 0;
                page.dirtyBottom = size;
            }
            // An empty range (top not below bottom) means nothing was rasterised since the last
            // upload.
            if (page.dirtyTop >= page.dirtyBottom)
                continue;
            const RECT rows{0, page.dirtyTop, size, page.dirtyBottom};
            D3DLOCKED_RECT locked{};
            // Locks just the dirty rows, so locked.pBits points at row dirtyTop; the row offset
            // below is therefore relative to it.
            HRESULT hr = m_Pages[i]->LockRect(0, &locked, &rows, 0);
            if (FAILED(hr))
                return hr;
            for (int y = page.dirtyTop; y < page.dirtyBottom; ++y)
            {
                auto* out =
                    reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                     std::ptrdiff_t(y - page.dirtyTop) * locked.Pitch);
                const std::uint8_t* coverage = page.coverage.data() + std::size_t(y) * size;
                for (int x = 0; x < size; ++x)
                    out[x] = std::uint32_t(coverage[x]) << 24 | 0x00FFFFFFu;
            }
            hr = m_Pages[i]->UnlockRect(0);
            if (FAILED(hr))
                return hr;
            // Cleared only after a successful unlock; an earlier failure leaves the range dirty
            // for the next upload.
            page.dirtyTop = page.dirtyBottom = 0;
        }
        return D3D_OK;
    }

    int Advance(WCHAR c)
    {
        // A tab is as wide as eight spaces; no tab stops are used.
        if (c == L'\t')
            return 8 * m_Atlas->Glyph(U' ').advance;
        return m_Atlas->Glyph(static_cast<char32_t>(c)).advance;
    }

    // Carriage returns, and line feeds in single-line mode, take no width and draw nothing.
    static bool Skipped(WCHAR c) { return c == L'\r' || c == L'\n'; }

    // Splits the text into lines: at line feeds (unless single-line) and, for
    // DT_WORDBREAK, after the last blank that keeps a line inside the width.
    bool Layout(const WCHAR* text, std::size_t count, DWORD format, int maxWidth)
    {
        m_Lines.clear();
        const bool single = (format & DT_SINGLELINE) != 0;
        // Wrapping needs a positive width; a zero or inverted rectangle lays out without wrapping.
        const bool wrap = (format & DT_WORDBREAK) != 0 && !single && maxWidth > 0;
        try
        {
            std::size_t begin = 0;
            // Uses <= so a text ending in a line feed gets a final empty line: "a\n" yields [0,1)
            // and [2,2).
            while (begin <= count)
            {
                std::size_t end = begin;
                int width = 0;
                std::size_t lastBlank = std::string::npos;
                int widthAtBlank = 0;
                while (end < count && (single || text[end] != L'\n'))
                {
                    if (Skipped(text[end]))
                    {
                        ++end;
                        continue;
                    }
                    const int advance = Advance(text[end]);
                    // A break needs a blank seen earlier on the line; a single word wider than
                    // maxWidth overflows instead. With advances of 10 and maxWidth 50, "aaa bbb"
                    // breaks at index 5 into [0,3) of width 30 and a new line from 4.
                    if (wrap && width + advance > maxWidth && lastBlank != std::string::npos)
                    {
                        m_Lines.push_back({begin, lastBlank, widthAtBlank});
                        // The blank at the break is dropped: it belongs to neither line.
                        begin = lastBlank + 1;
                        end = begin;
                        width = 0;
                        lastBlank = std::string::npos;
                        continue;
                    }
                    if (text[end] == L' ')
                    {
                        lastBlank = end;
                        widthAtBlank = width;
                    }
                    width += advance;
                    ++end;
                }
                m_Lines.push_back({begin, end, width});
                if (end >= count)
                    break;
                // Skips the line feed that ended the line.
                begin = end + 1;
            }
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return true;
    }

    // The kept layout of this text in this rectangle and format, or null.
    LaidOutText* Kept(const WCHAR* text, std::size_t count, const RECT& rect, DWORD format, std::size_t hash)
    {
        // The hash rejects most slots; rectangle, format and the full characters are then
        // compared, so a hash collision never reuses a wrong layout.
        for (LaidOutText& kept : m_Kept)
            if (kept.lastUse != 0 && kept.hash == hash && kept.format == format && kept.rect.left == rect.left &&
                kept.rect.top == rect.top && kept.rect.right == rect.right && kept.rect.bottom == rect.bottom &&
                kept.text.size() == count && std::wmemcmp(kept.text.data(), text, count) == 0)
                return &kept;
        return nullptr;
    }

    // The slot a new layout goes to: an empty one, else the one used longest
    // ago. Null when its storage cannot hold the text (nothing is kept).
    LaidOutText* Keep(const WCHAR* text, std::size_t count, const RECT& rect, DWORD format, std::size_t hash)
    {
        // Picks the smallest lastUse, so an empty slot (0) wins over any used one, and among used
        // ones the oldest wins.
        LaidOutText* slot = &m_Kept[0];
        for (LaidOutText& kept : m_Kept)
            if (kept.lastUse < slot->lastUse)
                slot = &kept;
        try
        {
            slot->text.assign(text, count);
        }
        catch (const std::bad_alloc&)
        {
            // On failure the slot is marked empty so it cannot match, and the caller lays out into
            // m_Scratch.
            slot->lastUse = 0;
            return nullptr;
        }
        slot->rect = rect;
        slot->format = format;
        slot->hash = hash;
        slot->quads.clear();
        // m_Uses only grows, so each use stamps a slot newer than every other.
        slot->lastUse = ++m_Uses;
        return slot;
    }

    // Begins a batch on the font's own sprite when the caller gave none.
    ID3DXSprite* Target(ID3DXSprite* sprite)
    {
        if (sprite != nullptr)
            return sprite;
        // The own sprite is created on first need and kept; it is begun here for each draw and
        // ended by Draw after drawing.
        if (m_OwnSprite == nullptr && FAILED(D3DXCreateSprite(m_Device, &m_OwnSprite)))
            return nullptr;
        if (FAILED(m_OwnSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE)))
            return nullptr;
        return m_OwnSprite;
    }

    void DrawQuads(ID3DXSprite* target, const std::vector<GlyphQuad>& quads, D3DCOLOR colour)
    {
        for (const GlyphQuad& quad : quads)
        {
            if (quad.page >= m_Pages.size())
                continue;
            const D3DXVECTOR3 position(static_cast<float>(quad.x), static_cast<float>(quad.y), 0.0f);
            // Quad positions are in pixels, already aligned and clipped, so no transform or colour
            // beyond colour is applied.
            target->Draw(m_Pages[quad.page], &quad.source, nullptr, &position, colour);
        }
    }

    INT Draw(ID3DXSprite* sprite, const WCHAR* text, std::size_t count, RECT* rect, DWORD format,
             D3DCOLOR colour)
    {
        if (rect == nullptr || count == 0)
            return 0;
        const bool measure = (format & DT_CALCRECT) != 0;
        // Measuring never reads or fills the cache, so no hash is needed.
        const std::size_t hash = measure ? 0 : HashText(text, count);
        if (!measure)
            if (LaidOutText* kept = Kept(text, count, *rect, format, hash))
            {
                ID3DXSprite* target = Target(sprite);
                if (target == nullptr)
                    return 0;
                // A hit refreshes the slot's age and draws the kept quads with the new colour;
                // colour is not part of the key.
                kept->lastUse = ++m_Uses;
                DrawQuads(target, kept->quads, colour);
                if (target == m_OwnSprite)
                    target->End();
                return kept->result;
            }
        const int lineHeight = m_Atlas->LineHeight();
        // The rectangle's width is the wrap width; layout failure (out of memory) draws nothing
        // and returns 0.
        if (!Layout(text, count, format, rect->right - rect->left))
            return 0;
        int widest = 0;
        for (const Line& line : m_Lines)
            widest = std::max(widest, line.width);
        const int height = static_cast<int>(m_Lines.size()) * lineHeight;
        if ((format & DT_CALCRECT) != 0)
        {
            if ((format & DT_CENTER) != 0)
            {
                const int middle = (rect->left + rect->right) / 2;
                rect->left = middle - widest / 2;
            }
            else if ((format & DT_RIGHT) != 0)
                rect->left = rect->right - widest;
            rect->right = rect->left + widest;
            rect->bottom = rect->top + height;
            // Measuring changes only the rectangle and returns the total height; nothing is drawn
            // or rasterised for upload.
            return height;
        }

        int top = rect->top;
        if ((format & DT_VCENTER) != 0)
            top = (rect->top + rect->bottom - height) / 2;
        else if ((format & DT_BOTTOM) != 0)
            top = rect->bottom - height;
        // Lay the glyphs out first: the atlas rasterises those it lacks.
        const bool clip = (format & DT_NOCLIP) == 0;
        // The slot is claimed before glyphs are placed, so its quads are filled in place; any
        // later failure empties it again so a half-built list is never reused.
        LaidOutText* kept = count <= kLongestKeptText ? Keep(text, count, *rect, format, hash) : nullptr;
        std::vector<GlyphQuad>& quads = kept != nullptr ? kept->quads : m_Scratch;
        quads.clear();
        for (std::size_t i = 0; i < m_Lines.size(); ++i)
        {
            const Line& line = m_Lines[i];
            int x = rect->left;
            if ((format & DT_CENTER) != 0)
                x = (rect->left + rect->right - line.width) / 2;
            else if ((format & DT_RIGHT) != 0)
                x = rect->right - line.width;
            // Each line's baseline sits one ascent below its top; glyph.top is measured up from
            // it.
            const int baseline = top + static_cast<int>(i) * lineHeight + m_Atlas->Ascent();
            for (std::size_t c = line.begin; c < line.end; ++c)
            {
                if (Skipped(text[c]))
                    continue;
                if (text[c] == L'\t')
                {
                    x += Advance(text[c]);
                    continue;
                }
                const d3dx::GlyphInfo glyph = m_Atlas->Glyph(static_cast<char32_t>(text[c]));
                if (!PlaceGlyph(quads, glyph, x + glyph.left, baseline - glyph.top, clip ? rect : nullptr))
                {
                    if (kept != nullptr)
                        kept->lastUse = 0;
                    return 0;
                }
                x += glyph.advance;
            }
        }
        const INT result = (top - rect->top) + height;
        if (kept != nullptr)
            kept->result = result;
        // Glyphs rasterised while placing must reach their textures before the sprite draws them.
        if (FAILED(Upload()))
        {
            if (kept != nullptr)
                kept->lastUse = 0;
            return 0;
        }
        ID3DXSprite* target = Target(sprite);
        if (target == nullptr)
            return 0;
        DrawQuads(target, quads, colour);
        if (target == m_OwnSprite)
            target->End();
        return result;
    }

    // Adds a glyph's quad, clipped, unless nothing of it shows. False when
    // the list cannot grow.
    static bool PlaceGlyph(std::vector<GlyphQuad>& quads, const d3dx::GlyphInfo& glyph, int x, int y,
                           const RECT* clip)
    {
        // Zero-width glyphs such as a space add no quad, only their advance.
        if (glyph.width == 0)
            return true;
        RECT source{glyph.x, glyph.y, glyph.x + glyph.width, glyph.y + glyph.height};
        if (clip != nullptr)
        {
            const int left = std::max<int>(x, clip->left),
                      right = std::min<int>(x + glyph.width, clip->right);
            const int top = std::max<int>(y, clip->top),
                      bottom = std::min<int>(y + glyph.height, clip->bottom);
            if (left >= right || top >= bottom)
                return true;
            // Trims the atlas source by what was cut off the screen rectangle: a glyph 10 wide at
            // x = -3 clipped at left 0 starts 3 texels in, at x = 0.
            source.left += left - x;
            source.right -= (x + glyph.width) - right;
            source.top += top - y;
            source.bottom -= (y + glyph.height) - bottom;
            x = left;
            y = top;
        }
        try
        {
            quads.push_back(GlyphQuad{glyph.page, source, x, y});
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return true;
    }

    IDirect3DDevice9* m_Device;
    std::unique_ptr<d3dx::GlyphAtlas> m_Atlas;
    D3DXFONT_DESCW m_Desc;
    // One texture per atlas page, same index; filled by Upload and released only in the
    // destructor.
    std::vector<IDirect3DTexture9*> m_Pages;
    ID3DXSprite* m_OwnSprite = nullptr;
    std::wstring m_Wide;
    std::vector<Line> m_Lines;
    // Laid-out texts, each slot reusing its string and quad storage when taken over.
    std::array<LaidOutText, kCachedTexts> m_Kept;
    std::uint64_t m_Uses = 0;
    // The quads of a text that could not be kept.
    std::vector<GlyphQuad> m_Scratch;
};

HRESULT CreateFont(IDirect3DDevice9* device, const D3DXFONT_DESCW& desc, ID3DXFont** out)
{
    // Cleared first, so the caller sees null on every failure that still has somewhere to write.
    if (out != nullptr)
        *out = nullptr;
    if (device == nullptr || out == nullptr)
        return D3DERR_INVALIDCALL;
    try
    {
        d3dx::FontRequest request;
        request.face = win32::Utf8FromWide(desc.FaceName);
        request.height = desc.Height;
        request.width = desc.Width;
        request.weight = desc.Weight;
        request.italic = desc.Italic != FALSE;
        std::string error;
        std::unique_ptr<d3dx::GlyphAtlas> atlas = d3dx::GlyphAtlas::Open(request, error);
        // The atlas's error text is dropped; any failure to open the face becomes E_FAIL.
        if (!atlas)
            return E_FAIL;
        *out = new Font(device, std::move(atlas), desc);
        return D3D_OK;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

D3DXFONT_DESCW Describe(INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic, DWORD CharSet,
                        DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily)
{
    // Zeroed first, so without a face name FaceName stays empty; the BYTE fields below keep only
    // the low byte of each argument.
    D3DXFONT_DESCW desc{};
    desc.Height = Height;
    desc.Width = Width;
    desc.Weight = Weight;
    desc.MipLevels = MipLevels;
    desc.Italic = Italic;
    desc.CharSet = static_cast<BYTE>(CharSet);
    desc.OutputPrecision = static_cast<BYTE>(OutputPrecision);
    desc.Quality = static_cast<BYTE>(Quality);
    desc.PitchAndFamily = static_cast<BYTE>(PitchAndFamily);
    return desc;
}
} // namespace

HRESULT D3DXCreateFontW(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels,
                        BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality,
                        DWORD PitchAndFamily, const WCHAR* pFaceName, ID3DXFont** ppFont)
{
    D3DXFONT_DESCW desc =
        Describe(Height, Width, Weight, MipLevels, Italic, CharSet, OutputPrecision, Quality, PitchAndFamily);
    if (pFaceName != nullptr)
    {
        // Copies at most LF_FACESIZE - 1 characters and always terminates, so a longer name is cut
        // short.
        std::wcsncpy(desc.FaceName, pFaceName, LF_FACESIZE - 1);
        desc.FaceName[LF_FACESIZE - 1] = L'\0';
    }
    return CreateFont(pDevice, desc, ppFont);
}

HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels,
                        BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality,
                        DWORD PitchAndFamily, const char* pFaceName, ID3DXFont** ppFont)
{
    D3DXFONT_DESCW desc =
        Describe(Height, Width, Weight, MipLevels, Italic, CharSet, OutputPrecision, Quality, PitchAndFamily);
    if (pFaceName != nullptr)
    {
        // Converts with the ANSI code page into the wide description; the next line terminates the
        // name even when it was cut short.
        MultiByteToWideChar(CP_ACP, 0, pFaceName, -1, desc.FaceName, LF_FACESIZE);
        desc.FaceName[LF_FACESIZE - 1] = L'\0';
    }
    return CreateFont(pDevice, desc, ppFont);
}

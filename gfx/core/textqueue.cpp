/*
 * Collects formatted text lines in preallocated entries and draws them font by font. Allocate
 * creates the entry arrays. The queue calls fill the next free entry of their kind and append a
 * pointer to it. Draw walks the fonts and draws each one's lines in a single sprite batch. Clear
 * resets the queues and counts, so the next frame starts again from the first entry.
 */
#include "gfx/core/textqueue.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "d3dx/d3dx9.h"
#include "gfx/core/fontlist.h"
#include "gfx/include/zetgfxdevice.h"
#include "win32/crt.h"

HRESULT CTextQueue::Allocate()
{
    if (!IsAllocated())
    {
        // nothrow gives null instead of throwing, so a failed allocation becomes E_OUTOFMEMORY,
        // and Free gives back whichever array did succeed.
        m_pEntriesW.reset(new (std::nothrow) ZetTextEntryW[ZET_MAX_TEXT_LINES]);
        m_pEntriesA.reset(new (std::nothrow) ZetTextEntryA[ZET_MAX_TEXT_LINES]);
        if (m_pEntriesW == nullptr || m_pEntriesA == nullptr)
        {
            Free();
            return E_OUTOFMEMORY;
        }
    }
    // Room for a full frame of lines now, so that queueing never allocates.
    m_QueueW.Reserve(ZET_MAX_TEXT_LINES);
    m_QueueA.Reserve(ZET_MAX_TEXT_LINES);
    Clear();
    return S_OK;
}

void CTextQueue::Free()
{
    m_pEntriesW.reset();
    m_pEntriesA.reset();
    m_QueueW.RemoveAll();
    m_QueueA.RemoveAll();
    m_nCountW = 0;
    m_nCountA = 0;
}

int CTextQueue::QueueWide(int font, int x, int y, int depth, D3DCOLOR colour, const WCHAR* format,
                          std::va_list args)
{
    if (m_nCountW >= ZET_MAX_TEXT_LINES)
        return ZET_TEXT_QUEUE_FULL;
    if (!IsAllocated() || format == nullptr)
        return ZET_FAILED;
    ZetTextEntryW& entry = m_pEntriesW[m_nCountW];
    entry.font = font;
    entry.x = static_cast<float>(x);
    entry.y = static_cast<float>(y);
    entry.colour = colour;
    // A depth of 10000 gives 0.0 here, while the 8-bit kind gives 0.5.
    entry.depth = static_cast<float>(depth / ZET_TEXT_DEPTH_RANGE);
    // Windows meaning of the conversions (%s takes a wide string); always
    // terminated, cut at 511 characters.
    crt::_vsnwprintf(entry.text, ZET_TEXT_LENGTH, format, args);
    // If the pointer cannot be appended the count stays, so the same entry is filled again next
    // time.
    if (FAILED(m_QueueW.Add(&entry)))
        return ZET_FAILED;
    ++m_nCountW;
    return ZET_OK;
}

int CTextQueue::Queue(int font, int x, int y, int depth, D3DCOLOR colour, const char* format,
                      std::va_list args)
{
    if (m_nCountA >= ZET_MAX_TEXT_LINES)
        return ZET_TEXT_QUEUE_FULL;
    if (!IsAllocated() || format == nullptr)
        return ZET_FAILED;
    ZetTextEntryA& entry = m_pEntriesA[m_nCountA];
    entry.font = font;
    entry.x = static_cast<float>(x);
    entry.y = static_cast<float>(y);
    entry.colour = colour;
    entry.depth = static_cast<float>(depth) / static_cast<float>(ZET_TEXT_DEPTH_RANGE);
    // vsnprintf always terminates within the 512 characters, so a longer line is cut.
    std::vsnprintf(entry.text, ZET_TEXT_LENGTH, format, args);
    if (FAILED(m_QueueA.Add(&entry)))
        return ZET_FAILED;
    ++m_nCountA;
    return ZET_OK;
}

namespace
{
// Draws one line at its integer top-left corner, unclipped, moved to its depth.
template <typename Entry, typename DrawFn> int DrawLine(ID3DXSprite* sprite, const Entry& entry, DrawFn draw)
{
    D3DXMATRIX transform;
    // Each line sets its own translation on the shared sprite before drawing, so lines at
    // different depths share one batch.
    D3DXMatrixTranslation(&transform, 0.0f, 0.0f, entry.depth);
    sprite->SetTransform(&transform);
    RECT rect{static_cast<LONG>(entry.x), static_cast<LONG>(entry.y), 0, 0};
    return draw(&rect);
}
} // namespace

int CTextQueue::Draw(const CFontList& fonts) const
{
    int result = 0;
    // Only indices the font list holds are visited, which is how lines for a missing font are
    // skipped.
    for (int index = 0; index < fonts.GetCount(); ++index)
    {
        // A font without lines this frame costs no batch: a batch saves and
        // restores the device state.
        auto ofFont = [index](const auto* entry) { return entry->font == index; };
        if (std::none_of(m_QueueW.begin(), m_QueueW.end(), ofFont) &&
            std::none_of(m_QueueA.begin(), m_QueueA.end(), ofFont))
            continue;
        ID3DXFont* font = fonts.GetFont(index);
        ID3DXSprite* sprite = fonts.GetSprite(index);
        // One batch per font, alpha-blended and sorted by texture.
        sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
        for (const ZetTextEntryW* entry : m_QueueW)
            if (entry->font == index)
                result = DrawLine(
                    sprite, *entry,
                    [&](RECT* rect)
                    { return font->DrawTextW(sprite, entry->text, -1, rect, DT_NOCLIP, entry->colour); });
        for (const ZetTextEntryA* entry : m_QueueA)
            if (entry->font == index)
                result = DrawLine(
                    sprite, *entry,
                    [&](RECT* rect)
                    { return font->DrawTextA(sprite, entry->text, -1, rect, DT_NOCLIP, entry->colour); });
        sprite->End();
    }
    return result;
}

void CTextQueue::Clear()
{
    // The entries stay allocated; resetting the counts makes the next frame overwrite them from
    // the first.
    m_QueueW.SetSize(0);
    m_QueueA.SetSize(0);
    m_nCountW = 0;
    m_nCountA = 0;
}

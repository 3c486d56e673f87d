// The graphics device's text queue: formatted lines collected during a frame
// and drawn together by the next Render2D, in UTF-16 and 8-bit kinds.
//
// Every entry is allocated once (Allocate, from the device's CreateManagers),
// 2000 per kind, so queueing a line allocates nothing: the count of a kind is
// the position of its next free entry, and the queue holds pointers to the
// used entries in queue order. The queue owns its entries; Free gives them
// back (ReleaseResources).
#pragma once

#include <cstdarg>
#include <memory>

#include "d3d9/d3d9types.h"
#include "misc/memorymanager.h"

class CFontList;

// Lines of one kind per frame.
constexpr int ZET_MAX_TEXT_LINES = 2000;
// Characters of a line, terminator included: at most 511 remain.
constexpr int ZET_TEXT_LENGTH = 512;
// Depth values map to the text sprite's z by division by this.
constexpr int ZET_TEXT_DEPTH_RANGE = 20000;

struct ZetTextEntryW
{
    D3DCOLOR colour;
    float x, y;
    float depth; // z translation of the text sprite
    int font;
    WCHAR text[ZET_TEXT_LENGTH];
};

struct ZetTextEntryA
{
    D3DCOLOR colour;
    float x, y;
    float depth;
    int font;
    char text[ZET_TEXT_LENGTH]; // Windows-1252
};

class CTextQueue
{
public:
    // Allocates the 2000 + 2000 entries (kept when they exist already) and
    // empties both queues. E_OUTOFMEMORY leaves the queue unallocated.
    HRESULT Allocate();
    // Frees every entry and empties both queues; queueing then fails.
    void Free();
    bool IsAllocated() const { return m_pEntriesW != nullptr; }

    // 0, 9 (ZET_TEXT_QUEUE_FULL) when 2000 lines of the kind are queued, or
    // 2 when the entries are not allocated. The text is cut to 511
    // characters. The UTF-16 depth is the integer quotient depth / 20000, the
    // 8-bit depth the floating-point one: both are the engine's rules.
    int QueueWide(int font, int x, int y, int depth, D3DCOLOR colour, const WCHAR* format, std::va_list args);
    int Queue(int font, int x, int y, int depth, D3DCOLOR colour, const char* format, std::va_list args)
        __attribute__((format(printf, 7, 0)));

    int GetWideCount() const { return m_nCountW; }
    int GetCount() const { return m_nCountA; }
    const CGrowableArray<ZetTextEntryW*>& GetWideQueue() const { return m_QueueW; }
    const CGrowableArray<ZetTextEntryA*>& GetQueue() const { return m_QueueA; }

    // Draws the queued lines font by font (ascending index), each font's
    // UTF-16 lines, then its 8-bit lines, through its text sprite. Lines whose
    // font does not exist are skipped. Returns the result of the last
    // DrawText (the text height), 0 when nothing was drawn.
    int Draw(const CFontList& fonts) const;

    // Empties both queues and sets both counts to 0 (end of a frame).
    void Clear();
    // Empties the UTF-16 queue only; its count stays (a device reset).
    void ClearWideQueue() { m_QueueW.SetSize(0); }

private:
    std::unique_ptr<ZetTextEntryW[]> m_pEntriesW;
    std::unique_ptr<ZetTextEntryA[]> m_pEntriesA;
    int m_nCountW = 0;
    int m_nCountA = 0;
    CGrowableArray<ZetTextEntryW*> m_QueueW;
    CGrowableArray<ZetTextEntryA*> m_QueueA;
};

// CCursorSet: the game's named cursor images, drawn in place of the system
// cursor once one is loaded. Images come from the unit-manager device's
// texture pool; the set keeps their ids.
//
// Ownership: reference counted; the game holds the one reference and
// releases it at shutdown. The set owns its entries; the textures belong to
// the texture pool.
#pragma once

#include "math/zetvector.h"
#include "misc/memorymanager.h"
#include "misc/referencecount.h"
#include "win32/types.h"

class ITexture;

struct SCursorEntry
{
    static constexpr int kNameSize = 260;

    int textureId = 0;
    char name[kNameSize] = {};
    BYTE flag = 0;
};

class CCursorSet : public CReferenceCounter
{
public:
    CCursorSet() = default;

    ZetVector m_Position{0.0f, 0.0f, 0.0f};
    CGrowableArray<SCursorEntry> m_Entries;

    // The current entry, null while none is chosen. Held as an index: the
    // entries move when the array grows, a pointer would not follow them.
    const SCursorEntry* GetCurrent() const
    {
        return m_nCurrent >= 0 && m_nCurrent < m_Entries.GetSize() ? &m_Entries[m_nCurrent] : nullptr;
    }
    void SetCurrent(int index) { m_nCurrent = index; }

private:
    ~CCursorSet() override = default;

    int m_nCurrent = -1;
};

// Loads path through pool and appends it to set under name; the first cursor
// added becomes current and hides the system cursor. False, with nothing
// changed, when there is no pool, the name does not fit the 260-byte buffer
// (259 characters and the terminator), the image does not load or the set
// cannot grow.
bool AddCursor(CCursorSet* set, ITexture* pool, const char* path, const char* name);

// The first entry whose name equals name exactly becomes current. False when
// there is none (the current entry then stays as it was).
bool SelectCursor(CCursorSet* set, const char* name);

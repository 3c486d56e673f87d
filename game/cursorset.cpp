/*
 * Adds named cursor images to a cursor set and makes one of them current by name.
 */
#include "game/cursorset.h"

#include <cstring>

#include "units/kxdevice.h"
#include "win32/cursor.h"

bool AddCursor(CCursorSet* set, ITexture* pool, const char* path, const char* name)
{
    if (set == nullptr || pool == nullptr || name == nullptr)
        return false;
    // A longer name would be cut and then never match SelectCursor's exact
    // comparison: refuse it instead of storing a name nobody can select.
    const std::size_t length = std::strlen(name);
    if (length >= SCursorEntry::kNameSize)
        return false;

    // The entry starts zeroed, so copying only length bytes leaves the name terminated.
    SCursorEntry entry;
    std::memcpy(entry.name, name, length);
    entry.textureId = pool->LoadTexture(path, nullptr, 1.0f, nullptr, 1, nullptr, 0.0f, 0.0f, 1);
    if (entry.textureId < 0)
        return false;
    if (FAILED(set->m_Entries.Add(entry)))
        return false;
    // The entry is already in the set, so the lookup finds it; only the first cursor added becomes
    // current.
    if (set->GetCurrent() == nullptr)
        SelectCursor(set, name);

    int width = 0;
    int height = 0;
    pool->GetTextureSize(entry.textureId, &width, &height);
    set->m_Position.Set(0.0f, 0.0f, 0.0f, 1.0f);
    // Each successful add lowers the system cursor's display count by one.
    ShowCursor(FALSE);
    return true;
}

bool SelectCursor(CCursorSet* set, const char* name)
{
    if (set == nullptr || name == nullptr)
        return false;
    // A linear search, so with duplicate names the earliest entry wins.
    for (int i = 0; i < set->m_Entries.GetSize(); ++i)
        if (std::strcmp(set->m_Entries[i].name, name) == 0)
        {
            set->SetCurrent(i);
            return true;
        }
    return false;
}

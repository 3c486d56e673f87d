// CEvent: a named animation state of a prototype (which layer, which path,
// play direction, looping, and a vector that doubles as the walking heading).
// CEventManager: a prototype's table of events with unique names; event ID =
// index, removed events leave an empty slot that the next one takes.
//
// Ownership: the table owns its events. Instances keep plain pointers to
// them in their event slots; whoever removes an event clears those slots.
#pragma once

#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "math/zetvector.h"
#include "units/unitservices.h"

class CUnitFile;
class CEventLogger;

class CEvent
{
public:
    CEvent();

    char m_name[kUnitNameLength];
    int m_id = -1;
    int m_layerId = -1;
    int m_pathId = -1;
    int m_playMode = 2; // 0 forward, 1 backward, otherwise hold
    int m_loop = 0;
    CVector3D m_vector;
    int m_restart = 1;

    // An event in a slot counts only when it names a layer: placeholders
    // name none.
    bool IsActive() const { return m_layerId != -1; }

    // One 1040-byte record.
    void Write(CUnitFile& file) const;
    bool Read(CUnitFile& file);
};

class CEventManager
{
public:
    // The ID of the first event named name, or -1.
    int Find(const char* name) const;
    // Takes the event; false (event discarded, logged) for a duplicate name.
    bool Add(std::unique_ptr<CEvent> event, CEventLogger& log);
    // Empties slot 0; logs as the library always has.
    void RemoveFirst(CEventLogger& log);

    int GetSize() const { return static_cast<int>(m_events.size()); }
    CEvent* At(int id) const
    {
        return id >= 0 && id < GetSize() ? m_events[static_cast<std::size_t>(id)].get() : nullptr;
    }
    int CountPresent() const;

    void Write(CUnitFile& file) const;
    // False when the table could not be read whole: nothing read is kept.
    bool Read(CUnitFile& file, CEventLogger& log);

private:
    int TakeSlot(std::unique_ptr<CEvent>& event, bool& reused);
    std::vector<std::unique_ptr<CEvent>> m_events;
    // Loading N events must cost N steps, not N squared: names are found by
    // hash and empty slots are kept lowest first instead of searched for.
    // An event's name is fixed once it is in the table.
    std::unordered_map<std::string, int> m_byName;
    std::priority_queue<int, std::vector<int>, std::greater<int>> m_freeSlots;
};

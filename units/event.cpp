/*
 * Reads and writes events as fixed records and keeps the manager's table of them: a vector of
 * owned events indexed by ID, a name-to-ID hash map, and a min-heap of freed slots. Add and Read
 * both go through TakeSlot, which fills the lowest freed slot first and otherwise appends, then
 * records the name. RemoveFirst frees slot 0 for reuse. Duplicate names are refused by Add and
 * skipped by Read.
 */
#include "units/event.h"

#include <cstring>

#include "misc/eventlogger.h"
#include "units/unitfile.h"

namespace
{
// Fixed size of an event record in an archive.
constexpr std::size_t kEventRecordBytes = 1040;
} // namespace

// Clears the whole field first, then copies at most kUnitNameLength - 1 chars, so the name always
// ends in a zero; null gives an empty name.
void CopyUnitName(char (&field)[kUnitNameLength], const char* text)
{
    std::memset(field, 0, sizeof(field));
    if (text != nullptr)
        std::strncpy(field, text, kUnitNameLength - 1);
}

CEvent::CEvent()
{
    CopyUnitName(m_name, "unbekannt");
}

void CEvent::Write(CUnitFile& file) const
{
    file.WriteBytes(m_name, kUnitNameLength);
    const std::int32_t fields[5] = {m_id, m_layerId, m_pathId, m_playMode, m_loop};
    file.WriteInts(fields, 5);
    file.WriteVectors(&m_vector, 1);
    const std::int32_t restart = m_restart;
    file.WriteInts(&restart, 1);
}

bool CEvent::Read(CUnitFile& file)
{
    std::int32_t fields[5];
    std::int32_t restart = 0;
    if (!file.ReadBytes(m_name, kUnitNameLength) || !file.ReadInts(fields, 5) || !file.ReadVectors(&m_vector, 1) ||
        !file.ReadInts(&restart, 1))
        return false;
    // Readers use the name up to its first zero; a field without one ends here.
    m_name[kUnitNameLength - 1] = '\0';
    m_id = fields[0];
    m_layerId = fields[1];
    m_pathId = fields[2];
    m_playMode = fields[3];
    m_loop = fields[4];
    m_restart = restart;
    return true;
}

int CEventManager::Find(const char* name) const
{
    if (name == nullptr)
        return -1;
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? -1 : found->second;
}

int CEventManager::TakeSlot(std::unique_ptr<CEvent>& event, bool& reused)
{
    int id = 0;
    if (!m_freeSlots.empty())
    {
        // The heap top is the smallest freed id: with ids 3 and 0 free, 0 is taken first.
        id = m_freeSlots.top();
        m_freeSlots.pop();
        reused = true;
        m_events[static_cast<std::size_t>(id)] = std::move(event);
    }
    else
    {
        reused = false;
        m_events.push_back(std::move(event));
        id = GetSize() - 1;
    }
    // emplace keeps an existing mapping, so the name must be checked with Find before this call,
    // as both callers do.
    m_byName.emplace(m_events[static_cast<std::size_t>(id)]->m_name, id);
    return id;
}

bool CEventManager::Add(std::unique_ptr<CEvent> event, CEventLogger& log)
{
    if (Find(event->m_name) >= 0)
    {
        log.Log(kLogChange, "CEventManager: Event \xB4%s\xB4 schon vorhanden", event->m_name);
        return false;
    }
    bool reused = false;
    CEvent* added = event.get();
    const int id = TakeSlot(event, reused);
    // The ID is stored in the event only once it has a slot, through a pointer taken before the
    // unique_ptr was moved away.
    added->m_id = id;
    log.Log(kLogChange, reused ? "CEventManager::Event %s ID:%i added now" : "CEventManager::Event %s ID:%i added",
            added->m_name, id);
    return true;
}

void CEventManager::RemoveFirst(CEventLogger& log)
{
    if (m_events.empty() || !m_events[0])
        return;
    log.Log(kLogChange, "CUnit::Layer %s ID:%i removed", m_events[0]->m_name, 0);
    // The name mapping goes before the event is reset, while m_name is still readable. A second
    // call finds slot 0 empty and returns, so 0 is never queued twice.
    m_byName.erase(m_events[0]->m_name);
    m_events[0].reset();
    m_freeSlots.push(0);
}

int CEventManager::CountPresent() const
{
    int count = 0;
    for (const auto& event : m_events)
        count += event ? 1 : 0;
    return count;
}

void CEventManager::Write(CUnitFile& file) const
{
    const std::int32_t count = CountPresent();
    file.WriteInts(&count, 1);
    for (const auto& event : m_events)
        if (event)
            event->Write(file);
}

bool CEventManager::Read(CUnitFile& file, CEventLogger& log)
{
    std::int32_t count = 0;
    // A count larger than the remaining bytes divided by 1040 cannot be whole and is refused
    // before any event is made.
    if (!file.ReadInts(&count, 1) || count < 0 ||
        static_cast<std::size_t>(count) > file.Remaining() / kEventRecordBytes)
        return false;
    if (count > CUnitFile::kMaxEvents)
    {
        log.Log(kLogChange, "CEventManager.Load(): %i events are more than %i", count, CUnitFile::kMaxEvents);
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto event = std::make_unique<CEvent>();
        if (!event->Read(file))
            return false;
        if (Find(event->m_name) >= 0)
        {
            log.Log(kLogChange, "CEventManager.Load(): Event \xB4%s\xB4 schon vorhanden", event->m_name);
            // A duplicate is dropped and reading continues; when the table started empty, later
            // events get ids one lower than their position in the archive.
            continue;
        }
        bool reused = false;
        CEvent* added = event.get();
        const int id = TakeSlot(event, reused);
        added->m_id = id;
        log.Log(kLogChange, "CEventManager.Load():Event %s ID:%i added", added->m_name, id);
    }
    return true;
}

// Fuzz target of the unit archive reader: any entry bytes must load into a
// prototype or be refused, reading nothing outside the entry and keeping
// nothing of a refused archive.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "misc/eventlogger.h"
#include "units/texturepool.h"
#include "units/unit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A closed log drops its messages; a pool without device makes no
    // textures, so frames load without one.
    static CEventLogger log;
    static CZetTexturePool pool;
    auto* unit = new CUnit(log); // reference counted: Release destroys it
    unit->m_info = std::make_unique<UnitInfo>();
    const bool loaded = unit->LoadEntry(data, size, pool);
    if (!loaded && (unit->m_layerCount != 0 || unit->m_events.GetSize() != 0))
        __builtin_trap();
    unit->DestroyContents();
    unit->Release();
    return 0;
}

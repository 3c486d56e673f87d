/*
 * Gives each event slot its own owned, empty-named placeholder, so no slot starts out null.
 */
#include "units/unitinstance.h"

CUnitInstance::CUnitInstance()
{
    for (std::size_t i = 0; i < m_placeholders.size(); ++i)
    {
        auto placeholder = std::make_unique<CEvent>();
        CopyUnitName(placeholder->m_name, "");
        m_slots[i] = placeholder.get();
        m_placeholders[i] = std::move(placeholder);
    }
}

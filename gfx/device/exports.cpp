// The graphics library's exports: the only way in for the programs that load
// it. Both are plain C functions so a loader finds them by name.
#include "gfx/core/eventlog.h"
#include "gfx/device/zet.h"

#define ZET_DX_EXPORT extern "C" __attribute__((visibility("default")))

// Fills an empty slot with the library's device and opens the event log.
// 2 when the slot is filled already (or missing), leaving everything as it was.
ZET_DX_EXPORT HRESULT CreateGFXDevice(HINSTANCE, IZetGFXDevice** ppDevice)
{
    if (ppDevice == nullptr || *ppDevice != nullptr)
        return ZET_FAILED;
    *ppDevice = &CZet::Instance();
    GetEventLog().Open("Zet-Engine_Log.html");
    GetEventLog().Log(LOG_BLUE | LOG_BOLD | LOG_UNDERLINE, "Zet-Engine Log-File");
    return ZET_OK;
}

// Empties the slot and closes the event log; the device itself lives until the
// library is unloaded. 2 for an empty (or missing) slot.
ZET_DX_EXPORT HRESULT ReleaseGFXDevice(IZetGFXDevice** ppDevice)
{
    if (ppDevice == nullptr || *ppDevice == nullptr)
        return ZET_FAILED;
    GetEventLog().Close();
    *ppDevice = nullptr;
    return ZET_OK;
}

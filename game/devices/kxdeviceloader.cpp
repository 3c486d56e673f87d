/*
 * Passes creation and release of the unit-manager device to the generic library helpers for its
 * row, with load failures always reported.
 */
#include "game/devices/kxdeviceloader.h"

#include "game/devices/devicelibrary.h"

CKxDeviceLoader::CKxDeviceLoader(HINSTANCE instance) : m_Instance(instance) {}

HRESULT CKxDeviceLoader::CreateKXDevice()
{
    return CreateDeviceFromLibrary(EDeviceRow::UnitManager, true, m_KXDevice, m_KXLibrary);
}

HRESULT CKxDeviceLoader::ReleaseKXDevice()
{
    ReleaseDeviceFromLibrary(EDeviceRow::UnitManager, true, m_KXDevice, m_KXLibrary);
    return 0;
}

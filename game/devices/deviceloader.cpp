/*
 * Loads each device kind from its own library through the shared row helpers and keeps each row's
 * device pointer and library handle in members. Each Create call fills one pair, ReleaseDevices
 * hands every pair back at shutdown, and GetLibrary gives a row's handle.
 */
#include "game/devices/deviceloader.h"

#include <cstring>
#include <string>

#include "game/devices/devicelibrary.h"

CDeviceLoader::CDeviceLoader(HINSTANCE instance) : m_Instance(instance) {}

HRESULT CDeviceLoader::CreateGFXDevice(const char* apiName, bool showLoadError)
{
    // A null name becomes empty and fails the check like any name other than exactly Direct3D,
    // with an error box under the graphics caption.
    const char* name = apiName != nullptr ? apiName : "";
    if (std::strcmp(name, "Direct3D") != 0)
    {
        const std::string text = "API '" + std::string(name) + "' not yet supported.";
        ShowDeviceError(DeviceRow(EDeviceRow::Graphics).caption, text.c_str());
        return E_FAIL;
    }
    return CreateDeviceFromLibrary(EDeviceRow::Graphics, showLoadError, m_GFXDevice, m_GFXLibrary);
}

HRESULT CDeviceLoader::CreateGENDevice(bool showLoadError)
{
    return CreateDeviceFromLibrary(EDeviceRow::Generators, showLoadError, m_GENDevice, m_GENLibrary);
}

HRESULT CDeviceLoader::CreateDIDevice(bool showLoadError)
{
    return CreateDeviceFromLibrary(EDeviceRow::Input, showLoadError, m_DIDevice, m_DILibrary);
}

HRESULT CDeviceLoader::CreateAudioDevice(bool showLoadError)
{
    return CreateDeviceFromLibrary(EDeviceRow::Audio, showLoadError, m_AudioDevice, m_AudioLibrary);
}

HRESULT CDeviceLoader::CreatePhysicsDevice(bool showLoadError)
{
    return CreateDeviceFromLibrary(EDeviceRow::Physics, showLoadError, m_PhysicsDevice, m_PhysicsLibrary);
}

HRESULT CDeviceLoader::CreateAIDevice(bool showLoadError)
{
    return CreateDeviceFromLibrary(EDeviceRow::AI, showLoadError, m_AIDevice, m_AILibrary);
}

HRESULT CDeviceLoader::CreateNetworkDevice(bool showLoadError)
{
    return CreateDeviceFromLibrary(EDeviceRow::Network, showLoadError, m_NetworkDevice, m_NetworkLibrary);
}

HRESULT CDeviceLoader::ReleaseDevices()
{
    // Input is released after AI, not in row order. Every row but Network reports a missing
    // library or release export; a missing Network library or export passes silently.
    ReleaseDeviceFromLibrary(EDeviceRow::Graphics, true, m_GFXDevice, m_GFXLibrary);
    ReleaseDeviceFromLibrary(EDeviceRow::Generators, true, m_GENDevice, m_GENLibrary);
    ReleaseDeviceFromLibrary(EDeviceRow::Audio, true, m_AudioDevice, m_AudioLibrary);
    ReleaseDeviceFromLibrary(EDeviceRow::Physics, true, m_PhysicsDevice, m_PhysicsLibrary);
    ReleaseDeviceFromLibrary(EDeviceRow::AI, true, m_AIDevice, m_AILibrary);
    ReleaseDeviceFromLibrary(EDeviceRow::Input, true, m_DIDevice, m_DILibrary);
    ReleaseDeviceFromLibrary(EDeviceRow::Network, false, m_NetworkDevice, m_NetworkLibrary);
    // Release failures do not reach the caller: the result is always 0.
    return 0;
}

HRESULT CDeviceLoader::ReleaseGraphicsDevice()
{
    // The library handle is kept, so a later ReleaseDevices still finds the graphics release
    // export.
    ReleaseDeviceFromLibrary(EDeviceRow::Graphics, true, m_GFXDevice, m_GFXLibrary);
    return 0;
}

HMODULE CDeviceLoader::GetLibrary(EDeviceRow row) const
{
    switch (row)
    {
    case EDeviceRow::Graphics:
        return m_GFXLibrary;
    case EDeviceRow::Generators:
        return m_GENLibrary;
    case EDeviceRow::Input:
        return m_DILibrary;
    case EDeviceRow::Audio:
        return m_AudioLibrary;
    case EDeviceRow::Physics:
        return m_PhysicsLibrary;
    case EDeviceRow::AI:
        return m_AILibrary;
    case EDeviceRow::Network:
        return m_NetworkLibrary;
    // The unit manager has no library handle in this loader; it and any value outside the listed
    // rows answer null.
    case EDeviceRow::UnitManager:
        break;
    }
    return nullptr;
}

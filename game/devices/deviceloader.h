// CDeviceLoader: loads the libraries of the seven engine devices (graphics,
// generators, input, audio, physics, AI, network) by file name at start-up,
// lets each create its device, and hands the devices back at shutdown.
//
// Ownership: every device belongs to its library. The loader only keeps what
// a creation export wrote and passes the same slot back to the release
// export; callers copy the device pointers they need after a successful
// creation and never free them. Libraries stay loaded until the process
// ends, also after ReleaseDevices.
#pragma once

#include "game/devices/devicetable.h"
#include "win32/handles.h"
#include "win32/types.h"

class IZetGFXDevice;
class IZetGENDevice;
class IZetDIDevice;
class IZetDADevice;
class IZetPHDevice;
class IZetAIDevice;
class IZetWSNDevice;

class CDeviceLoader
{
public:
    explicit CDeviceLoader(HINSTANCE instance);
    CDeviceLoader(const CDeviceLoader&) = delete;
    CDeviceLoader& operator=(const CDeviceLoader&) = delete;

    // Only the api name "Direct3D" (exact case) is accepted; any other is
    // reported and loads nothing. All creations answer 0 or E_FAIL. A missing
    // library is reported only when showLoadError is set; a missing or
    // failing creation export always is.
    HRESULT CreateGFXDevice(const char* apiName, bool showLoadError);
    HRESULT CreateGENDevice(bool showLoadError);
    HRESULT CreateDIDevice(bool showLoadError);
    HRESULT CreateAudioDevice(bool showLoadError);
    HRESULT CreatePhysicsDevice(bool showLoadError);
    HRESULT CreateAIDevice(bool showLoadError);
    HRESULT CreateNetworkDevice(bool showLoadError);

    // Hands back graphics, generators, audio, physics, AI, input and network,
    // in this order. A library without its release export (or never loaded)
    // is reported, except the network library, whose absence is the normal
    // case and stays silent. Always 0.
    HRESULT ReleaseDevices();
    // Releases the graphics device alone: what a start that loaded nothing
    // else (--help) hands back, without reports on the libraries it never
    // asked for. Always 0.
    HRESULT ReleaseGraphicsDevice();

    IZetGFXDevice* GetGFXDevice() const { return m_GFXDevice; }
    IZetGENDevice* GetGENDevice() const { return m_GENDevice; }
    IZetDIDevice* GetDIDevice() const { return m_DIDevice; }
    IZetDADevice* GetAudioDevice() const { return m_AudioDevice; }
    IZetPHDevice* GetPhysicsDevice() const { return m_PhysicsDevice; }
    IZetAIDevice* GetAIDevice() const { return m_AIDevice; }
    IZetWSNDevice* GetNetworkDevice() const { return m_NetworkDevice; }
    // The handle the last creation of that row stored; null for the unit
    // manager's row, which CKxDeviceLoader loads.
    HMODULE GetLibrary(EDeviceRow row) const;

private:
    HINSTANCE m_Instance;
    IZetGFXDevice* m_GFXDevice = nullptr;
    HMODULE m_GFXLibrary = nullptr;
    IZetGENDevice* m_GENDevice = nullptr;
    HMODULE m_GENLibrary = nullptr;
    IZetDIDevice* m_DIDevice = nullptr;
    HMODULE m_DILibrary = nullptr;
    IZetDADevice* m_AudioDevice = nullptr;
    HMODULE m_AudioLibrary = nullptr;
    IZetPHDevice* m_PhysicsDevice = nullptr;
    HMODULE m_PhysicsLibrary = nullptr;
    IZetAIDevice* m_AIDevice = nullptr;
    HMODULE m_AILibrary = nullptr;
    IZetWSNDevice* m_NetworkDevice = nullptr;
    HMODULE m_NetworkLibrary = nullptr;
};

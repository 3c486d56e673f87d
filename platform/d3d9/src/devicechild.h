// Base of everything a device creates: it keeps the device alive for as long
// as it lives and tells the device when it dies, so that no state of the
// device or of a state block points at it any more.
#pragma once

#include "comobject.h"

namespace d3d9
{

class Device;

// Reference counting of the device, out of line so that this header does not
// need the device's definition.
void AddDeviceReference(Device& device);
void ReleaseDeviceReference(Device& device);
IDirect3DDevice9* DeviceInterface(Device& device);

template <class Interface> class DeviceChild : public ComObject<Interface>
{
public:
    explicit DeviceChild(Device& device) : m_Device(device) { AddDeviceReference(device); }
    ~DeviceChild() override { ReleaseDeviceReference(m_Device); }

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override
    {
        if (ppDevice == nullptr)
            return D3DERR_INVALIDCALL;
        HandOut(DeviceInterface(m_Device), ppDevice);
        return D3D_OK;
    }
    Device& Owner() const { return m_Device; }

protected:
    Device& m_Device;
};

// The resource part shared by textures, surfaces and buffers.
template <class Interface, D3DRESOURCETYPE kType> class Resource : public DeviceChild<Interface>
{
public:
    using DeviceChild<Interface>::DeviceChild;
    DWORD SetPriority(DWORD priority) override
    {
        const DWORD old = m_Priority;
        m_Priority = priority;
        return old;
    }
    DWORD GetPriority() override { return m_Priority; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return kType; }

private:
    DWORD m_Priority = 0;
};

} // namespace d3d9

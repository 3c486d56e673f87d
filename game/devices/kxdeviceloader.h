// CKxDeviceLoader: loads the unit-manager device's library, lets it create
// the device, and hands the device back at shutdown.
//
// Ownership: the device belongs to its library; the loader keeps the slot
// the creation export filled, callers copy the pointer and never free it.
// The library stays loaded until the process ends.
#pragma once

#include "win32/handles.h"
#include "win32/types.h"

class IKXDevice;

class CKxDeviceLoader
{
public:
    explicit CKxDeviceLoader(HINSTANCE instance);
    CKxDeviceLoader(const CKxDeviceLoader&) = delete;
    CKxDeviceLoader& operator=(const CKxDeviceLoader&) = delete;

    // 0 or E_FAIL; every failure, a missing library included, is reported.
    HRESULT CreateKXDevice();
    // A missing release export (or library) is reported; a null device calls
    // nothing. Always 0.
    HRESULT ReleaseKXDevice();

    IKXDevice* GetKXDevice() const { return m_KXDevice; }
    HMODULE GetLibrary() const { return m_KXLibrary; }

private:
    HINSTANCE m_Instance;
    IKXDevice* m_KXDevice = nullptr;
    HMODULE m_KXLibrary = nullptr;
};

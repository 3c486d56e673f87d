// The two exports the game's device loader looks up by name.
#include "units/kxdev.h"

#define KXDEV_EXPORT extern "C" __attribute__((visibility("default")))

KXDEV_EXPORT HRESULT CreateKXDevice(HINSTANCE instance, IKXDevice** device)
{
    if (device == nullptr || *device != nullptr)
        return E_FAIL;
    *device = new KXDEV(instance); // the library's object: ReleaseKXDevice destroys it
    return 0;
}

KXDEV_EXPORT HRESULT ReleaseKXDevice(IKXDevice** device)
{
    if (device == nullptr || *device == nullptr)
        return E_FAIL;
    delete *device;
    *device = nullptr;
    return 0;
}

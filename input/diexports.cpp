// The two exports the device loader looks up by name; nothing else of the
// library is visible.
#include <new>

#include "input/zetdi.h"
#include "input/zetdidevice.h"

#define ZET_DI_EXPORT extern "C" __attribute__((visibility("default")))

ZET_DI_EXPORT HRESULT CreateDIDevice(HMODULE module, IZetDIDevice** device)
{
    if (device == nullptr || *device != nullptr)
        return 2;
    // Short memory leaves the slot empty and still answers 0; callers check
    // the pointer.
    *device = new (std::nothrow) CZetDI(module);
    return 0;
}

ZET_DI_EXPORT HRESULT ReleaseDIDevice(IZetDIDevice** device)
{
    if (device == nullptr || *device == nullptr)
        return 2;
    delete *device;
    *device = nullptr;
    return 0;
}

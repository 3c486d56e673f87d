// The two exports the device loader looks up by name; nothing else of the
// library is visible.
#include <new>

#include "physics/zetph.h"
#include "physics/zetphdevice.h"

#define ZET_PH_EXPORT extern "C" __attribute__((visibility("default")))

ZET_PH_EXPORT int CreatePhysicsDevice(void* module, IZetPHDevice** device)
{
    if (!device || *device)
        return 2;
    // Short memory leaves the slot empty and still answers 0; callers check
    // the pointer.
    *device = new (std::nothrow) ZetPH(module);
    return 0;
}

ZET_PH_EXPORT int ReleasePhysicsDevice(IZetPHDevice** device)
{
    if (!device || !*device)
        return 2;
    delete *device;
    *device = nullptr;
    return 0;
}

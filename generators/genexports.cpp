// The two exports the device loader looks up by name. They are the only
// symbols of the library besides its copy of the vector class.
#include <new>

#include "generators/zetgendevice.h"
#include "generators/zetgenerators.h"

#define ZET_GEN_EXPORT extern "C" __attribute__((visibility("default")))

ZET_GEN_EXPORT int CreateGENDevice(void* /*module*/, IZetGENDevice** device)
{
    if (!device)
        return 2;
    if (*device)
        return 2;
    // Short memory still answers 0 with an empty slot; callers check it.
    *device = new (std::nothrow) CZetGenerators();
    return 0;
}

ZET_GEN_EXPORT int ReleaseGENDevice(IZetGENDevice** device)
{
    if (!device || !*device)
        return 2;
    delete *device;
    *device = nullptr;
    return 0;
}

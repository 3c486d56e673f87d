#include "dsetup/dsetup.h"

#include <dlfcn.h>

#define DSETUP_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
DSETUP_CALLBACK g_callback = nullptr;

// The runtime is usable when the GL library can be loaded; the context itself
// is checked by the graphics device when it is created.
bool RuntimePresent()
{
    static const bool present = []
    {
        void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (gl == nullptr)
            gl = dlopen("libOpenGL.so.0", RTLD_LAZY | RTLD_LOCAL);
        return gl != nullptr; // kept loaded: libraries are never unloaded while the program runs
    }();
    return present;
}
} // namespace

DSETUP_EXPORT int DirectXSetupSetCallback(DSETUP_CALLBACK callback)
{
    g_callback = callback;
    return 0;
}

DSETUP_EXPORT int DirectXSetupGetVersion(DWORD* version, DWORD* revision)
{
    if (!RuntimePresent())
        return 0;
    if (version != nullptr)
        *version = DSETUP_RUNTIME_VERSION;
    if (revision != nullptr)
        *revision = DSETUP_RUNTIME_REVISION;
    return 1;
}

// Nothing can be installed from here: the system's package manager provides
// OpenGL. Succeeds when the runtime is already present.
DSETUP_EXPORT int DirectXSetupA(HWND /*window*/, char* /*sourcePath*/, DWORD /*flags*/)
{
    return RuntimePresent() ? DSETUPERR_SUCCESS : DSETUPERR_SOURCEFILENOTFOUND;
}

#include "win32/sdl.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace
{
bool IsDriverModule(const char* path)
{
    static const char* const kMarkers[] = {"/dri/", "libgallium", "libLLVM", "_mesa.so", "libglapi"};
    for (const char* marker : kMarkers)
        if (std::strstr(path, marker) != nullptr)
            return true;
    return false;
}

int Pin(dl_phdr_info* info, size_t /*size*/, void* /*data*/)
{
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0' && IsDriverModule(info->dlpi_name))
    {
        // Only raises the flag of a module that is already loaded; the extra
        // reference is never dropped, which is the point.
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}
} // namespace

namespace win32
{
void KeepGlDriverResident()
{
    dl_iterate_phdr(Pin, nullptr);
}
} // namespace win32

// Kernel objects behind HANDLE values (open files, file mappings, searches).
//
// A handle is the address of a live object registered here; CloseHandle and
// FindClose check membership first, so a stale or foreign handle fails with
// ERROR_INVALID_HANDLE instead of touching freed memory.
#pragma once

#include <memory>

#include "win32/handles.h"
#include "win32/types.h"

namespace win32::detail
{

class KernelObject
{
public:
    virtual ~KernelObject() = default;
};

// Takes ownership and returns the handle.
HANDLE Register(std::unique_ptr<KernelObject> object);

// The object of a handle if it is live and of type T, else null (and the last
// error ERROR_INVALID_HANDLE).
KernelObject* Lookup(HANDLE handle);
void SetLastErrorInvalidHandle();
template <typename T> T* LookupAs(HANDLE handle)
{
    auto* object = dynamic_cast<T*>(Lookup(handle));
    if (object == nullptr)
        SetLastErrorInvalidHandle();
    return object;
}

// Destroys the object of a handle; false when it was not live.
bool Unregister(HANDLE handle);

// The Windows error code for a POSIX errno.
DWORD ErrorOfErrno(int error);

} // namespace win32::detail

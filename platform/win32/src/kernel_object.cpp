/*
 * Keeps the table of live kernel objects, keyed by their own addresses and guarded by one mutex,
 * and maps POSIX errno values to Windows error codes. Register stores an object, Lookup finds it
 * by handle and sets ERROR_INVALID_HANDLE when it is absent, and Unregister takes it out and
 * destroys it.
 */
#include "kernel_object.h"

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "win32/errors.h"

namespace win32::detail
{
namespace
{
std::mutex g_mutex;

std::unordered_map<HANDLE, std::unique_ptr<KernelObject>>& Objects()
{
    static std::unordered_map<HANDLE, std::unique_ptr<KernelObject>> objects;
    return objects;
}
} // namespace

// The handle is the object's address, so two live objects can never share a handle.
HANDLE Register(std::unique_ptr<KernelObject> object)
{
    std::lock_guard lock(g_mutex);
    HANDLE handle = object.get();
    Objects().emplace(handle, std::move(object));
    return handle;
}

// The pointer returned stays valid only until Unregister runs for the same handle.
KernelObject* Lookup(HANDLE handle)
{
    std::lock_guard lock(g_mutex);
    const auto found = Objects().find(handle);
    if (found == Objects().end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second.get();
}

void SetLastErrorInvalidHandle()
{
    SetLastError(ERROR_INVALID_HANDLE);
}

// The object is moved out under the lock and destroyed after it is released, so a destructor that
// uses this table again does not block on the non-recursive g_mutex.
bool Unregister(HANDLE handle)
{
    std::unique_ptr<KernelObject> object;
    {
        std::lock_guard lock(g_mutex);
        const auto found = Objects().find(handle);
        if (found == Objects().end())
            return false;
        object = std::move(found->second);
        Objects().erase(found);
    }
    return true; // the object dies here, outside the lock
}

// Any errno not listed falls back to ERROR_INVALID_PARAMETER.
DWORD ErrorOfErrno(int error)
{
    switch (error)
    {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
        return ERROR_INVALID_NAME;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

} // namespace win32::detail

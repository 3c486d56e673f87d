/*
 * Provides the Windows last-error value, FormatMessage for system message texts, and the
 * LocalAlloc and LocalFree pair that FormatMessage uses for allocated buffers. The last error is
 * thread-local, so each thread sees only the codes it set itself. FormatMessage looks the code up
 * in a fixed table of texts, appends a line break, and hands the result either into the caller's
 * buffer or into a new LocalAlloc block. Memory from LocalAlloc must go back through LocalFree,
 * since the pointer handed out lies behind a size header.
 */
#include "win32/errors.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "win32/codepage.h"

namespace
{
// Starts at ERROR_SUCCESS in every thread.
thread_local DWORD t_lastError = ERROR_SUCCESS;

struct ErrorEntry
{
    DWORD code;
    const char* text;
};

// Texts of the codes this layer sets. Callers show them to users (the device
// loader's missing-export box), so each says plainly what failed.
constexpr ErrorEntry kErrors[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_INVALID_DRIVE, "The system cannot find the drive specified."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_BAD_LENGTH, "The program issued a command but the command length is incorrect."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_BAD_EXE_FORMAT, "The library is not a valid shared library for this system."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_MR_MID_NOT_FOUND, "The system cannot find message text for this message number."},
    {ERROR_INVALID_ADDRESS, "Attempt to access invalid address."},
    {ERROR_FILE_INVALID, "The volume for a file has been externally altered so that the opened file is no "
                         "longer valid."},
    {ERROR_MAPPED_ALIGNMENT, "The base address or the file offset specified does not have the proper "
                             "alignment."},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class."},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The specified resource name cannot be found in the image file."},
};

// Memory handed out by LocalAlloc carries its size in front so LocalFree can
// tell nothing more than free() needs; the header keeps max alignment.
struct alignas(std::max_align_t) LocalHeader
{
    std::size_t bytes;
};

// With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is really the address of a pointer that receives a
// LocalAlloc block, which the caller frees with LocalFree. Otherwise size must leave room for the
// terminator, so a 10-character text needs a size of at least 11. The returned count does not
// include the terminator.
template <typename Char>
DWORD Deliver(DWORD flags, const std::basic_string<Char>& text, Char* buffer, DWORD size)
{
    if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0)
    {
        if (buffer == nullptr)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        auto* memory = static_cast<Char*>(LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(Char)));
        // LocalAlloc has already set ERROR_NOT_ENOUGH_MEMORY.
        if (memory == nullptr)
            return 0;
        std::copy(text.begin(), text.end(), memory);
        memory[text.size()] = Char{};
        *reinterpret_cast<Char**>(buffer) = memory;
        return static_cast<DWORD>(text.size());
    }
    if (buffer == nullptr || size <= text.size())
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = Char{};
    return static_cast<DWORD>(text.size());
}

bool SystemText(DWORD flags, DWORD messageId, std::string& text)
{
    // Only system messages are served; formatting from a source string is refused.
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    const char* found = win32::ErrorText(messageId);
    if (found == nullptr)
    {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return false;
    }
    text = found;
    // The trailing CRLF counts toward the length that FormatMessage returns.
    text += "\r\n";
    return true;
}
} // namespace

namespace win32
{
const char* ErrorText(DWORD error)
{
    // Linear search of the table; a code that is not listed gives null.
    for (const ErrorEntry& entry : kErrors)
        if (entry.code == error)
            return entry.text;
    return nullptr;
}
} // namespace win32

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

DWORD FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD /*languageId*/, LPSTR buffer,
                     DWORD size, std::va_list* /*arguments*/)
{
    std::string text;
    if (!SystemText(flags, messageId, text))
        return 0;
    return Deliver(flags, text, buffer, size);
}

DWORD FormatMessageW(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD /*languageId*/, LPWSTR buffer,
                     DWORD size, std::va_list* /*arguments*/)
{
    std::string text;
    if (!SystemText(flags, messageId, text))
        return 0;
    // The table text is UTF-8 and is widened before it is delivered.
    return Deliver(flags, win32::WideFromUtf8(text), buffer, size);
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes)
{
    // The header sits in front of the block, and its max alignment keeps the pointer after it
    // aligned for any type.
    void* block = std::malloc(sizeof(LocalHeader) + bytes);
    if (block == nullptr)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* header = static_cast<LocalHeader*>(block);
    header->bytes = bytes;
    // Without LMEM_ZEROINIT the contents are left as malloc returns them.
    if ((flags & LMEM_ZEROINIT) != 0)
        std::memset(header + 1, 0, bytes);
    return header + 1;
}

HLOCAL LocalFree(HLOCAL memory)
{
    if (memory != nullptr)
        std::free(static_cast<LocalHeader*>(memory) - 1);
    // Always returns null, which is what callers of LocalFree check for success.
    return nullptr;
}

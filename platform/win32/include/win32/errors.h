// The calling thread's last error code and the system texts for it.
//
// Every call of the stand-in that fails the Windows way (null handle, FALSE,
// INVALID_HANDLE_VALUE) sets the last error with the code Windows would give,
// so callers that show FormatMessageA's text tell the user what went wrong.
#pragma once

#include <cstdarg>

#include "win32/api.h"
#include "win32/types.h"

using HLOCAL = void*;

WIN32_API DWORD GetLastError();
WIN32_API void SetLastError(DWORD error);

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;
constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD MAKELANGID(WORD primary, WORD sub)
{
    return static_cast<WORD>((sub << 10) | primary);
}

// Only FORMAT_MESSAGE_FROM_SYSTEM is supported: the text for a system error
// code, ending in "\r\n" as Windows' texts do; the language is ignored (the
// texts are English). With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is really a
// char** that receives a LocalAlloc'd text the caller frees with LocalFree.
// Returns the text's length without terminator, 0 on failure (unknown code:
// ERROR_MR_MID_NOT_FOUND; buffer too small: ERROR_INSUFFICIENT_BUFFER).
WIN32_API DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                               DWORD size, std::va_list* arguments);
WIN32_API DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                               DWORD size, std::va_list* arguments);

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;
WIN32_API HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
// Returns null on success, the memory again on failure (as Windows does).
WIN32_API HLOCAL LocalFree(HLOCAL memory);

constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

namespace win32
{
// The English text of a system error code without the trailing "\r\n"; null
// for a code this layer never produces.
WIN32_API const char* ErrorText(DWORD error);
} // namespace win32

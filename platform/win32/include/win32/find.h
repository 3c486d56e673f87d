// Folder searches with Windows wildcards.
//
// A pattern is a Windows path whose last component may hold '*' (any run of
// characters) and '?' (one character), matched without regard to case; a
// pattern ending in ".*" also matches names without a dot ("*.*" matches
// everything, "Screenshots*.*" matches the folder "Screenshots"), one ending
// in "." matches only names without a dot. Results come in name order
// (ignoring case); a folder other than a drive root lists "." and ".." first,
// as Windows does. Attributes: FILE_ATTRIBUTE_DIRECTORY for folders, HIDDEN
// for dot names, READONLY for files that cannot be written, NORMAL otherwise.
// The search sees the folder as it was at FindFirstFile.
#pragma once

#include <string_view>

#include "win32/api.h"
#include "win32/files.h"
#include "win32/types.h"

struct WIN32_FIND_DATAW
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// The 8-bit form: names in Windows-1252, '?' for characters it lacks.
struct WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches,
// ERROR_PATH_NOT_FOUND when the folder does not exist.
WIN32_API HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
WIN32_API HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
WIN32_API BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data);
WIN32_API BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
WIN32_API BOOL FindClose(HANDLE search);

inline HANDLE FindFirstFile(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    return FindFirstFileW(pattern, data);
}
inline HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    return FindFirstFileA(pattern, data);
}
inline BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATAW data)
{
    return FindNextFileW(search, data);
}
inline BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATAA data)
{
    return FindNextFileA(search, data);
}

namespace win32
{
// Whether a file name matches a Windows wildcard pattern (rules above).
WIN32_API bool MatchesWildcard(std::wstring_view name, std::wstring_view pattern);
} // namespace win32

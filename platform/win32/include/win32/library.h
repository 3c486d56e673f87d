// Shared libraries and module names.
//
// A Windows library name is given its Linux meaning: the ".dll" extension (or
// none) becomes ".so"; a bare name is looked for in the executable's folder
// first, then in the current folder; a name with a folder ("DX\dsetup.dll") is
// a Windows path relative to the current folder. Names are matched without
// regard to case. Loading the same file twice gives the same handle, counted.
#pragma once

#include <string>
#include <string_view>

#include "win32/api.h"
#include "win32/handles.h"
#include "win32/types.h"

using FARPROC = void (*)();

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;

// Fails with ERROR_MOD_NOT_FOUND when no file exists under the mapped name,
// ERROR_BAD_EXE_FORMAT when the file is no loadable library (the loader's
// own text then goes to the debug output). The file handle must be null.
WIN32_API HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags);
WIN32_API HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags);
WIN32_API HMODULE LoadLibraryA(LPCSTR fileName);
WIN32_API HMODULE LoadLibraryW(LPCWSTR fileName);

// The export of a library (or, for a null module, of the program and what it
// loaded); ERROR_PROC_NOT_FOUND when it has none of that name.
WIN32_API FARPROC GetProcAddress(HMODULE module, LPCSTR name);
WIN32_API BOOL FreeLibrary(HMODULE module);

// A null name gives the program's own module handle; a name gives the handle
// of a library already loaded under that name.
WIN32_API HMODULE GetModuleHandleA(LPCSTR moduleName);
WIN32_API HMODULE GetModuleHandleW(LPCWSTR moduleName);

// The Windows path of the program (null module) or of a loaded library, e.g.
// "C:\bin\Vandra". Returns the length without terminator; a buffer that is
// too small gets a cut, terminated name, the result is size and the last
// error ERROR_INSUFFICIENT_BUFFER.
WIN32_API DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
WIN32_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

inline HMODULE LoadLibrary(LPCSTR fileName)
{
    return LoadLibraryA(fileName);
}
inline HMODULE LoadLibrary(LPCWSTR fileName)
{
    return LoadLibraryW(fileName);
}
inline HMODULE GetModuleHandle(LPCWSTR moduleName)
{
    return GetModuleHandleW(moduleName);
}
inline HMODULE GetModuleHandle(LPCSTR moduleName)
{
    return GetModuleHandleA(moduleName);
}
inline DWORD GetModuleFileName(HMODULE module, LPWSTR fileName, DWORD size)
{
    return GetModuleFileNameW(module, fileName, size);
}
inline DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size)
{
    return GetModuleFileNameA(module, fileName, size);
}

namespace win32
{
// The Linux file name a Windows library name maps to ("Zet_DX.dll" ->
// "Zet_DX.so", "DX\dsetup.dll" -> "DX/dsetup.so"), without any search.
WIN32_API std::string HostLibraryName(std::string_view windowsName);
} // namespace win32

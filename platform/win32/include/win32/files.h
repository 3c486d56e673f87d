// Files, folders, drives and the current folder with their Windows meaning.
//
// Every name goes through win32/paths.h: backslashes, drives C: (the data
// root) and Z: (the Linux root), rooted paths on the current drive and names
// matched without regard to case. 8-bit names are Windows-1252. Sharing modes
// are accepted and not enforced (Linux has no mandatory locks). Handles are
// owned by the caller until CloseHandle.
#pragma once

#include <cstdint>

#include "win32/api.h"
#include "win32/handles.h"
#include "win32/types.h"

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

struct SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD GENERIC_EXECUTE = 0x20000000u;
constexpr DWORD GENERIC_ALL = 0x10000000u;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000; // needed to open a folder

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

// CREATE_ALWAYS and OPEN_ALWAYS on an existing file succeed and set the last
// error ERROR_ALREADY_EXISTS. Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS.
WIN32_API HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                             DWORD creation, DWORD flagsAndAttributes, HANDLE templateFile);
WIN32_API HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                             DWORD creation, DWORD flagsAndAttributes, HANDLE templateFile);
// Synchronous only: an OVERLAPPED fails with ERROR_INVALID_PARAMETER.
WIN32_API BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD bytesRead, LPOVERLAPPED overlapped);
WIN32_API BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD bytesWritten,
                         LPOVERLAPPED overlapped);
WIN32_API DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
WIN32_API DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
WIN32_API BOOL CloseHandle(HANDLE object);

// File mappings are read-only: PAGE_READONLY and FILE_MAP_READ. Views stay
// valid after their mapping and file handles are closed, until unmapped.
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_WRITECOPY = 0x08;
constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
// View offsets must be multiples of this, as on Windows.
constexpr DWORD kAllocationGranularity = 65536;

WIN32_API HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                                    DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name);
WIN32_API HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                                    DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
WIN32_API LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
WIN32_API BOOL UnmapViewOfFile(LPCVOID view);

WIN32_API BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
WIN32_API BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
WIN32_API BOOL RemoveDirectoryW(LPCWSTR path);
WIN32_API BOOL RemoveDirectoryA(LPCSTR path);
WIN32_API BOOL DeleteFileW(LPCWSTR path);
WIN32_API BOOL DeleteFileA(LPCSTR path);
// Attributes as FindFirstFileW reports them (see win32/find.h).
WIN32_API DWORD GetFileAttributesW(LPCWSTR path);
WIN32_API DWORD GetFileAttributesA(LPCSTR path);

// The current folder as a Windows path ("C:\bin"). Returns the length without
// terminator, or the size needed including it when the buffer is too small.
WIN32_API DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
WIN32_API DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
WIN32_API BOOL SetCurrentDirectoryW(LPCWSTR path);
WIN32_API BOOL SetCurrentDirectoryA(LPCSTR path);

// "C:\" and "Z:\", each terminated, and a final terminator. Returns the
// length without the final terminator (8), or the size needed including it
// (9) when the buffer is too small.
WIN32_API DWORD GetLogicalDriveStringsW(DWORD size, LPWSTR buffer);
WIN32_API DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buffer);
WIN32_API DWORD GetLogicalDrives(); // bit 2 (C) and bit 25 (Z)

// Volume label "Zet" for C: and "Linux" for Z:; the file-system name is the
// Linux one of the folder behind the drive ("ext4", "tmpfs", "overlay" ...).
// The root must have the form "C:\" (a null root: the current drive).
constexpr DWORD FILE_CASE_SENSITIVE_SEARCH = 0x00000001;
constexpr DWORD FILE_CASE_PRESERVED_NAMES = 0x00000002;
constexpr DWORD FILE_UNICODE_ON_DISK = 0x00000004;
WIN32_API BOOL GetVolumeInformationW(LPCWSTR root, LPWSTR volumeName, DWORD volumeNameSize,
                                     LPDWORD serialNumber, LPDWORD maximumComponentLength,
                                     LPDWORD fileSystemFlags, LPWSTR fileSystemName,
                                     DWORD fileSystemNameSize);

inline HANDLE CreateFile(LPCWSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                         DWORD creation, DWORD flagsAndAttributes, HANDLE templateFile)
{
    return CreateFileW(name, access, shareMode, security, creation, flagsAndAttributes, templateFile);
}
inline HANDLE CreateFile(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                         DWORD creation, DWORD flagsAndAttributes, HANDLE templateFile)
{
    return CreateFileA(name, access, shareMode, security, creation, flagsAndAttributes, templateFile);
}
inline BOOL CreateDirectory(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    return CreateDirectoryW(path, security);
}
inline BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES security)
{
    return CreateDirectoryA(path, security);
}
inline BOOL DeleteFile(LPCWSTR path)
{
    return DeleteFileW(path);
}
inline BOOL DeleteFile(LPCSTR path)
{
    return DeleteFileA(path);
}
inline DWORD GetFileAttributes(LPCWSTR path)
{
    return GetFileAttributesW(path);
}
inline DWORD GetFileAttributes(LPCSTR path)
{
    return GetFileAttributesA(path);
}
inline BOOL SetCurrentDirectory(LPCWSTR path)
{
    return SetCurrentDirectoryW(path);
}
inline BOOL SetCurrentDirectory(LPCSTR path)
{
    return SetCurrentDirectoryA(path);
}

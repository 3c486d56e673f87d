// Windows base types and status codes with the sizes Windows gives them.
//
// LONG, DWORD and HRESULT are 32 bits on Windows whatever the data model, so
// they are fixed-width here; file formats and interfaces depend on it.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = int;
using BOOLEAN = BYTE;
using CHAR = char;
using WCHAR = wchar_t;
using FLOAT = float;
using HRESULT = std::int32_t;
using SIZE_T = std::size_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using ATOM = WORD;

// Message parameters are pointer-sized, as on 64-bit Windows.
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

#ifndef TRUE
// Each of these is guarded, so a definition of the same name from a header included earlier is
// kept.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
// The classic Windows path buffer length, terminating null included.
#define MAX_PATH 260
#endif

// LowPart comes first in memory, so u mirrors QuadPart's low and high halves only on a
// little-endian host: QuadPart 0x100000002 reads as LowPart 2, HighPart 1.
union LARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// EventTranslator keeps the cursor's screen position in this type.
struct POINT
{
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

struct SIZE
{
    LONG cx;
    LONG cy;
};

// 100-nanosecond intervals since 1601-01-01 (UTC).
struct FILETIME
{
    // The 64-bit count is dwHighDateTime times 2^32 plus dwLowDateTime.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// Each argument is cut to 8 bits first: MAKEWORD(0x34, 0x12) is 0x1234, and MAKEWORD(0x1FF, 0) is
// 0xFF.
constexpr WORD MAKEWORD(unsigned low, unsigned high)
{
    return static_cast<WORD>((low & 0xFFu) | ((high & 0xFFu) << 8));
}
// MAKELONG(0x5678, 0x1234) is 0x12345678; halves that set the top bit, such as MAKELONG(0xFFFF,
// 0xFFFF), give a negative LONG (-1).
constexpr LONG MAKELONG(unsigned low, unsigned high)
{
    return static_cast<LONG>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
// Taking uintptr_t lets WPARAM and LPARAM pass straight in. The result is unsigned, so a signed
// coordinate packed in lParam needs a cast to SHORT: LOWORD(-1) is 0xFFFF.
constexpr WORD LOWORD(std::uintptr_t value)
{
    return static_cast<WORD>(value & 0xFFFFu);
}
// Only bits 16 to 31 are read, so bits above 32 in a 64-bit parameter are dropped:
// HIWORD(0x12345678) is 0x1234.
constexpr WORD HIWORD(std::uintptr_t value)
{
    return static_cast<WORD>((value >> 16) & 0xFFFFu);
}
constexpr BYTE LOBYTE(std::uintptr_t value)
{
    return static_cast<BYTE>(value & 0xFFu);
}
// HIBYTE(0x1234) is 0x12.
constexpr BYTE HIBYTE(std::uintptr_t value)
{
    return static_cast<BYTE>((value >> 8) & 0xFFu);
}

// Status codes. The values are the Windows ones: callers and stored results
// compare against them numerically.
constexpr HRESULT S_OK = 0;
// S_FALSE counts as success for SUCCEEDED, but a caller comparing against S_OK sees a different
// result.
constexpr HRESULT S_FALSE = 1;
// Codes with the top bit set become negative LONGs here, which is what makes FAILED true for every
// E_ value.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

// Only the sign bit decides: S_FALSE (1) succeeds and E_FAIL fails.
constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

// Windows system error codes as GetLastError reports them.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
// LoadImage reports this when a name is null or has no Linux path.
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_BAD_FORMAT = 11;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_INVALID_DRIVE = 15;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
// GetObject sets this when the buffer is smaller than a BITMAP.
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_LENGTH = 24;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_DIRECTORY = 267;
constexpr DWORD ERROR_INVALID_ADDRESS = 487;
constexpr DWORD ERROR_FILE_INVALID = 1006;
constexpr DWORD ERROR_MAPPED_ALIGNMENT = 1132;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
// LoadImage sets this for any load without LR_LOADFROMFILE.
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

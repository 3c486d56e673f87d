// The Windows C runtime behaviours the engine relies on.
//
// They live in namespace crt rather than as global C symbols: a global rand or
// fopen would interpose glibc's for every library of the process, SDL and Mesa
// included. Engine code calls crt::rand(), crt::fopen() and so on.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "win32/api.h"

namespace crt
{

// The runtime's linear congruential generator: x = x * 214013 + 2531011,
// output (x >> 16) & 0x7FFF. One state per process, shared by every library;
// it starts at 1, as if srand(1) had been called.
constexpr int kRandMax = 0x7FFF; // the runtime's RAND_MAX (glibc's macro is larger)
WIN32_API int rand();
WIN32_API void srand(unsigned int seed);

// fopen with Windows path meaning (separators, drives, case-insensitive names,
// Windows-1252 8-bit names). Modes are the C ones; "t" is accepted and ignored.
WIN32_API std::FILE* fopen(const char* path, const char* mode);
WIN32_API std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode);

// Splits a path into drive ("C:"), folder (with its trailing separator), file
// name and extension (with its dot). Any output may be null. Outputs are sized
// _MAX_DRIVE, _MAX_DIR, _MAX_FNAME and _MAX_EXT and are always terminated.
constexpr std::size_t _MAX_DRIVE = 3;
constexpr std::size_t _MAX_DIR = 256;
constexpr std::size_t _MAX_FNAME = 256;
constexpr std::size_t _MAX_EXT = 256;
WIN32_API void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
WIN32_API void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);

// Wide formatting with the Windows meaning of the conversions: in a wide
// format %s and %c take wide arguments, %S and %C narrow ones (glibc reads
// them the other way round). Writes at most count characters including the
// terminator, always terminates when count > 0, and returns the length of
// the written text, or -1 when it was cut.
WIN32_API int _vsnwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, std::va_list args);
WIN32_API int _snwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, ...);

} // namespace crt

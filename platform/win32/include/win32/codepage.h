// Code pages. The 8-bit code page of the engine (CP_ACP) is Windows-1252, fixed.
#pragma once

#include <string>
#include <string_view>

#include "win32/api.h"
#include "win32/types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_1252 = 1252;
constexpr UINT CP_UTF8 = 65001;

// Windows semantics: a source length of -1 means "up to and including the
// terminator"; a destination size of 0 asks for the needed size.
WIN32_API int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength,
                                  wchar_t* dest, int destLength);
WIN32_API int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* source, int sourceLength,
                                  char* dest, int destLength, const char* defaultChar, BOOL* usedDefault);

namespace win32
{
// Helpers for the other stand-ins: 1252 bytes and wide text to UTF-8 (host
// file names, fonts) and back.
WIN32_API std::wstring WideFrom1252(std::string_view text);
WIN32_API std::string Utf8FromWide(std::wstring_view text);
WIN32_API std::string Utf8From1252(std::string_view text);
WIN32_API std::wstring WideFromUtf8(std::string_view text);

// Upper case of a character for Windows' case-insensitive names, the same in
// every C locale: ASCII, Latin-1 and Latin Extended-A, then the C library.
WIN32_API wchar_t UpperCase(wchar_t c);
} // namespace win32

/*
 * Writes debug strings to standard error as UTF-8, but only when the ZET_DEBUG_OUTPUT environment
 * variable is set.
 */
#include "win32/debug.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/codepage.h"

namespace
{
bool Enabled()
{
    // Read once on the first call; later changes to the environment are not seen.
    static const bool enabled = std::getenv("ZET_DEBUG_OUTPUT") != nullptr;
    return enabled;
}
} // namespace

void OutputDebugStringA(const char* text)
{
    if (text == nullptr || !Enabled())
        return;
    const std::string utf8 = win32::Utf8From1252(text);
    std::fputs(utf8.c_str(), stderr);
}

void OutputDebugStringW(const wchar_t* text)
{
    if (text == nullptr || !Enabled())
        return;
    const std::string utf8 = win32::Utf8FromWide(text);
    std::fputs(utf8.c_str(), stderr);
}

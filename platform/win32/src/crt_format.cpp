#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "win32/crt.h"

namespace
{
// Rewrites a format with Windows wide-printf meaning into glibc's: %s and %c
// take wide arguments there (glibc: %ls, %lc), %S and %C narrow ones
// (glibc: %s, %c); explicit h and l/w size prefixes keep their meaning.
std::wstring HostFormat(const wchar_t* format)
{
    std::wstring out;
    for (const wchar_t* p = format; *p != L'\0'; ++p)
    {
        out += *p;
        if (*p != L'%')
            continue;
        ++p;
        if (*p == L'%')
        {
            out += L'%';
            continue;
        }
        // flags, width, precision
        while (*p != L'\0' && std::wcschr(L"-+ #0123456789.*", *p) != nullptr)
            out += *p++;
        bool narrow = false;
        bool wide = false;
        if (*p == L'h' && (p[1] == L's' || p[1] == L'c'))
        {
            narrow = true;
            ++p;
        }
        else if ((*p == L'l' || *p == L'w') && (p[1] == L's' || p[1] == L'c'))
        {
            wide = true;
            ++p;
        }
        if (*p == L'\0')
            break;
        if (*p == L's' || *p == L'c')
        {
            if (!narrow || wide)
                out += L'l';
            out += *p;
        }
        else if (*p == L'S' || *p == L'C')
            out += static_cast<wchar_t>(*p == L'S' ? L's' : L'c');
        else
            out += *p;
    }
    return out;
}
} // namespace

namespace crt
{

int _vsnwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, std::va_list args)
{
    if (buffer == nullptr || count == 0 || format == nullptr)
        return -1;
    const std::wstring hostFormat = HostFormat(format);
    // glibc's vswprintf gives no length on overflow, so format into a buffer
    // that grows until the whole text fits, then copy what the caller has room for.
    std::vector<wchar_t> text(std::max<std::size_t>(count, 256));
    int length = -1;
    while (true)
    {
        std::va_list copy;
        va_copy(copy, args);
        length = std::vswprintf(text.data(), text.size(), hostFormat.c_str(), copy);
        va_end(copy);
        if (length >= 0 || text.size() >= (1u << 20))
            break;
        text.resize(text.size() * 4);
    }
    if (length < 0)
    {
        buffer[0] = L'\0';
        return -1;
    }
    const std::size_t n = std::min(static_cast<std::size_t>(length), count - 1);
    std::wmemcpy(buffer, text.data(), n);
    buffer[n] = L'\0';
    return static_cast<std::size_t>(length) < count ? length : -1;
}

int _snwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int result = _vsnwprintf(buffer, count, format, args);
    va_end(args);
    return result;
}

} // namespace crt

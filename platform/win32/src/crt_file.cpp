#include <algorithm>
#include <string>

#include "win32/codepage.h"
#include "win32/crt.h"
#include "win32/datafile.h"
#include "win32/filereplace.h"
#include "win32/paths.h"

namespace
{
// glibc reads the C mode letters and ignores the rest only partly; the
// Windows text-mode letter "t" is dropped since Linux makes no difference.
std::string HostMode(std::string_view mode)
{
    std::string out;
    for (char c : mode)
        if (c != 't')
            out += c;
    return out;
}

// A plain read ("r", "rb") opens only a regular file. A plain write ("w",
// "wb": the logs; every data file goes through win32/filereplace.h) never
// writes through a link: a link in the name's place is replaced. Update and
// exclusive modes keep the C meaning.
std::FILE* OpenHost(const std::string& host, const std::string& mode)
{
    const bool plain = mode.find_first_of("+x") == std::string::npos;
    if (plain && mode.starts_with('r'))
        return win32::OpenDataFile(host);
    if (plain && mode.starts_with('w'))
        return win32::OpenLogFile(host);
    return std::fopen(host.c_str(), mode.c_str());
}

void SplitPath(std::wstring_view path, std::wstring* drive, std::wstring* dir, std::wstring* fname,
               std::wstring* ext)
{
    std::size_t pos = 0;
    if (path.size() >= 2 && path[1] == L':')
    {
        if (drive)
            *drive = path.substr(0, 2);
        pos = 2;
    }
    const std::size_t lastSep = path.find_last_of(L"\\/");
    std::size_t nameStart = pos;
    if (lastSep != std::wstring_view::npos && lastSep >= pos)
    {
        if (dir)
            *dir = path.substr(pos, lastSep + 1 - pos);
        nameStart = lastSep + 1;
    }
    const std::wstring_view name = path.substr(nameStart);
    const std::size_t dot = name.find_last_of(L'.');
    if (fname)
        *fname = name.substr(0, dot);
    if (ext && dot != std::wstring_view::npos)
        *ext = name.substr(dot);
}

template <typename Char> void CopyOut(Char* dest, std::size_t size, const std::basic_string<Char>& text)
{
    if (dest == nullptr)
        return;
    const std::size_t n = std::min(text.size(), size - 1);
    std::copy_n(text.data(), n, dest);
    dest[n] = Char{};
}
} // namespace

namespace crt
{

std::FILE* fopen(const char* path, const char* mode)
{
    std::string host;
    if (mode == nullptr || !win32::ToHostPathA(path, host))
        return nullptr;
    return OpenHost(host, HostMode(mode));
}

std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode)
{
    std::string host;
    if (mode == nullptr || !win32::ToHostPathW(path, host))
        return nullptr;
    return OpenHost(host, HostMode(win32::Utf8FromWide(mode)));
}

void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext)
{
    std::wstring d, f, n, e;
    if (path != nullptr)
        SplitPath(path, &d, &f, &n, &e);
    CopyOut(drive, _MAX_DRIVE, d);
    CopyOut(dir, _MAX_DIR, f);
    CopyOut(fname, _MAX_FNAME, n);
    CopyOut(ext, _MAX_EXT, e);
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    // Split on the wide form so 1252 bytes pass through unchanged.
    std::wstring d, f, n, e;
    if (path != nullptr)
        SplitPath(win32::WideFrom1252(path), &d, &f, &n, &e);
    auto narrow = [](const std::wstring& w)
    {
        std::string s;
        for (wchar_t c : w)
        {
            char b = '?';
            WideCharToMultiByte(CP_ACP, 0, &c, 1, &b, 1, nullptr, nullptr);
            s += b;
        }
        return s;
    };
    CopyOut(drive, _MAX_DRIVE, narrow(d));
    CopyOut(dir, _MAX_DIR, narrow(f));
    CopyOut(fname, _MAX_FNAME, narrow(n));
    CopyOut(ext, _MAX_EXT, narrow(e));
}

} // namespace crt

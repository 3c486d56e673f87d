/*
 * Implements FindFirstFile, FindNextFile and FindClose over host directories. Search splits the
 * pattern into a folder and a name part, reads the whole folder in one pass, and keeps the names
 * that MatchesWildcard accepts and that can be stat'ed. It sorts them without regard to case, puts
 * "." and ".." in front except at roots, and stores the list in a FindObject registered as a
 * kernel handle. FindFirstFile fills the caller's data from the first entry, FindNextFile takes
 * each later entry through Next until ERROR_NO_MORE_FILES, and FindClose unregisters the handle.
 * The list is a snapshot, so changes to the folder after FindFirstFile are not seen.
 */
#include "win32/find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

#include "file_info.h"
#include "kernel_object.h"
#include "win32/codepage.h"
#include "win32/errors.h"
#include "win32/hostnames.h"
#include "win32/paths.h"

namespace
{
// One listed item, with everything the find data needs captured at search time.
struct Entry
{
    // Built by WideFromHostName, so host bytes that are not valid UTF-8 appear here as escape
    // characters.
    std::wstring name;
    DWORD attributes;
    FILETIME created;
    FILETIME accessed;
    FILETIME written;
    // Always 0 for directories, whatever stat reports.
    std::uint64_t size;
};

// Owns the snapshot of one search; its handle is its own address, given out by Register.
class FindObject final : public win32::detail::KernelObject
{
public:
    explicit FindObject(std::vector<Entry> entries) : m_Entries(std::move(entries)) {}
    // Returns a pointer into m_Entries that stays valid while the object is registered; once the
    // list is used up, every later call returns null.
    const Entry* Next() { return m_Next < m_Entries.size() ? &m_Entries[m_Next++] : nullptr; }

private:
    std::vector<Entry> m_Entries;
    // Index of the entry the next call to Next hands out.
    std::size_t m_Next = 0;
};

// Case folding shared by matching and sorting, so "readme" and "README" compare equal.
wchar_t Fold(wchar_t c)
{
    return win32::UpperCase(c);
}

// Classic two-pointer wildcard match with backtracking to the last '*':
// linear in practice, never recursive, so hostile patterns cannot blow the stack.
bool Match(std::wstring_view name, std::wstring_view pattern)
{
    // n walks the name and p walks the pattern.
    std::size_t n = 0, p = 0;
    // starP is the pattern index of the last '*' seen (npos when there is none), and starN is the
    // name index that star is currently taken to cover up to.
    std::size_t starP = std::wstring_view::npos, starN = 0;
    while (n < name.size())
    {
        // '?' consumes any one character; any other character other than '*' must match after
        // folding.
        if (p < pattern.size() &&
            (pattern[p] == L'?' || (pattern[p] != L'*' && Fold(pattern[p]) == Fold(name[n]))))
        {
            ++n;
            ++p;
        }
        else if (p < pattern.size() && pattern[p] == L'*')
        {
            // Remember the star and let it match nothing at first.
            starP = p++;
            starN = n;
        }
        else if (starP != std::wstring_view::npos)
        {
            // Mismatch after a star: it swallows one more name character and matching resumes just
            // after it. For name "abc" and pattern "*c", 'c' fails against 'a' and 'b', then
            // matches at starN 2.
            p = starP + 1;
            n = ++starN;
        }
        else
            return false;
    }
    // Stars left at the end of the pattern match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    // The name matches only when the whole pattern has been consumed.
    return p == pattern.size();
}

// Canonical path of a folder, or the input unchanged when realpath fails; the buffer realpath
// allocates is freed here.
std::string RealPath(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string out = resolved;
    std::free(resolved);
    return out;
}

// hostPath is the full host path of the item; the name is handed to AttributesOf as UTF-8 along
// with it.
Entry MakeEntry(std::wstring name, const std::string& hostPath, const struct stat& info)
{
    const std::string utf8 = win32::Utf8FromWide(name);
    return Entry{std::move(name),
                 win32::detail::AttributesOf(utf8, hostPath, info),
                 win32::detail::FileTimeOf(info.st_mtim),
                 win32::detail::FileTimeOf(info.st_atim),
                 win32::detail::FileTimeOf(info.st_mtim),
                 S_ISDIR(info.st_mode) ? 0u : static_cast<std::uint64_t>(info.st_size)};
}

// stat follows a symbolic link to its target first; lstat is the fallback.
bool StatEntry(const std::string& path, struct stat& info)
{
    // A dangling link is still listed, as the link itself.
    return stat(path.c_str(), &info) == 0 || lstat(path.c_str(), &info) == 0;
}

// Returns the new handle with first filled in, or INVALID_HANDLE_VALUE with the last error set.
HANDLE Search(const std::wstring& pattern, Entry& first)
{
    // Both Windows and forward slashes count as separators.
    const std::size_t separator = pattern.find_last_of(L"\\/");
    std::wstring folder;
    std::wstring namePattern = pattern;
    if (separator != std::wstring::npos)
    {
        // The folder keeps its trailing separator: "C:\data\*.txt" gives folder "C:\data\" and
        // name pattern "*.txt".
        folder = pattern.substr(0, separator + 1);
        namePattern = pattern.substr(separator + 1);
    }
    else if (pattern.size() >= 2 && pattern[1] == L':')
    {
        // A drive without a separator, as in "C:*.txt", searches the root "C:\" for "*.txt".
        folder = pattern.substr(0, 2) + L"\\";
        namePattern = pattern.substr(2);
    }
    // A pattern that ends in a separator names no files at all.
    if (namePattern.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // With no folder part, the search runs in the process's current directory.
    std::string hostFolder = ".";
    if (!folder.empty() && !win32::ToHostPathW(folder.c_str(), hostFolder))
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = opendir(hostFolder.c_str());
    if (dir == nullptr)
    {
        // Only EACCES becomes access denied; every other opendir failure reports the path as not
        // found.
        SetLastError(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // base always ends in '/', so names can be appended directly.
    const std::string base = hostFolder.back() == '/' ? hostFolder : hostFolder + "/";
    std::vector<Entry> entries;
    while (const dirent* item = readdir(dir))
    {
        const std::string_view name = item->d_name;
        // The real dot entries are skipped here and added back below under their own rule.
        if (name == "." || name == "..")
            continue;
        std::wstring wide = win32::WideFromHostName(name);
        struct stat info
        {
        };
        // Names of MAX_PATH wide characters or more are dropped because cFileName could not hold
        // them with a terminator; items that cannot be stat'ed are dropped too.
        if (wide.size() >= MAX_PATH || !win32::MatchesWildcard(wide, namePattern) ||
            !StatEntry(base + item->d_name, info))
            continue;
        entries.push_back(MakeEntry(std::move(wide), base + item->d_name, info));
    }
    closedir(dir);
    // Case-insensitive order by Fold; names that differ only in case have no fixed order between
    // them.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b)
              {
                  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(),
                                                      b.name.end(),
                                                      [](wchar_t x, wchar_t y) { return Fold(x) < Fold(y); });
              });
    // Drive roots have no "." and ".." on Windows; every other folder lists
    // them first.
    const std::string real = RealPath(hostFolder);
    // Both sides go through RealPath, so a symbolic link to "/" or to the data root is still
    // treated as a root and gets no dot entries.
    if (real != "/" && real != RealPath(win32::DataRoot()))
    {
        std::vector<Entry> dots;
        for (const char* dot : {".", ".."})
        {
            struct stat info
            {
            };
            const std::wstring wide = win32::WideFromUtf8(dot);
            // The dots are filtered by the pattern like any name: "*" and "*.*" list them, "*.txt"
            // does not.
            if (win32::MatchesWildcard(wide, namePattern) && stat((base + dot).c_str(), &info) == 0)
                dots.push_back(MakeEntry(wide, base + dot, info));
        }
        // The dots go before the sorted names, "." first.
        entries.insert(entries.begin(), dots.begin(), dots.end());
    }
    if (entries.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_unique<FindObject>(std::move(entries));
    // entries is not empty here, so Next cannot return null.
    first = *search->Next();
    // Ownership passes to the kernel object table; the handle stays valid until FindClose.
    return win32::detail::Register(std::move(search));
}

// Fields shared by the wide and ANSI find data; the 64-bit size is split into high and low DWORDs,
// and no short name is given.
template <typename Data> void FillCommon(const Entry& entry, Data& data)
{
    data.dwFileAttributes = entry.attributes;
    data.ftCreationTime = entry.created;
    data.ftLastAccessTime = entry.accessed;
    data.ftLastWriteTime = entry.written;
    data.nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(entry.size);
    data.dwReserved0 = 0;
    data.dwReserved1 = 0;
    data.cAlternateFileName[0] = 0;
}

void Fill(const Entry& entry, WIN32_FIND_DATAW& data)
{
    FillCommon(entry, data);
    // The cap keeps one slot for the terminator; names from Search are already shorter than
    // MAX_PATH.
    const std::size_t n = std::min<std::size_t>(entry.name.size(), MAX_PATH - 1);
    std::copy_n(entry.name.data(), n, data.cFileName);
    data.cFileName[n] = L'\0';
}

void Fill(const Entry& entry, WIN32_FIND_DATAA& data)
{
    FillCommon(entry, data);
    // The buffer is pre-filled with '?', so any byte the conversion leaves unwritten reads as '?';
    // n wide characters convert into at most n bytes.
    const int n = std::min<int>(static_cast<int>(entry.name.size()), MAX_PATH - 1);
    std::fill_n(data.cFileName, n, '?');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, entry.name.data(), n, data.cFileName, n, nullptr, nullptr);
    data.cFileName[n] = '\0';
}
} // namespace

namespace win32
{
// Tries a plain Match first, then two DOS rules that apply only to names without a dot. "README"
// fails "*.*" directly but matches "*" once ".*" is dropped; "Makefile" matches "*." as "*".
bool MatchesWildcard(std::wstring_view name, std::wstring_view pattern)
{
    if (Match(name, pattern))
        return true;
    const bool hasDot = name.find(L'.') != std::wstring_view::npos;
    // "*.*", "name*.*": the extension part may be missing altogether.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*" && !hasDot)
        return Match(name, pattern.substr(0, pattern.size() - 2));
    // "*.": names without an extension.
    if (!pattern.empty() && pattern.back() == L'.' &&
        pattern.find_first_not_of(L'.') != std::wstring_view::npos && !hasDot)
        return Match(name, pattern.substr(0, pattern.size() - 1));
    // A name containing a dot that fails the plain match never gets a second try.
    return false;
}
} // namespace win32

// A null or empty pattern reports ERROR_PATH_NOT_FOUND; a valid pattern with null data reports
// ERROR_INVALID_PARAMETER.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    if (pattern == nullptr || data == nullptr || *pattern == L'\0')
    {
        SetLastError(pattern == nullptr || *pattern == L'\0' ? ERROR_PATH_NOT_FOUND
                                                             : ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    Entry first;
    HANDLE search = Search(pattern, first);
    if (search != INVALID_HANDLE_VALUE)
        Fill(first, *data);
    return search;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (pattern == nullptr || data == nullptr || *pattern == '\0')
    {
        SetLastError(pattern == nullptr || *pattern == '\0' ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    Entry first;
    // The ANSI pattern is decoded as code page 1252 before the search.
    HANDLE search = Search(win32::WideFrom1252(pattern), first);
    if (search != INVALID_HANDLE_VALUE)
        Fill(first, *data);
    return search;
}

// For a handle that is not a live search, LookupAs has already set ERROR_INVALID_HANDLE; with null
// data the search still moves on by one entry.
BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data)
{
    auto* object = win32::detail::LookupAs<FindObject>(search);
    if (object == nullptr)
        return FALSE;
    const Entry* entry = object->Next();
    if (entry == nullptr)
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    if (data != nullptr)
        Fill(*entry, *data);
    return TRUE;
}

BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data)
{
    auto* object = win32::detail::LookupAs<FindObject>(search);
    if (object == nullptr)
        return FALSE;
    const Entry* entry = object->Next();
    if (entry == nullptr)
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    if (data != nullptr)
        Fill(*entry, *data);
    return TRUE;
}

// The type check comes first, so a handle of another kind of kernel object is refused here instead
// of being destroyed.
BOOL FindClose(HANDLE search)
{
    if (win32::detail::LookupAs<FindObject>(search) == nullptr || !win32::detail::Unregister(search))
        return FALSE;
    return TRUE;
}

/*
 * Maps between the Windows paths the program uses and paths on the host. Drive C: stands for a
 * data root, taken from ZET_DATA_ROOT or the folder two levels above the running executable, and
 * Z: stands for the host's root. DriveOf tells which drive a host path falls on. Resolve walks a
 * Windows path name by name, converting each through the host-name encoding. Where the exact name
 * is absent, it takes the first directory entry that matches without regard to case. ToWindowsPath
 * and WideWindowsPath go the other way, trading the root for a drive letter.
 */
#include "win32/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cwctype>
#include <vector>

#include "win32/codepage.h"
#include "win32/hostnames.h"

namespace
{

std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    // The buffer doubles while getcwd reports ERANGE. Any other failure answers "/".
    while (getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::string ComputeDataRoot()
{
    if (const char* overridden = std::getenv("ZET_DATA_ROOT"); overridden != nullptr && *overridden != '\0')
    {
        std::string root = overridden;
        // Trailing slashes are dropped but a lone "/" is kept, so "/data//" becomes "/data".
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        return root;
    }
    std::vector<char> exe(4096);
    // readlink writes no terminator, so the returned length, not a zero byte, bounds the string.
    const ssize_t length = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (length <= 0)
        return CurrentFolder();
    std::string path(exe.data(), static_cast<std::size_t>(length));
    // Drop the program name, then its folder (bin/): the data root is above it.
    for (int i = 0; i < 2; ++i)
    {
        const std::size_t slash = path.find_last_of('/');
        path = slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    return path;
}

bool Exists(const std::string& path)
{
    struct stat info
    {
    };
    // lstat counts a dangling symlink as present, and an empty path means the current folder.
    return lstat(path.empty() ? "." : path.c_str(), &info) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // Same-length ASCII names are settled by a byte compare. Any other pair, including an ASCII
    // mismatch, goes on to the wide compare.
    if (a.size() == b.size())
    {
        bool same = true;
        for (std::size_t i = 0; i < a.size() && same; ++i)
        {
            const auto ca = static_cast<unsigned char>(a[i]);
            const auto cb = static_cast<unsigned char>(b[i]);
            if (ca < 0x80 && cb < 0x80)
                same = std::tolower(ca) == std::tolower(cb);
            else
                same = false;
        }
        if (same)
            return true;
    }
    // Names with non-ASCII letters (Umlauts) are compared as wide text; bytes
    // that are no UTF-8 stay apart as themselves.
    const std::wstring wa = win32::WideFromHostName(a);
    const std::wstring wb = win32::WideFromHostName(b);
    if (wa.size() != wb.size())
        return false;
    for (std::size_t i = 0; i < wa.size(); ++i)
        if (win32::UpperCase(wa[i]) != win32::UpperCase(wb[i]))
            return false;
    return true;
}

// Looks for an entry of folder whose name equals name without regard to case.
bool FindIgnoringCase(const std::string& folder, const std::string& name, std::string& found)
{
    // If several entries differ only in case, the first that readdir returns wins.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return false;
    bool ok = false;
    while (const dirent* entry = readdir(dir))
    {
        if (SameIgnoringCase(entry->d_name, name))
        {
            found = entry->d_name;
            ok = true;
            break;
        }
    }
    closedir(dir);
    return ok;
}

std::string Join(const std::string& folder, const std::string& name)
{
    // An empty folder gives the bare name, so a relative path stays relative.
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}


bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Resolves a wide Windows path name by name. Each name goes to disk through
// its host bytes, so names listed with escaped bytes or backslashes (see
// hostnames.h) open the file they came from.
bool Resolve(std::wstring_view path, std::string& out)
{
    if (path.empty())
        return false;
    std::string base; // empty: relative to the current folder
    std::size_t start = 0;
    // C: maps to the data root and Z: to "/". Every other drive letter fails.
    if (path.size() >= 2 && path[1] == L':' && path[0] < 0x80 && std::isalpha(static_cast<int>(path[0])))
    {
        const auto drive = static_cast<char>(std::toupper(static_cast<int>(path[0])));
        if (drive == 'C')
            base = win32::DataRoot();
        else if (drive == 'Z')
            base = "/";
        else
            return false;
        start = 2;
    }
    else if (IsSeparator(path[0]))
    {
        // A leading separator means the root of whichever drive the current folder lies on.
        base = win32::DriveOf(CurrentFolder()) == 'C' ? win32::DataRoot() : std::string("/");
    }

    std::string resolved = base;
    bool matching = true; // false once a name matched nothing: the rest is kept as written
    std::size_t pos = start;
    // Using <= also takes the last name, which has no separator after it. Empty names from doubled
    // separators are skipped.
    while (pos <= path.size())
    {
        std::size_t next = pos;
        while (next < path.size() && !IsSeparator(path[next]))
            ++next;
        const std::string part = win32::HostNameFromWide(path.substr(pos, next - pos));
        pos = next + 1;
        if (part.empty())
            continue;
        std::string candidate = Join(resolved, part);
        // "." and ".." are joined as written. Once a name matches nothing, every later name is
        // kept as written. For example, with root "/r", "C:\DATA\x" gives "/r/data/x" when only
        // "data" exists.
        if (matching && part != "." && part != ".." && !Exists(candidate))
        {
            std::string actual;
            if (FindIgnoringCase(resolved, part, actual))
                candidate = Join(resolved, actual);
            else
                matching = false;
        }
        resolved = std::move(candidate);
    }
    // A path holding only a drive or separators resolves to its base. A relative path left empty
    // resolves to ".".
    if (resolved.empty())
        resolved = base.empty() ? "." : base;
    // A trailing separator in the Windows path stays a trailing slash on the host path.
    if (IsSeparator(path.back()) && resolved.back() != '/')
        resolved += '/';
    out = std::move(resolved);
    return true;
}

} // namespace

namespace win32
{

const std::string& DataRoot()
{
    static const std::string root = ComputeDataRoot();
    return root;
}

char DriveOf(std::string_view hostPath)
{
    const std::string& root = DataRoot();
    // With a root of "/", every host path lies on C:. Otherwise the prefix must end at a slash, so
    // "/r2" is not under "/r".
    if (root == "/")
        return 'C';
    if (hostPath.substr(0, root.size()) == root &&
        (hostPath.size() == root.size() || hostPath[root.size()] == '/'))
        return 'C';
    return 'Z';
}

bool ToHostPath(std::string_view windowsPath, std::string& out)
{
    // Bytes that are no UTF-8 (a host folder's name) reach the disk as they
    // are; a backslash here is a separator.
    std::wstring wide = WideFromHostName(windowsPath);
    // Whatever WideFromHostName makes of a backslash byte is turned back into a plain backslash,
    // so Resolve splits names there.
    const wchar_t escapedBackslash = WideFromHostName("\\")[0];
    for (wchar_t& c : wide)
        if (c == escapedBackslash)
            c = L'\\';
    return Resolve(wide, out);
}

std::string ToWindowsPath(std::string_view hostPath)
{
    // For example, with root "/r", "/r/save/a" becomes "C:\save\a", "/r" becomes "C:\", and "/tmp"
    // becomes "Z:\tmp".
    const char drive = DriveOf(hostPath);
    const std::string& root = DataRoot();
    std::string_view rest = hostPath;
    if (drive == 'C' && root != "/")
        rest.remove_prefix(root.size());
    std::string out = drive == 'C' ? "C:" : "Z:";
    out += rest;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    if (out.size() == 2)
        out += '\\';
    return out;
}

std::string CurrentHostFolder()
{
    return CurrentFolder();
}

bool ToHostPathA(const char* windowsPath, std::string& out)
{
    return windowsPath != nullptr && ToHostPath(Utf8From1252(windowsPath), out);
}

bool ToHostPathW(const wchar_t* windowsPath, std::string& out)
{
    // A wide path goes straight to Resolve, with none of the escaped-backslash handling of
    // ToHostPath.
    return windowsPath != nullptr && Resolve(windowsPath, out);
}

std::wstring WideWindowsPath(std::string_view hostPath)
{
    const char drive = DriveOf(hostPath);
    const std::string& root = DataRoot();
    std::string_view rest = hostPath;
    if (drive == 'C' && root != "/")
        rest.remove_prefix(root.size());
    std::wstring out = drive == 'C' ? L"C:" : L"Z:";
    // Empty names from doubled slashes are dropped, so "/tmp//x" becomes "Z:\tmp\x". Each name
    // passes through WideFromHostName.
    for (std::size_t at = 0; at <= rest.size();)
    {
        std::size_t next = rest.find('/', at);
        if (next == std::string_view::npos)
            next = rest.size();
        if (next > at)
        {
            out += L'\\';
            out += WideFromHostName(rest.substr(at, next - at));
        }
        at = next + 1;
    }
    if (out.size() == 2)
        out += L'\\';
    return out;
}

} // namespace win32

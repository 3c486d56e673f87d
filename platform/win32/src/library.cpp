/*
 * Implements LoadLibrary, GetProcAddress, FreeLibrary, GetModuleHandle and GetModuleFileName on
 * top of dlopen. A Windows library name is mapped to a shared-object name and looked for at the
 * given path, or else next to the executable and then in the current folder. Each loaded real path
 * gets one reference-counted HINSTANCE__ record whose address is the HMODULE, and loading the same
 * path again raises the count. All records live in Modules() under g_mutex, and the program's own
 * record is made on first request and never freed.
 */
#include "win32/library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "win32/codepage.h"
#include "win32/debug.h"
#include "win32/errors.h"
#include "win32/paths.h"

// A module handle is the address of one of these records. Records live until
// the last FreeLibrary, so GetModuleFileName works for every handle in use.
struct HINSTANCE__
{
    // Passed to dlsym and dlclose.
    void* library;        // dlopen handle
    std::string hostPath; // absolute Linux path of the file
    // LoadLibrary calls on this record not yet matched by FreeLibrary.
    int references;
    bool program; // the executable itself: never freed
};

namespace
{
// Guards Modules() and the fields of every record in it.
std::mutex g_mutex;

std::vector<std::unique_ptr<HINSTANCE__>>& Modules()
{
    static std::vector<std::unique_ptr<HINSTANCE__>> modules;
    return modules;
}

// Linear search by address; every caller holds g_mutex while calling it and using the record.
HINSTANCE__* Find(HMODULE module)
{
    for (const auto& record : Modules())
        if (record.get() == module)
            return record.get();
    return nullptr;
}

// readlink writes no terminator, so the returned length bounds the string; an empty string means
// the link could not be read.
std::string ProgramPath()
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
}

// "/opt/app/bin" gives "/opt/app", "/bin" gives "/", and a bare name gives ".".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Only regular files count, after symbolic links are followed.
bool IsFile(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string RealPath(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string out = resolved;
    std::free(resolved);
    return out;
}

// Only the text side is folded to lower case, so tail must be given in lower case: "FOO.DLL" ends
// with ".dll".
bool EndsWithIgnoringCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
    {
        const char a = text[text.size() - tail.size() + i];
        const char b = tail[i];
        if (a != b && !(a >= 'A' && a <= 'Z' && a - 'A' + 'a' == b))
            return false;
    }
    return true;
}

// Finds the file a Windows library name refers to, as a Linux path.
bool Locate(const std::string& utf8Name, std::string& found)
{
    const std::string mapped = win32::HostLibraryName(utf8Name);
    // A name with any separator or drive colon is tried at that exact path only, with no search.
    const bool hasFolder = utf8Name.find_first_of("\\/:") != std::string::npos;
    std::string candidate;
    if (hasFolder)
    {
        if (win32::ToHostPath(mapped, candidate) && IsFile(candidate))
        {
            found = RealPath(candidate);
            return true;
        }
        return false;
    }
    // The program's folder is tried before the current folder, and the first regular file found
    // wins; the host folder goes to ToHostPath under a "Z:" prefix.
    for (const std::string& folder : {FolderOf(ProgramPath()), win32::CurrentHostFolder()})
    {
        if (win32::ToHostPath("Z:" + folder + "/" + mapped, candidate) && IsFile(candidate))
        {
            // The real path is stored so that different spellings of one file share a single
            // record.
            found = RealPath(candidate);
            return true;
        }
    }
    return false;
}

// Classifies dlopen's message text; a message without either phrase maps to ERROR_BAD_EXE_FORMAT.
DWORD ErrorOfLoader(const char* text)
{
    const std::string_view message = text != nullptr ? text : "";
    if (message.find("cannot open shared object file") != std::string_view::npos)
        return ERROR_MOD_NOT_FOUND; // a library it depends on is missing
    if (message.find("undefined symbol") != std::string_view::npos)
        return ERROR_PROC_NOT_FOUND;
    return ERROR_BAD_EXE_FORMAT;
}

// Locating the file runs before the lock is taken, so file system work happens outside g_mutex.
HMODULE Load(const std::string& utf8Name)
{
    std::string path;
    if (utf8Name.empty() || !Locate(utf8Name, path))
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard lock(g_mutex);
    for (const auto& record : Modules())
    {
        // The program's own record is skipped, so loading the executable's path as a library opens
        // it separately.
        if (!record->program && record->hostPath == path)
        {
            ++record->references;
            return record.get();
        }
    }
    // Resolve every symbol now so a library with a missing dependency fails
    // here, where the caller reports it, not at its first call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* text = dlerror();
        SetLastError(ErrorOfLoader(text));
        // The loader's message, or the path when there is none, goes to debug output.
        const std::string line = "LoadLibrary: " + std::string(text != nullptr ? text : path) + "\n";
        OutputDebugStringA(line.c_str());
        return nullptr;
    }
    // A new record starts with one reference.
    Modules().push_back(std::make_unique<HINSTANCE__>(HINSTANCE__{library, path, 1, false}));
    return Modules().back().get();
}

// dlopen with a null name gives a handle for the main program and its global symbols.
HMODULE ProgramModule()
{
    std::lock_guard lock(g_mutex);
    for (const auto& record : Modules())
        if (record->program)
            return record.get();
    Modules().push_back(
        std::make_unique<HINSTANCE__>(HINSTANCE__{dlopen(nullptr, RTLD_NOW), ProgramPath(), 1, true}));
    return Modules().back().get();
}

// Finds only libraries already loaded and adds no reference; an empty name means the program
// itself.
HMODULE ModuleByName(const std::string& utf8Name)
{
    if (utf8Name.empty())
        return ProgramModule();
    std::string path;
    if (Locate(utf8Name, path))
    {
        std::lock_guard lock(g_mutex);
        for (const auto& record : Modules())
            if (record->hostPath == path)
                return record.get();
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// A GetModuleFileName-style copy: with name "abcdef" and size 4 the buffer gets "abc", 4 is
// returned and the error is ERROR_INSUFFICIENT_BUFFER; otherwise the length without the terminator
// is returned.
template <typename Char> DWORD CopyName(const std::basic_string<Char>& name, Char* buffer, DWORD size)
{
    if (buffer == nullptr || size == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (name.size() >= size)
    {
        std::copy_n(name.data(), size - 1, buffer);
        buffer[size - 1] = Char{};
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = Char{};
    return static_cast<DWORD>(name.size());
}

// A null module means the executable, and no record is needed for it.
bool ModulePath(HMODULE module, std::string& path)
{
    if (module == nullptr)
    {
        path = ProgramPath();
        return true;
    }
    std::lock_guard lock(g_mutex);
    if (const HINSTANCE__* record = Find(module))
    {
        path = record->hostPath;
        return true;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return false;
}
} // namespace

namespace win32
{
// Maps a Windows library name to a host file name: backslashes become '/', "Foo.DLL" becomes
// "Foo.so", "zlib" becomes "zlib.so", "name." becomes "name", and "lib.so.1" stays as it is.
// nameStart makes a dot in a folder part not count, so "dir.d\foo" becomes "dir.d/foo.so".
std::string HostLibraryName(std::string_view windowsName)
{
    std::string name(windowsName);
    for (char& c : name)
        if (c == '\\')
            c = '/';
    const std::size_t slash = name.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (EndsWithIgnoringCase(name, ".dll"))
        name.replace(name.size() - 4, 4, ".so");
    else if (!name.empty() && name.back() == '.')
        name.pop_back(); // Windows: a trailing dot means "no extension, take the name as it is"
    else if (name.find('.', nameStart) == std::string::npos)
        name += ".so";
    return name;
}
} // namespace win32

// The flags are ignored, a non-null file handle is refused, and the name is decoded as code page
// 1252.
HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD /*flags*/)
{
    if (fileName == nullptr || file != nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Load(win32::Utf8From1252(fileName));
}

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD /*flags*/)
{
    if (fileName == nullptr || file != nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Load(win32::Utf8FromWide(fileName));
}

HMODULE LoadLibraryA(LPCSTR fileName)
{
    return LoadLibraryExA(fileName, nullptr, 0);
}

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    return LoadLibraryExW(fileName, nullptr, 0);
}

// A null module searches the global symbol scope through RTLD_DEFAULT.
FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    // Lookups by ordinal (a "name" below 0x10000) have no meaning for ELF.
    if (name == nullptr || reinterpret_cast<std::uintptr_t>(name) < 0x10000)
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* library = RTLD_DEFAULT;
    if (module != nullptr)
    {
        std::lock_guard lock(g_mutex);
        const HINSTANCE__* record = Find(module);
        if (record == nullptr)
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        library = record->library;
    }
    // Clears any earlier dlerror state before the lookup; a null result is reported as
    // ERROR_PROC_NOT_FOUND.
    dlerror();
    void* symbol = dlsym(library, name);
    if (symbol == nullptr)
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

// The program's record ignores the count; other records are closed and destroyed when the count
// reaches zero, after which their handle is unknown to every function here.
BOOL FreeLibrary(HMODULE module)
{
    std::lock_guard lock(g_mutex);
    HINSTANCE__* record = Find(module);
    if (record == nullptr)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (record->program || --record->references > 0)
        return TRUE;
    dlclose(record->library);
    std::erase_if(Modules(), [record](const auto& entry) { return entry.get() == record; });
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    return ModuleByName(moduleName == nullptr ? std::string() : win32::Utf8From1252(moduleName));
}

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
    return ModuleByName(moduleName == nullptr ? std::string() : win32::Utf8FromWide(moduleName));
}

// Turns the host path into a Windows path, then wide text, then one ANSI byte per wide character,
// leaving '?' where the conversion writes nothing.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    std::string path;
    if (!ModulePath(module, path))
        return 0;
    const std::wstring wide = win32::WideFromUtf8(win32::ToWindowsPath(path));
    std::string bytes(wide.size(), '?');
    if (!wide.empty())
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr);
    return CopyName(bytes, fileName, size);
}

// Returns the path as a wide Windows path, copied with the same truncation rules as CopyName.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    std::string path;
    if (!ModulePath(module, path))
        return 0;
    return CopyName(win32::WideWindowsPath(path), fileName, size);
}

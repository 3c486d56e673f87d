/*
 * Windows file, folder, mapping and volume calls carried out with POSIX calls on the Linux host.
 * Path-taking W calls convert their path with HostPathW, run the matching POSIX call and turn
 * errno into a Windows error through SetLastError; most A calls widen their 1252 text and forward
 * to the W form. Open files and mappings are KernelObject subclasses registered behind HANDLEs. A
 * mapping keeps its own duplicated descriptor, and each view's length is recorded in a
 * mutex-guarded map so UnmapViewOfFile can hand it to munmap. Only drive C, the data root, and
 * drive Z, the Linux root, exist.
 */
#include "win32/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <map>
#include <mutex>
#include <string>

#include "file_info.h"
#include "kernel_object.h"
#include "win32/codepage.h"
#include "win32/errors.h"
#include "win32/paths.h"

namespace
{
using win32::detail::ErrorOfErrno;

// Owns the descriptor of an open file or folder; unregistering its handle destroys the object,
// which closes the descriptor.
class FileObject final : public win32::detail::KernelObject
{
public:
    explicit FileObject(int fd) : m_Fd(fd) {}
    ~FileObject() override { close(m_Fd); }
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;
    int Fd() const { return m_Fd; }

private:
    int m_Fd;
};

// Holds its own descriptor so the file handle may be closed first.
class MappingObject final : public win32::detail::KernelObject
{
public:
    // Size is the mapping's length in bytes, already checked to be nonzero and no larger than the
    // file when created; MapViewOfFile checks offsets against it.
    MappingObject(int fd, std::uint64_t size) : m_Fd(fd), m_Size(size) {}
    ~MappingObject() override { close(m_Fd); }
    MappingObject(const MappingObject&) = delete;
    MappingObject& operator=(const MappingObject&) = delete;
    int Fd() const { return m_Fd; }
    std::uint64_t Size() const { return m_Size; }

private:
    int m_Fd;
    std::uint64_t m_Size;
};

// Guards the view map, since views may be mapped and unmapped from several threads.
std::mutex g_viewMutex;
// Maps each view's start address to the length given to mmap, because UnmapViewOfFile receives
// only the address but munmap also needs the length. The function-local static is built on first
// use.
std::map<const void*, std::size_t>& Views()
{
    static std::map<const void*, std::size_t> views;
    return views;
}

bool HostPathW(LPCWSTR path, std::string& host)
{
    // A null or empty path yields ERROR_PATH_NOT_FOUND; a path ToHostPathW cannot convert yields
    // ERROR_INVALID_DRIVE.
    if (path == nullptr || *path == L'\0' || !win32::ToHostPathW(path, host))
    {
        SetLastError(path == nullptr || *path == L'\0' ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_DRIVE);
        return false;
    }
    return true;
}

std::wstring WideOf(LPCSTR text)
{
    return text == nullptr ? std::wstring() : win32::WideFrom1252(text);
}

// The A forms of the path calls: the 1252 name widened, null kept null so the
// W form reports it.
template <typename WideCall, typename... Rest> auto WithWidePath(LPCSTR path, WideCall call, Rest... rest)
{
    // The wide copy stays alive until the call returns, so the pointer passed down stays valid.
    const std::wstring wide = WideOf(path);
    return call(path == nullptr ? nullptr : wide.c_str(), rest...);
}

// Windows tells a missing file (ERROR_FILE_NOT_FOUND) from a missing folder on
// the way to it (ERROR_PATH_NOT_FOUND).
DWORD MissingError(const std::string& host)
{
    // Example: "/a/b/c.txt" is cut to "/a/b"; if that folder exists the file alone is missing,
    // otherwise a folder on the way is. A name with no slash has no folder to check, and "/x"
    // checks "/".
    std::string folder = host;
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const std::size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos)
        return ERROR_FILE_NOT_FOUND;
    folder = slash == 0 ? "/" : folder.substr(0, slash);
    struct stat info
    {
    };
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                     : ERROR_PATH_NOT_FOUND;
}

DWORD PathError(int error, const std::string& host)
{
    // Only a missing entry needs the file-versus-folder distinction; every other errno goes
    // through the general table.
    return error == ENOENT || error == ENOTDIR ? MissingError(host) : ErrorOfErrno(error);
}

// A folder operation on the host path: rmdir, chdir. A name that is a file
// gives ERROR_DIRECTORY, as on Windows.
BOOL FolderCall(LPCWSTR path, int (*operation)(const char*))
{
    std::string host;
    if (!HostPathW(path, host))
        return FALSE;
    if (operation(host.c_str()) != 0)
    {
        // ENOTDIR is tested before PathError, which would otherwise treat it as a missing path.
        SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : PathError(errno, host));
        return FALSE;
    }
    return TRUE;
}

template <typename Char> DWORD CopyText(const std::basic_string<Char>& text, DWORD size, Char* buffer)
{
    // Follows the Windows buffer rule: when the text and its terminator do not fit, nothing is
    // copied and the needed size including the terminator is returned; otherwise the length
    // without it. Example: "C:\" with size 3 returns 4, with size 4 it is copied and 3 is
    // returned.
    if (buffer == nullptr || size <= text.size())
        return static_cast<DWORD>(text.size() + 1);
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = Char{};
    return static_cast<DWORD>(text.size());
}

std::string Narrow1252(const std::wstring& wide)
{
    // One byte per wide character, pre-filled with '?', so any position the conversion does not
    // write stays '?'.
    std::string bytes(wide.size(), '?');
    if (!wide.empty())
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

bool DriveRoot(LPCWSTR root, std::string& host, bool& dataDrive)
{
    std::wstring text;
    // With no root given, the drive holding the current folder is used.
    if (root == nullptr)
        text = win32::DriveOf(win32::CurrentHostFolder()) == 'C' ? L"C:\\" : L"Z:\\";
    else
        text = root;
    // Only the exact form letter, colon, slash or backslash is accepted, such as "c:/" or "Z:\";
    // the letter is compared in upper case.
    if (text.size() != 3 || text[1] != L':' || (text[2] != L'\\' && text[2] != L'/'))
    {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    const wchar_t letter = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[0])));
    if (letter != L'C' && letter != L'Z')
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    dataDrive = letter == L'C';
    // C stands for the data root and Z for the whole Linux file system.
    host = dataDrive ? win32::DataRoot() : std::string("/");
    return true;
}

const char* FileSystemName(const std::string& host)
{
    struct statfs info
    {
    };
    // A failed statfs or an unlisted file system type reports the generic name "Linux".
    if (statfs(host.c_str(), &info) != 0)
        return "Linux";
    switch (static_cast<unsigned long>(info.f_type))
    {
    case 0xEF53:
        return "ext4";
    case 0x01021994:
        return "tmpfs";
    case 0x794C7630:
        return "overlay";
    case 0x9123683E:
        return "btrfs";
    case 0x58465342:
        return "xfs";
    case 0x6969:
        return "nfs";
    case 0x65735546:
        return "fuse";
    case 0x2FC12FC1:
        return "zfs";
    default:
        return "Linux";
    }
}
} // namespace

namespace win32::detail
{
DWORD AttributesOf(std::string_view name, const std::string& hostPath, const struct stat& info)
{
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // The empty name LastComponent gives for "/" is neither hidden nor dotted. Example: a folder
    // ".cache" gets DIRECTORY|HIDDEN, and a writable "notes.txt" gets only NORMAL.
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // The mode test catches files nobody may write; access also catches files only other users may
    // write.
    if (!S_ISDIR(info.st_mode) && ((info.st_mode & 0222) == 0 || access(hostPath.c_str(), W_OK) != 0))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

FILETIME FileTimeOf(const struct timespec& time)
{
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr std::int64_t kEpochOffset = 11644473600;
    // Each tick is 100 ns. Example: the Linux epoch, 0 s and 0 ns, gives 11644473600 × 10,000,000
    // = 116444736000000000 ticks; times before 1601 clamp to 0.
    const std::int64_t ticks = (static_cast<std::int64_t>(time.tv_sec) + kEpochOffset) * 10'000'000 +
                               static_cast<std::int64_t>(time.tv_nsec) / 100;
    // The 64-bit count is split into the low and high DWORD halves FILETIME stores.
    const auto value = static_cast<std::uint64_t>(std::max<std::int64_t>(ticks, 0));
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

std::string_view LastComponent(std::string_view hostPath)
{
    // Trailing slashes are dropped but a lone "/" is kept, so "/a/b/" gives "b" and "/" gives "".
    while (hostPath.size() > 1 && hostPath.back() == '/')
        hostPath.remove_suffix(1);
    const std::size_t slash = hostPath.find_last_of('/');
    return slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1);
}
} // namespace win32::detail

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD /*shareMode*/, LPSECURITY_ATTRIBUTES /*security*/,
                   DWORD creation, DWORD flagsAndAttributes, HANDLE /*templateFile*/)
{
    std::string host;
    if (!HostPathW(name, host))
        return INVALID_HANDLE_VALUE;
    // GENERIC_ALL counts as both read and write, so it opens O_RDWR.
    const bool read = (access & (GENERIC_READ | GENERIC_ALL)) != 0;
    const bool write = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    int flags = O_CLOEXEC | (write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY);
    switch (creation)
    {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        if (!write)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    struct stat before
    {
    };
    // The stat before opening tells whether the name existed, which decides the last error for
    // CREATE_ALWAYS and OPEN_ALWAYS, and whether it is a folder.
    const bool existed = stat(host.c_str(), &before) == 0;
    if (existed && S_ISDIR(before.st_mode))
    {
        // Windows opens a folder only for its handle, with backup semantics.
        if ((flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0 || write)
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        // The folder open replaces every earlier flag, so no create or truncate flag reaches a
        // folder.
        flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    }
    // The read-only attribute only takes effect when open creates the file, and the process umask
    // still applies to either mode.
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    const int fd = open(host.c_str(), flags, mode);
    if (fd < 0)
    {
        const int error = errno;
        // EEXIST can only come from CREATE_NEW's O_EXCL, which Windows reports as
        // ERROR_FILE_EXISTS.
        SetLastError(error == EEXIST ? ERROR_FILE_EXISTS : PathError(error, host));
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = win32::detail::Register(std::make_unique<FileObject>(fd));
    // Windows reports on success whether these two dispositions found an existing file; the other
    // dispositions leave the last error untouched.
    if (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS)
        SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD creation,
                   DWORD flagsAndAttributes, HANDLE templateFile)
{
    const std::wstring wide = WideOf(name);
    return CreateFileW(name == nullptr ? nullptr : wide.c_str(), access, shareMode, security, creation,
                       flagsAndAttributes, templateFile);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    // Overlapped reads are not supported; a null buffer is allowed only for a zero-byte read.
    if (overlapped != nullptr || (buffer == nullptr && bytes > 0))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* object = win32::detail::LookupAs<FileObject>(file);
    // An unknown handle or one that is not a file returns FALSE without this function setting an
    // error.
    if (object == nullptr)
        return FALSE;
    DWORD done = 0;
    auto* out = static_cast<char*>(buffer);
    // Reads repeat until the request is filled or end of file is hit, retrying after EINTR, so
    // short reads from the host are hidden.
    while (done < bytes)
    {
        const ssize_t n = read(object->Fd(), out + done, bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            // Reading from a folder handle gives EISDIR, which Windows reports as
            // ERROR_INVALID_FUNCTION.
            SetLastError(errno == EISDIR ? ERROR_INVALID_FUNCTION : ErrorOfErrno(errno));
            return FALSE;
        }
        if (n == 0)
            break; // end of file is success with fewer bytes, as on Windows
        done += static_cast<DWORD>(n);
    }
    if (bytesRead != nullptr)
        *bytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    if (overlapped != nullptr || (buffer == nullptr && bytes > 0))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* object = win32::detail::LookupAs<FileObject>(file);
    if (object == nullptr)
        return FALSE;
    DWORD done = 0;
    const auto* in = static_cast<const char*>(buffer);
    // Short writes are continued until every byte is out; EINTR retries the same chunk.
    while (done < bytes)
    {
        const ssize_t n = write(object->Fd(), in + done, bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // On failure the count written so far is still reported, as Windows does.
            SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ErrorOfErrno(errno));
            if (bytesWritten != nullptr)
                *bytesWritten = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten != nullptr)
        *bytesWritten = done;
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    const auto* object = win32::detail::LookupAs<FileObject>(file);
    struct stat info
    {
    };
    if (object == nullptr || fstat(object->Fd(), &info) != 0)
    {
        if (object != nullptr)
            SetLastError(ErrorOfErrno(errno));
        return INVALID_FILE_SIZE;
    }
    // Example: a 5 GiB file, 0x140000000 bytes, returns 0x40000000 and sets the high part to 1.
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (sizeHigh != nullptr)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS); // a size of 0xFFFFFFFF is told from failure this way
    return static_cast<DWORD>(size);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method)
{
    const auto* object = win32::detail::LookupAs<FileObject>(file);
    if (object == nullptr)
        return INVALID_SET_FILE_POINTER;
    // FILE_BEGIN, FILE_CURRENT and FILE_END map to SEEK_SET, SEEK_CUR and SEEK_END.
    const int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    if (method > FILE_END)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the distance is a signed 32-bit value.
    std::int64_t offset = distance;
    // With a high part both halves form one 64-bit offset, for example high 1 and low 0 give 4
    // GiB; without it, a distance of -1 moves back one byte.
    if (distanceHigh != nullptr)
        offset =
            static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                      static_cast<DWORD>(distance));
    const off_t position = lseek(object->Fd(), offset, whence);
    if (position < 0)
    {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // The new position is returned split the same way: the low half as the result, the high half
    // in distanceHigh.
    if (distanceHigh != nullptr)
        *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(position);
}

BOOL CloseHandle(HANDLE object)
{
    // Unregistering destroys the handle's object, which closes its descriptor; a mapping keeps its
    // own descriptor, so closing the file handle first leaves the mapping usable.
    if (!win32::detail::Unregister(object))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES /*security*/, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR /*name*/)
{
    // The low byte holds the page protection; higher bits carry section flags and are not checked.
    if ((protect & 0xFF) != PAGE_READONLY)
    {
        SetLastError(ERROR_INVALID_PARAMETER); // only read-only mappings of files exist here
        return nullptr;
    }
    const auto* object = win32::detail::LookupAs<FileObject>(file);
    if (object == nullptr)
        return nullptr;
    struct stat info
    {
    };
    const int flags = fcntl(object->Fd(), F_GETFL);
    // A write-only descriptor cannot back a read mapping, and only regular files can be mapped.
    if (flags < 0 || (flags & O_ACCMODE) == O_WRONLY || fstat(object->Fd(), &info) != 0 ||
        !S_ISREG(info.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    // The two halves form the maximum size; zero means the current file size.
    std::uint64_t size = (static_cast<std::uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    if (size == 0)
        size = fileSize;
    if (size == 0)
    {
        SetLastError(ERROR_FILE_INVALID); // Windows cannot map an empty file
        return nullptr;
    }
    if (size > fileSize)
    {
        SetLastError(ERROR_ACCESS_DENIED); // a read-only mapping cannot grow the file
        return nullptr;
    }
    // The mapping holds a duplicate so it keeps working after the file handle is closed.
    const int fd = fcntl(object->Fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
    {
        SetLastError(ErrorOfErrno(errno));
        return nullptr;
    }
    return win32::detail::Register(std::make_unique<MappingObject>(fd, size));
}

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR /*name*/)
{
    return CreateFileMappingW(file, security, protect, maximumSizeHigh, maximumSizeLow, nullptr);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    const auto* object = win32::detail::LookupAs<MappingObject>(mapping);
    if (object == nullptr)
        return nullptr;
    // Only read views exist; write or copy access, or a request without read access, is refused.
    if ((access & (FILE_MAP_WRITE | FILE_MAP_COPY)) != 0 || (access & FILE_MAP_READ) == 0)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
    if (offset % kAllocationGranularity != 0)
    {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // The view must start inside the mapping and end within it; the subtraction cannot underflow
    // because offset is checked first.
    if (offset >= object->Size() || bytes > object->Size() - offset)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Zero bytes means up to the end of the mapping: with a 100-byte mapping and offset 0, the
    // view is 100 bytes long.
    const std::size_t length = bytes == 0 ? static_cast<std::size_t>(object->Size() - offset) : bytes;
    // MAP_PRIVATE with PROT_READ gives a read-only view backed by the duplicated descriptor.
    void* view = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, object->Fd(), static_cast<off_t>(offset));
    if (view == MAP_FAILED)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard lock(g_viewMutex);
    Views()[view] = length;
    return view;
}

BOOL UnmapViewOfFile(LPCVOID view)
{
    std::size_t length = 0;
    {
        std::lock_guard lock(g_viewMutex);
        const auto found = Views().find(view);
        if (found == Views().end())
        {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        length = found->second;
        Views().erase(found);
    }
    munmap(const_cast<void*>(view), length);
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES /*security*/)
{
    std::string host;
    if (!HostPathW(path, host))
        return FALSE;
    if (mkdir(host.c_str(), 0777) != 0)
    {
        // A missing or non-folder parent is reported straight away as ERROR_PATH_NOT_FOUND;
        // mkdir's mode is still reduced by the umask.
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorOfErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security)
{
    return WithWidePath(path, CreateDirectoryW, security);
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    return FolderCall(path, rmdir);
}

BOOL RemoveDirectoryA(LPCSTR path)
{
    return WithWidePath(path, RemoveDirectoryW);
}

BOOL DeleteFileW(LPCWSTR path)
{
    std::string host;
    if (!HostPathW(path, host))
        return FALSE;
    struct stat info
    {
    };
    // lstat does not follow links, so a link to a folder is deleted as a link while a real folder
    // is refused.
    if (lstat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED); // folders go through RemoveDirectory
        return FALSE;
    }
    if (unlink(host.c_str()) != 0)
    {
        SetLastError(PathError(errno, host));
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path)
{
    return WithWidePath(path, DeleteFileW);
}

DWORD GetFileAttributesW(LPCWSTR path)
{
    std::string host;
    if (!HostPathW(path, host))
        return INVALID_FILE_ATTRIBUTES;
    struct stat info
    {
    };
    // stat follows links, so a link reports the attributes of its target, but the hidden test uses
    // the link's own name.
    if (stat(host.c_str(), &info) != 0)
    {
        SetLastError(PathError(errno, host));
        return INVALID_FILE_ATTRIBUTES;
    }
    return win32::detail::AttributesOf(win32::detail::LastComponent(host), host, info);
}

DWORD GetFileAttributesA(LPCSTR path)
{
    return WithWidePath(path, GetFileAttributesW);
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer)
{
    // Same buffer rule as CopyText: the needed size including the terminator when it does not fit,
    // the length otherwise.
    return CopyText(win32::WideWindowsPath(win32::CurrentHostFolder()), size, buffer);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    return CopyText(Narrow1252(win32::WideFromUtf8(win32::ToWindowsPath(win32::CurrentHostFolder()))), size,
                    buffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR path)
{
    return FolderCall(path, chdir);
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    return WithWidePath(path, SetCurrentDirectoryW);
}

DWORD GetLogicalDriveStringsW(DWORD size, LPWSTR buffer)
{
    // The list is "C:\", a terminator, "Z:\", a terminator: 8 characters, plus the final
    // terminator copied with them, 9 in all.
    static constexpr wchar_t kDrives[] = L"C:\\\0Z:\\\0"; // the literal adds the final terminator
    constexpr DWORD kLength = 8;
    // Too small or null buffers get the full size, 9, including the final terminator.
    if (buffer == nullptr || size < kLength + 1)
        return kLength + 1;
    std::copy_n(kDrives, kLength + 1, buffer);
    return kLength;
}

DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buffer)
{
    static constexpr char kDrives[] = "C:\\\0Z:\\\0";
    constexpr DWORD kLength = 8;
    if (buffer == nullptr || size < kLength + 1)
        return kLength + 1;
    std::copy_n(kDrives, kLength + 1, buffer);
    return kLength;
}

DWORD GetLogicalDrives()
{
    // Bit 2 is C and bit 25 is Z, giving 0x2000004.
    return (1u << ('C' - 'A')) | (1u << ('Z' - 'A'));
}

BOOL GetVolumeInformationW(LPCWSTR root, LPWSTR volumeName, DWORD volumeNameSize, LPDWORD serialNumber,
                           LPDWORD maximumComponentLength, LPDWORD fileSystemFlags, LPWSTR fileSystemName,
                           DWORD fileSystemNameSize)
{
    std::string host;
    bool dataDrive = false;
    if (!DriveRoot(root, host, dataDrive))
        return FALSE;
    const std::wstring label = dataDrive ? L"Zet" : L"Linux";
    const std::wstring system = win32::WideFromUtf8(FileSystemName(host));
    // Sizes are checked before anything is written, so a failed call leaves every buffer
    // untouched; each size must leave room for a terminator.
    if ((volumeName != nullptr && volumeNameSize <= label.size()) ||
        (fileSystemName != nullptr && fileSystemNameSize <= system.size()))
    {
        SetLastError(ERROR_BAD_LENGTH);
        return FALSE;
    }
    struct statvfs info
    {
    };
    // When statvfs fails, the serial is 0 and the maximum name length falls back to 255.
    const bool known = statvfs(host.c_str(), &info) == 0;
    if (volumeName != nullptr)
        CopyText(label, volumeNameSize, volumeName);
    if (fileSystemName != nullptr)
        CopyText(system, fileSystemNameSize, fileSystemName);
    if (serialNumber != nullptr)
        *serialNumber = known ? static_cast<DWORD>(info.f_fsid) : 0;
    if (maximumComponentLength != nullptr)
        *maximumComponentLength = known ? static_cast<DWORD>(info.f_namemax) : 255;
    if (fileSystemFlags != nullptr)
        *fileSystemFlags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
    return TRUE;
}

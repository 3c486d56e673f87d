#include "win32/filereplace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32
{
namespace
{

std::atomic<replace_testing::AfterPartHook> g_afterPart{nullptr};
std::atomic<long long> g_writeBudget{-1};
std::atomic<unsigned> g_partCounter{0};

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Takes bytes from the test budget; false when a test said the disk is full.
bool TakeBudget(std::size_t size)
{
    long long budget = g_writeBudget.load();
    while (budget >= 0)
    {
        if (static_cast<unsigned long long>(budget) < size)
        {
            g_writeBudget.store(0);
            return false;
        }
        if (g_writeBudget.compare_exchange_weak(budget, budget - static_cast<long long>(size)))
            return true;
    }
    return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0)
    {
        if (!TakeBudget(size))
        {
            errno = ENOSPC;
            return false;
        }
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
        {
            if (put == 0)
                errno = EIO;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Partial files of name that a process killed while saving left behind
// ("name.<pid>-<n>.part" of a pid that no longer runs) go before the next
// save of that name. Only regular files, never a link's target.
void RemoveStalePartials(const std::string& name)
{
    const std::string folder = FolderOf(name);
    const std::size_t slash = name.find_last_of('/');
    const std::string prefix = (slash == std::string::npos ? name : name.substr(slash + 1)) + ".";
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return;
    while (const dirent* entry = ::readdir(listing))
    {
        const std::string_view entryName = entry->d_name;
        if (!entryName.starts_with(prefix) || !entryName.ends_with(".part"))
            continue;
        const std::string_view tail = entryName.substr(prefix.size());
        const std::size_t dash = tail.find('-');
        if (dash == 0 || dash == std::string_view::npos ||
            tail.find_first_not_of("0123456789") != dash)
            continue;
        const long pid = std::strtol(std::string(tail.substr(0, dash)).c_str(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = folder + "/" + std::string(entryName);
        struct stat info{};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(listing);
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Some file systems cannot sync a folder; the rename has happened anyway.
    ::fsync(fd);
    ::close(fd);
}

// The stream a writer gets writes through the replacement, so the budget of
// the tests and every error reach it the same way.
ssize_t CookieWrite(void* cookie, const char* data, std::size_t size)
{
    auto* file = static_cast<ReplacementFile*>(cookie);
    return file->Write(data, size) ? static_cast<ssize_t>(size) : -1;
}

} // namespace

ReplacementFile::ReplacementFile(std::string hostPath) : m_name(std::move(hostPath))
{
    if (m_name.empty() || m_name.back() == '/')
    {
        Fail("", EISDIR);
        return;
    }
    RemoveStalePartials(m_name);
    // A unique name: a partial file a killed process left behind never
    // blocks a later save, and two processes never share one.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt)
    {
        m_partial = m_name + "." + std::to_string(::getpid()) + "-" + std::to_string(g_partCounter++) + ".part";
        m_fd = ::open(m_partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0)
    {
        const int error = errno;
        m_partial.clear();
        Fail("", error);
        return;
    }
    // The new file keeps the permissions of the one it replaces, so a save
    // never opens up a file its owner had closed.
    struct stat earlier{};
    if (::lstat(m_name.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode))
        ::fchmod(m_fd, earlier.st_mode & 07777);
}

ReplacementFile::~ReplacementFile()
{
    if (m_stream != nullptr)
        std::fclose(m_stream);
    else if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_partial.empty())
        ::unlink(m_partial.c_str());
}

bool ReplacementFile::Fail(const std::string& what, int error)
{
    if (m_error.empty())
        m_error = m_name + ": " + (what.empty() ? "" : what + ": ") + std::strerror(error);
    return false;
}

bool ReplacementFile::Write(const void* data, std::size_t size)
{
    if (!Ok() || m_finished)
        return false;
    if (!WriteAll(m_fd, static_cast<const std::uint8_t*>(data), size))
        return Fail("", errno);
    return true;
}

std::FILE* ReplacementFile::Stream()
{
    if (m_stream != nullptr || !Ok() || m_finished)
        return m_stream;
    cookie_io_functions_t functions{};
    functions.write = &CookieWrite;
    // minizip seeks back to fill in sizes; the partial file is a plain
    // descriptor, so its position is the descriptor's.
    functions.seek = [](void* cookie, off64_t* offset, int whence) -> int
    {
        const auto* file = static_cast<ReplacementFile*>(cookie);
        const off64_t at = ::lseek64(file->m_fd, *offset, whence);
        if (at < 0)
            return -1;
        *offset = at;
        return 0;
    };
    m_stream = fopencookie(this, "wb", functions);
    if (m_stream == nullptr)
        Fail("", errno);
    return m_stream;
}

bool ReplacementFile::Finish()
{
    if (m_finished)
        return Ok();
    if (m_stream != nullptr)
    {
        // The cookie's write reports into this object, so flushing can only
        // add to the error, never hide one.
        const bool flushed = std::fflush(m_stream) == 0;
        std::fclose(m_stream);
        m_stream = nullptr;
        if (!flushed && Ok())
            Fail("", EIO);
    }
    m_finished = true;
    if (!Ok())
        return false;
    if (::fsync(m_fd) != 0)
        return Fail("", errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail("", errno);
    return true;
}

bool ReplacementFile::Rename()
{
    if (!Ok())
        return false;
    if (::rename(m_partial.c_str(), m_name.c_str()) != 0)
        return Fail("", errno);
    m_committed = true;
    return true;
}

bool ReplacementFile::Commit()
{
    if (!Finish() || !Rename())
        return false;
    SyncFolder(FolderOf(m_name));
    return true;
}

ReplacementSet::ReplacementSet() = default;
ReplacementSet::~ReplacementSet() = default;

bool ReplacementSet::Add(const std::string& hostPath, std::span<const std::uint8_t> bytes)
{
    if (!Ok())
        return false;
    // The same name twice keeps the later content only.
    std::erase_if(m_files, [&](const auto& file) { return file->Name() == hostPath; });
    auto file = std::make_unique<ReplacementFile>(hostPath);
    if (!file->Write(bytes) || !file->Finish())
    {
        m_error = file->Error();
        m_files.clear();
        return false;
    }
    m_files.push_back(std::move(file));
    if (const auto hook = g_afterPart.load())
        hook(hostPath);
    return true;
}

bool ReplacementSet::Commit()
{
    if (!Ok())
    {
        m_files.clear();
        return false;
    }
    // The renames are the only window in which a set can be seen half old,
    // half new: a catchable signal waits until they are done.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::vector<std::string> folders;
    for (const auto& file : m_files)
    {
        if (!file->Rename())
        {
            m_error = file->Error() + " (the files before it are already replaced)";
            break;
        }
        const std::string folder = FolderOf(file->Name());
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    for (const std::string& folder : folders)
        SyncFolder(folder);
    m_files.clear();
    return Ok();
}

bool ReplaceFileContents(const std::string& hostPath, std::span<const std::uint8_t> bytes, std::string* error)
{
    ReplacementFile file(hostPath);
    const bool ok = file.Write(bytes) && file.Commit();
    if (!ok && error != nullptr)
        *error = file.Error();
    return ok;
}

std::FILE* OpenLogFile(const std::string& hostPath)
{
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(hostPath.c_str(), kFlags, 0666);
    struct stat info{};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)))
    {
        ::close(fd);
        fd = -1;
        errno = ELOOP;
    }
    // A link (ELOOP) or a pipe or device in the log's place: the name goes,
    // never what it points at, and a new file takes it.
    if (fd < 0 && (errno == ELOOP || errno == ENXIO))
    {
        struct stat entry{};
        if (::lstat(hostPath.c_str(), &entry) == 0 && !S_ISDIR(entry.st_mode) && ::unlink(hostPath.c_str()) == 0)
            fd = ::open(hostPath.c_str(), kFlags | O_EXCL, 0666);
    }
    if (fd < 0)
        return nullptr;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr)
        ::close(fd);
    return file;
}

namespace replace_testing
{
void SetAfterPartHook(AfterPartHook hook)
{
    g_afterPart.store(hook);
}

void SetWriteBudget(long long bytes)
{
    g_writeBudget.store(bytes < 0 ? -1 : bytes);
}
} // namespace replace_testing

} // namespace win32

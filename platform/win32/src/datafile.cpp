/*
 * Opens a file for reading only when it is a regular file, and maps each refusal to an errno code
 * that DescribeReadError turns into readable text.
 */
#include "win32/datafile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32
{

std::FILE* OpenDataFile(const std::string& hostPath)
{
    // Non-blocking only for the open itself: a FIFO would otherwise wait for
    // a writer before the type could be checked.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info{};
    int refusal = 0;
    if (::fstat(fd, &info) != 0)
        refusal = errno;
    else if (S_ISDIR(info.st_mode))
        refusal = EISDIR;
    else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        refusal = ENODEV;
    else if (!S_ISREG(info.st_mode))
        refusal = ESPIPE;
    // Blocking mode is restored once the type check has passed, so later reads block normally.
    if (refusal == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        refusal = errno;
    std::FILE* file = refusal == 0 ? ::fdopen(fd, "rb") : nullptr;
    if (file == nullptr)
    {
        if (refusal == 0)
            refusal = errno;
        ::close(fd);
        // close can change errno, so the reason is restored afterwards for the caller.
        errno = refusal;
    }
    return file;
}

std::string DescribeReadError(int error)
{
    switch (error)
    {
    case EISDIR:
        return "is a folder, not a file";
    case ENODEV:
        return "is a device, not a file";
    case ESPIPE:
        return "is a pipe, not a file";
    default:
        // Any other code gets the C library's own text.
        return std::strerror(error);
    }
}

} // namespace win32

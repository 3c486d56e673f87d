/*
 * Keeps GDI bitmaps read from BMP data in one process-wide table. LoadImageW and LoadImageA turn
 * the Windows name into a Linux path, Load reads the whole file and parses it with ReadBmp, and
 * Register stores the image under its own heap address, which becomes the HBITMAP. GetObject,
 * GetBitmapColorTable and DeleteObject look a handle up in that table under g_mutex, so a value
 * Register never returned gets a failure result. CreateDibSectionFromBmp takes the same path from
 * bytes already in memory.
 */
#include "win32/bitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel_object.h"
#include "win32/bitmapfile.h"
#include "win32/codepage.h"
#include "win32/debug.h"
#include "win32/errors.h"
#include "win32/paths.h"

// dibSection decides whether GetObject reports a full DIBSECTION with a pixel pointer or only a
// BITMAP.
struct HBITMAP__
{
    win32::BmpImage image;
    bool dibSection;
};

namespace
{
// Bitmap files larger than this are refused rather than read into memory.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 30;

// Every access to the table behind Bitmaps holds this mutex.
std::mutex g_mutex;
std::unordered_map<HBITMAP__*, std::unique_ptr<HBITMAP__>>& Bitmaps()
{
    static std::unordered_map<HBITMAP__*, std::unique_ptr<HBITMAP__>> bitmaps;
    return bitmaps;
}

// The handle is the object's own address, so it stays valid as long as its unique_ptr is in the
// map; the object is built before the lock is taken.
HBITMAP Register(win32::BmpImage image, bool dibSection)
{
    auto bitmap = std::make_unique<HBITMAP__>(HBITMAP__{std::move(image), dibSection});
    HBITMAP handle = bitmap.get();
    std::lock_guard lock(g_mutex);
    Bitmaps().emplace(handle, std::move(bitmap));
    return handle;
}

// Returns null for any handle not in the table.
const HBITMAP__* Find(HGDIOBJ object)
{
    std::lock_guard lock(g_mutex);
    const auto found = Bitmaps().find(static_cast<HBITMAP__*>(object));
    return found == Bitmaps().end() ? nullptr : found->second.get();
}

bool ReadWholeFile(const std::string& host, std::vector<BYTE>& bytes)
{
    const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        SetLastError(win32::detail::ErrorOfErrno(errno));
        return false;
    }
    struct stat info
    {
    };
    // A folder or device opens but is not a regular file, and is reported as ERROR_ACCESS_DENIED.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok)
        SetLastError(ERROR_ACCESS_DENIED);
    else if (static_cast<std::uint64_t>(info.st_size) > kMaxFileSize)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        ok = false;
    }
    if (ok)
    {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        // read may return fewer bytes than asked; EINTR is retried, while end of file (0) or any
        // other error ends the loop with what has arrived so far.
        while (done < bytes.size())
        {
            const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done); // a file that shrank meanwhile is judged by what was read
    }
    close(fd);
    return ok;
}

// utf8Name is used only in the debug message; host is what gets opened.
HANDLE Load(const std::string& utf8Name, const std::string& host, UINT type, int width, int height,
            UINT flags)
{
    if ((flags & LR_LOADFROMFILE) == 0)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND); // programs here carry no resources
        return nullptr;
    }
    if (type != IMAGE_BITMAP)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(host, bytes))
        return nullptr;
    win32::BmpImage image;
    std::string reason;
    if (!win32::ReadBmp(bytes.data(), bytes.size(), image, &reason))
    {
        OutputDebugStringA(("LoadImage: " + utf8Name + ": " + reason + "\n").c_str());
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // A negative height marks rows stored top-down, so -64 becomes 64 rows here; a width or height
    // of 0 accepts whatever the file holds.
    const LONG rows = image.height < 0 ? -image.height : image.height;
    if ((width != 0 && width != image.width) || (height != 0 && height != rows))
    {
        SetLastError(ERROR_NOT_SUPPORTED); // no stretching
        return nullptr;
    }
    return Register(std::move(image), (flags & LR_CREATEDIBSECTION) != 0);
}

// With a null buffer this returns the size needed: sizeof(DIBSECTION) for a DIB section,
// sizeof(BITMAP) otherwise.
int Describe(HGDIOBJ object, int size, LPVOID buffer)
{
    const HBITMAP__* bitmap = Find(object);
    if (bitmap == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const win32::BmpImage& image = bitmap->image;
    const int wanted =
        bitmap->dibSection ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
    if (buffer == nullptr)
        return wanted;
    if (size < static_cast<int>(sizeof(BITMAP)))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const LONG rows = image.height < 0 ? -image.height : image.height;
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = image.width;
    bm.bmHeight = rows;
    bm.bmWidthBytes = static_cast<LONG>(image.stride);
    bm.bmPlanes = 1;
    bm.bmBitsPixel = image.bitCount;
    bm.bmBits = bitmap->dibSection ? const_cast<BYTE*>(image.pixels.data()) : nullptr;
    // A DIB section queried with a buffer between sizeof(BITMAP) and sizeof(DIBSECTION) still gets
    // just the BITMAP part.
    if (!bitmap->dibSection || size < static_cast<int>(sizeof(DIBSECTION)))
    {
        std::memcpy(buffer, &bm, sizeof(bm));
        return static_cast<int>(sizeof(BITMAP));
    }
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = image.width;
    ds.dsBmih.biHeight = image.height;
    // biHeight keeps its sign, unlike bmHeight, so a top-down image still shows as one.
    ds.dsBmih.biPlanes = 1;
    ds.dsBmih.biBitCount = image.bitCount;
    ds.dsBmih.biCompression = BI_RGB;
    ds.dsBmih.biSizeImage = static_cast<DWORD>(image.pixels.size());
    ds.dsBmih.biClrUsed = static_cast<DWORD>(image.palette.size());
    ds.dshSection = nullptr;
    ds.dsOffset = 0;
    std::memcpy(buffer, &ds, sizeof(ds));
    return static_cast<int>(sizeof(DIBSECTION));
}
} // namespace

// The instance is ignored; a null name, or one ToHostPathW rejects (empty, or a drive other than
// C: or Z:), fails as ERROR_FILE_NOT_FOUND.
HANDLE LoadImageW(HINSTANCE /*instance*/, LPCWSTR name, UINT type, int width, int height, UINT flags)
{
    std::string host;
    if (name == nullptr || !win32::ToHostPathW(name, host))
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return Load(win32::Utf8FromWide(name), host, type, width, height, flags);
}

HANDLE LoadImageA(HINSTANCE /*instance*/, LPCSTR name, UINT type, int width, int height, UINT flags)
{
    std::string host;
    if (name == nullptr || !win32::ToHostPathA(name, host))
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return Load(win32::Utf8From1252(name), host, type, width, height, flags);
}

// The A and W forms are the same because neither BITMAP nor DIBSECTION holds text.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer)
{
    return Describe(object, size, buffer);
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    return Describe(object, size, buffer);
}

BOOL DeleteObject(HGDIOBJ object)
{
    std::lock_guard lock(g_mutex);
    const auto found = Bitmaps().find(static_cast<HBITMAP__*>(object));
    if (found == Bitmaps().end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Erasing destroys the HBITMAP__, so the handle must not be used afterwards.
    Bitmaps().erase(found);
    return TRUE;
}

// Copies palette entries starting at first until count or the palette runs out, with the reserved
// byte set to 0. A 256-entry palette with first 250 and count 10 yields 6; a first past the end
// yields 0.
UINT GetBitmapColorTable(HBITMAP bitmap, UINT first, UINT count, RGBQUAD* colors)
{
    const HBITMAP__* found = Find(bitmap);
    if (found == nullptr || colors == nullptr)
        return 0;
    const auto& palette = found->image.palette;
    UINT copied = 0;
    for (UINT i = first; i < palette.size() && copied < count; ++i, ++copied)
        colors[copied] = RGBQUAD{palette[i][0], palette[i][1], palette[i][2], 0};
    return copied;
}

namespace win32
{
// Always makes a DIB section, applies no size check and gives ReadBmp no reason string, so a bad
// image only sets ERROR_INVALID_DATA.
HBITMAP CreateDibSectionFromBmp(const BYTE* data, SIZE_T size)
{
    BmpImage image;
    if (!ReadBmp(data, size, image, nullptr))
    {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return Register(std::move(image), true);
}
} // namespace win32

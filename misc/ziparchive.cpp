#include "misc/ziparchive.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <ioapi.h>
#include <unzip.h>
#include <zip.h>

#include "win32/crt.h"
#include "win32/datafile.h"
#include "win32/filereplace.h"
#include "win32/files.h"
#include "win32/paths.h"

namespace zet_zip
{
namespace
{

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadWholeFile(const char* path, std::vector<char>& bytes)
{
    File file(crt::fopen(path, "rb"));
    if (!file)
        return false;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return std::ferror(file.get()) == 0;
}

// A file written beside its final name and renamed over it once complete
// (win32/filereplace.h): nothing outside the folder is ever written through
// a link, and a failed write leaves an earlier file whole.
class PartFile
{
public:
    explicit PartFile(const char* name)
    {
        std::string host;
        if (name != nullptr && win32::ToHostPathA(name, host))
            m_file = std::make_unique<win32::ReplacementFile>(host);
    }

    // Owned here: writers flush it, never close it.
    std::FILE* Get() const { return m_file ? m_file->Stream() : nullptr; }

    // Renames the file into place when everything went well; otherwise the
    // partial file goes.
    bool Commit(bool ok) { return ok && m_file && m_file->Commit(); }

private:
    std::unique_ptr<win32::ReplacementFile> m_file;
};

// minizip opens the archive it writes by name; these hand it the stream
// already opened instead, so the name is never opened a second time.
voidpf ZCALLBACK TakeOpenedStream(voidpf opaque, const char* /*name*/, int /*mode*/)
{
    auto* stream = static_cast<std::FILE**>(opaque);
    std::FILE* taken = *stream;
    *stream = nullptr;
    return taken;
}

// Archives are named as every other engine file is (Windows meaning,
// Windows-1252), for reading as for writing. Only a regular file is opened
// (a pipe would block, a device read without end); minizip is handed the
// stream already open.
unzFile OpenForReading(const char* archive)
{
    std::string host;
    if (archive == nullptr || !win32::ToHostPathA(archive, host))
        return nullptr;
    std::FILE* stream = win32::OpenDataFile(host);
    if (stream == nullptr)
        return nullptr;
    zlib_filefunc_def functions{};
    fill_fopen_filefunc(&functions);
    functions.zopen_file = TakeOpenedStream;
    functions.opaque = &stream;
    unzFile zip = unzOpen2(host.c_str(), &functions);
    if (stream != nullptr) // not taken
        std::fclose(stream);
    return zip;
}

// The stream belongs to the PartFile, which syncs and closes it.
int ZCALLBACK FlushStream(voidpf /*opaque*/, voidpf stream)
{
    return std::fflush(static_cast<std::FILE*>(stream)) == 0 ? 0 : -1;
}

bool ExtractCurrentItem(unzFile zip, const char* name)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    PartFile out(name);
    bool ok = out.Get() != nullptr;
    char chunk[4096];
    int got = 0;
    while (ok && (got = unzReadCurrentFile(zip, chunk, sizeof(chunk))) > 0)
        ok = std::fwrite(chunk, 1, static_cast<std::size_t>(got), out.Get()) == static_cast<std::size_t>(got);
    if (got < 0)
        ok = false;
    // A damaged item reports its CRC error when it is closed, before it can
    // replace anything.
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        ok = false;
    return out.Commit(ok);
}

} // namespace

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of("/\\:") == std::string_view::npos;
}

bool StoreFileInNewArchive(const char* archive, const char* file, const char* itemName)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(file, bytes))
        return false;
    return StoreBytesInNewArchive(archive, bytes.data(), bytes.size(), itemName);
}

bool StoreBytesInNewArchive(const char* archive, const void* bytes, std::size_t size, const char* itemName)
{
    // One write call takes an unsigned count.
    if (size > 0xFFFFFFFFu)
        return false;
    PartFile out(archive);
    if (!out.Get())
        return false;
    std::FILE* stream = out.Get();
    zlib_filefunc_def functions{};
    fill_fopen_filefunc(&functions);
    functions.zopen_file = TakeOpenedStream;
    functions.zclose_file = FlushStream;
    functions.opaque = &stream;
    zipFile zip = zipOpen2(nullptr, APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip)
        return false;
    zip_fileinfo info{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
    {
        info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
        info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
        info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
        info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
        info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
        info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    }
    bool ok = zipOpenNewFileInZip(zip, itemName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION) == ZIP_OK;
    if (ok)
    {
        ok = zipWriteInFileInZip(zip, bytes, static_cast<unsigned>(size)) == ZIP_OK;
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    return out.Commit(ok);
}

bool ReadFirstItem(const char* archive, std::vector<unsigned char>& bytes, std::size_t maxBytes)
{
    bytes.clear();
    unzFile zip = OpenForReading(archive);
    if (!zip)
        return false;
    bool ok = unzGoToFirstFile(zip) == UNZ_OK;
    unz_file_info info{};
    ok = ok && unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
    // The declared size only limits the reservation; what is read is
    // counted as it arrives, so a lying header cannot overrun anything.
    ok = ok && info.uncompressed_size <= maxBytes;
    if (ok && unzOpenCurrentFile(zip) == UNZ_OK)
    {
        bytes.reserve(std::min<std::size_t>(info.uncompressed_size, std::size_t{1} << 24));
        unsigned char chunk[16384];
        int got = 0;
        while ((got = unzReadCurrentFile(zip, chunk, sizeof(chunk))) > 0)
        {
            if (bytes.size() + static_cast<std::size_t>(got) > maxBytes)
            {
                ok = false;
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        if (got < 0)
            ok = false;
        // A damaged item reports its checksum error when it is closed.
        if (unzCloseCurrentFile(zip) != UNZ_OK)
            ok = false;
    }
    else
        ok = false;
    unzClose(zip);
    if (!ok)
        bytes.clear();
    return ok;
}

int ExtractArchive(const char* archive)
{
    unzFile zip = OpenForReading(archive);
    if (!zip)
        return -1;
    int written = 0;
    unz_global_info global{};
    if (unzGetGlobalInfo(zip, &global) == UNZ_OK && global.number_entry > 0 &&
        unzGoToFirstFile(zip) == UNZ_OK)
    {
        for (uLong item = 0; item < global.number_entry; ++item)
        {
            char name[512];
            unz_file_info info{};
            if (unzGetCurrentFileInfo(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
                break;
            // A name longer than the buffer arrives cut, and a cut name is
            // not the item's name.
            const bool whole = info.size_filename < sizeof(name);
            if (whole && IsPlainFileName(name) && ExtractCurrentItem(zip, name))
                ++written;
            if (item + 1 < global.number_entry && unzGoToNextFile(zip) != UNZ_OK)
                break;
        }
    }
    unzClose(zip);
    return written;
}

} // namespace zet_zip

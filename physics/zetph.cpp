/*
 * Runs the placeholder physics device: the constructor opens a fresh log, Log appends prefixed
 * lines to it, and Init saves 30 through SaveRecord and reads it back through LoadRecord. Both
 * steps pass the value through temp.tmp in the current folder, deleted after use, and the archive
 * Test.ph.
 */
#include "physics/zetph.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "misc/ziparchive.h"
#include "win32/crt.h"
#include "win32/files.h"

namespace
{

const char* const kLogName = "IZetPHDevice.log";
const char* const kArchiveName = "Test.ph";
const char* const kTempName = "temp.tmp";

} // namespace

ZetPH::ZetPH(void* module) : m_Module(module)
{
    // "wt" truncates, so each device starts the log anew; a failed open leaves m_Log null and Log
    // silent.
    m_Log = crt::fopen(kLogName, "wt");
    Log("online (waiting for initialization call)");
}

ZetPH::~ZetPH()
{
    if (m_Log)
        std::fclose(m_Log);
}

void ZetPH::Log(const char* format, ...)
{
    if (!m_Log)
        return;
    std::va_list args;
    va_start(args, format);
    // The first vsnprintf consumes its list, so it measures on a copy and the second pass formats
    // from the untouched args.
    std::va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length >= 0)
    {
        // One byte more for the terminator: "x=%d" with 30 gives length 4 and a 5-byte buffer, of
        // which only the 4 text bytes are written.
        std::vector<char> text(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        std::fputs("[ZetPHDevice]: ", m_Log);
        std::fwrite(text.data(), 1, static_cast<std::size_t>(length), m_Log);
        std::fputc('\n', m_Log);
    }
    va_end(args);
}

int ZetPH::SaveRecord(std::int32_t value)
{
    // The temporary file is made new: whatever has its name (a stale file,
    // a link to a file elsewhere) is removed first, the name only, and
    // exclusive creation refuses anything that appears in between.
    DeleteFileA(kTempName);
    std::FILE* temp = crt::fopen(kTempName, "wbx");
    if (!temp)
        return kStatusCannotOpen;
    // Little-endian whatever the host order: 30 becomes 1E 00 00 00, and -1 becomes FF FF FF FF.
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16),
                                    static_cast<unsigned char>(bits >> 24)};
    const bool written = std::fwrite(bytes, 1, sizeof(bytes), temp) == sizeof(bytes);
    if (std::fclose(temp) != 0 || !written)
        return kStatusReadWrite;
    // The item takes the temporary file's name, so ExtractArchive in LoadRecord recreates exactly
    // that file.
    const bool stored = zet_zip::StoreFileInNewArchive(kArchiveName, kTempName, kTempName);
    std::remove(kTempName);
    return stored ? 0 : kStatusCannotOpen;
}

int ZetPH::LoadRecord(std::int32_t& value)
{
    zet_zip::ExtractArchive(kArchiveName);
    std::FILE* temp = crt::fopen(kTempName, "rb");
    if (!temp)
        return 0;
    unsigned char bytes[4] = {};
    const bool read = std::fread(bytes, 1, sizeof(bytes), temp) == sizeof(bytes);
    std::fclose(temp);
    std::remove(kTempName);
    if (!read)
        return kStatusReadWrite;
    // Reverses SaveRecord's byte order: 1E 00 00 00 gives back 30.
    value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    return 0;
}

HRESULT ZetPH::Init()
{
    std::int32_t record = 30;
    SaveRecord(record);
    LoadRecord(record);
    return 0;
}

HRESULT ZetPH::Shutdown()
{
    Log("shutting down Physics");
    Log("offline (ok)");
    if (!m_Log)
        return EOF;
    const int closed = std::fclose(m_Log);
    // Cleared so the destructor does not close it again and later Log calls are dropped.
    m_Log = nullptr;
    return closed;
}

/*
 * Implements the little-endian writer and bounds-checked reader for the terrain's byte records,
 * whole-file reading and replacement, page file names, log output and text conversion. ByteWriter
 * appends each value low byte first and ByteReader takes it back in the same order, failing for
 * good once a field runs past the end. Writes go through FileSet, which keeps its first error and
 * refuses all later work; WriteWholeFile is a one-file set. Narrow text becomes wide as
 * Windows-1252, and wide text becomes narrow in the system ANSI code page.
 */
#include "gfx/terrain/terrainio.h"

#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "misc/textlog.h"
#include "win32/codepage.h"
#include "win32/crt.h"
#include "win32/filereplace.h"
#include "win32/paths.h"

namespace zet_terrain
{

void ByteWriter::U16(std::uint16_t v)
{
    // Low byte first: 0x1234 is written as 0x34, then 0x12.
    m_bytes.push_back(static_cast<std::uint8_t>(v));
    m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::U32(std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<std::uint8_t>(v >> shift));
}

void ByteWriter::F32(float v)
{
    // The float's bits are stored unchanged, so -0 and NaN payloads survive a round trip.
    U32(std::bit_cast<std::uint32_t>(v));
}

void ByteWriter::Vector(const ZetVector& v)
{
    F32(v.x);
    F32(v.y);
    F32(v.z);
    // w is stored too, so each vector takes 16 bytes and a box 48.
    F32(v.w);
}

void ByteWriter::Box(const ZetAabb& box)
{
    Vector(box.min);
    Vector(box.max);
    Vector(box.centre);
}

bool ByteReader::Take(std::size_t count, const std::uint8_t*& at)
{
    // Comparing count with the bytes left, not m_pos + count with the size, cannot overflow; once
    // failed, the reader reads nothing more.
    if (!m_ok || m_bytes.size() - m_pos < count)
    {
        m_ok = false;
        return false;
    }
    at = m_bytes.data() + m_pos;
    m_pos += count;
    return true;
}

bool ByteReader::U8(std::uint8_t& v)
{
    const std::uint8_t* at = nullptr;
    if (!Take(1, at))
        return false;
    v = at[0];
    return true;
}

bool ByteReader::U16(std::uint16_t& v)
{
    const std::uint8_t* at = nullptr;
    if (!Take(2, at))
        return false;
    v = static_cast<std::uint16_t>(at[0] | at[1] << 8);
    return true;
}

bool ByteReader::U32(std::uint32_t& v)
{
    const std::uint8_t* at = nullptr;
    if (!Take(4, at))
        return false;
    v = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    return true;
}

bool ByteReader::I32(std::int32_t& v)
{
    std::uint32_t u = 0;
    if (!U32(u))
        return false;
    // The conversion is modular from C++20 on, so 0xFFFFFFFF reads as -1.
    v = static_cast<std::int32_t>(u);
    return true;
}

bool ByteReader::F32(float& v)
{
    std::uint32_t u = 0;
    if (!U32(u))
        return false;
    v = std::bit_cast<float>(u);
    return true;
}

bool ByteReader::Vector(ZetVector& v)
{
    return F32(v.x) && F32(v.y) && F32(v.z) && F32(v.w);
}

bool ByteReader::Box(ZetAabb& box)
{
    return Vector(box.min) && Vector(box.max) && Vector(box.centre);
}

namespace
{
struct FileCloser
{
    // unique_ptr calls the deleter only for a non-null pointer, so fclose never gets null.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
} // namespace

bool WriteWholeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes, std::string* error)
{
    FileSet set;
    // The && skips Commit when Add has failed.
    const bool written = set.Add(path, bytes) && set.Commit();
    if (!written && error != nullptr)
        *error = set.Error();
    return written;
}

FileSet::FileSet() : m_set(std::make_unique<win32::ReplacementSet>()) {}
FileSet::~FileSet() = default;

bool FileSet::Add(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    // Once an error is stored, later Adds and Commit fail at once and the first error stays the
    // one reported.
    if (!m_error.empty())
        return false;
    std::string host;
    if (!win32::ToHostPathW(path.c_str(), host))
    {
        m_error = NarrowFromWide(path) + ": not a name on drive C: or Z:";
        return false;
    }
    if (!m_set->Add(host, bytes))
        m_error = m_set->Error();
    return m_error.empty();
}

bool FileSet::Commit()
{
    if (!m_error.empty())
        return false;
    if (!m_set->Commit())
        m_error = m_set->Error();
    return m_error.empty();
}

bool ReadWholeFile(const std::wstring& path, std::vector<std::uint8_t>& bytes, std::size_t limit)
{
    bytes.clear();
    File file(crt::_wfopen(path.c_str(), L"rb"));
    if (!file)
        return false;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0)
    {
        // Checked before appending, so bytes never grows past limit; on failure the caller gets
        // false and the bytes read so far.
        if (bytes.size() + got > limit)
            return false;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // An empty file reads as success with no bytes; a stream error gives false.
    return std::ferror(file.get()) == 0;
}

std::wstring PageFileName(const std::wstring& base, int i, int j, const wchar_t* extension)
{
    // Base L"T", i 1, j 2 and extension L".dat" give L"T12.dat".
    return base + std::to_wstring(i) + std::to_wstring(j) + extension;
}

void LogLine(IZetTextLog* log, const char* format, ...)
{
    if (log == nullptr)
        return;
    char line[1024];
    std::va_list args;
    va_start(args, format);
    // vsnprintf cuts lines longer than 1023 characters and always ends them with a terminator.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    log->WriteText(win32::WideFrom1252(line).c_str());
}

std::wstring WideFromNarrow(const std::string& text)
{
    return win32::WideFrom1252(text);
}

std::string NarrowFromWide(const std::wstring& text)
{
    if (text.empty())
        return {};
    // The first call only measures; a result of 0 gives an empty string.
    const int length = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(), length,
                            nullptr, nullptr);
    return narrow;
}

} // namespace zet_terrain

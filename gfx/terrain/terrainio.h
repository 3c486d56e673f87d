// Little-endian byte records for the terrain's files, and the file access
// and log lines the terrain code shares.
//
// Every terrain file is built in memory by a ByteWriter and written in one
// go, and read whole into memory and taken apart by a ByteReader that never
// reads past its bytes: a short or damaged file shows as a failed read, not
// as a read beyond the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "math/zetaabb.h"
#include "math/zetvector.h"

class IZetTextLog;
namespace win32
{
class ReplacementSet;
}

namespace zet_terrain
{

class ByteWriter
{
public:
    void U8(std::uint8_t v) { m_bytes.push_back(v); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float v);
    void Vector(const ZetVector& v);
    void Box(const ZetAabb& box);
    void Reserve(std::size_t bytes) { m_bytes.reserve(bytes); }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Each read returns false, and leaves the reader failed, when fewer bytes
// remain than the field needs; later reads fail too.
class ByteReader
{
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool U8(std::uint8_t& v);
    bool U16(std::uint16_t& v);
    bool U32(std::uint32_t& v);
    bool I32(std::int32_t& v);
    bool F32(float& v);
    bool Vector(ZetVector& v);
    bool Box(ZetAabb& box);

    std::size_t Remaining() const { return m_ok ? m_bytes.size() - m_pos : 0; }
    bool Ok() const { return m_ok; }

private:
    bool Take(std::size_t count, const std::uint8_t*& at);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// Whole-file access with Windows path meaning. Writing replaces the file
// whole or not at all (win32/filereplace.h), and error, when given, gets the
// file and the reason. Reading takes regular files only and refuses files
// larger than limit bytes, so a device or a damaged size field never turns
// into an endless read or a huge allocation.
bool WriteWholeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
bool ReadWholeFile(const std::wstring& path, std::vector<std::uint8_t>& bytes, std::size_t limit);

// The files of one save (a terrain's terrain file, page files, page
// textures, script, height map): each Add writes one file beside its name,
// one line per file; Commit replaces them all once every one is written, so
// a failure or a signal before it leaves the earlier set whole. Add the file
// a load reads first (the script) last.
class FileSet
{
public:
    FileSet();
    ~FileSet();
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    bool Add(const std::wstring& path, const std::vector<std::uint8_t>& bytes);
    bool Commit();
    // The first failure: the file and the reason.
    const std::string& Error() const { return m_error; }

private:
    std::unique_ptr<win32::ReplacementSet> m_set;
    std::string m_error;
};

// "%s%d%d" + extension: the name of page (i, j)'s file of a terrain. The
// page numbers are written without anything between them.
std::wstring PageFileName(const std::wstring& base, int i, int j, const wchar_t* extension);

// Formats a narrow (Windows-1252) line and appends it to the log; does
// nothing without a log.
void LogLine(IZetTextLog* log, const char* format, ...) __attribute__((format(printf, 2, 3)));

std::wstring WideFromNarrow(const std::string& text);
std::string NarrowFromWide(const std::wstring& text);

} // namespace zet_terrain

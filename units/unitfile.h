// CUnitFile: one unit archive being read or written. The archive is a zip
// file with one entry holding the prototype's records; the records are
// written into memory and zipped on Close, and read from the entry
// unzipped into memory on Open. Every value is transferred field by field,
// little-endian, at its documented size.
//
// Safety: the entry's name is never used as a path (the entry is read into
// memory, never extracted); a save writes the new archive beside the old one
// and renames it over it only when it is complete, so a failed save leaves
// the old archive and no stray file; readers ask Remaining() before acting
// on any count or size they read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "math/zetvector.h"

struct TextureParams;

class CUnitFile
{
public:
    static constexpr int kWriteBinary = 0x110001;
    static constexpr int kWriteText = 0x110002;
    static constexpr int kReadBinary = 0x110003;
    static constexpr int kReadText = 0x110004;
    // Larger entries are refused: no unit needs them, and a damaged header
    // must not make the reader allocate without bound.
    static constexpr std::size_t kMaxEntryBytes = std::size_t{256} << 20;
    // A prototype's other limits, each refused with a log line: frames with
    // pixels (each is a texture) in the whole archive and frames of one
    // path, events, and the side of one frame in pixels.
    static constexpr std::size_t kMaxFrames = 65536;
    static constexpr std::int32_t kMaxEvents = 65536;
    static constexpr std::int32_t kMaxFrameSide = 8192;
    // Size of one texture parameter block in the file.
    static constexpr int kTextureParamsBytes = 36;

    // mode: one of the four constants above (text and binary are the same
    // on this system). Reading unzips the archive's first entry; writing
    // starts an empty entry.
    bool Open(const std::string& fileName, int mode);
    // Reads an entry already in memory (tests, fuzzing).
    bool OpenEntry(const unsigned char* bytes, std::size_t size);
    // Writing: zips the entry beside the archive, then renames it into
    // place; false (old archive untouched) when that fails.
    bool Close();
    bool IsOpen() const { return m_open; }

    bool ReadInts(std::int32_t* values, int count);
    bool ReadBytes(void* values, int count);
    bool ReadFloats(float* values, int count);
    bool ReadVectors(CVector3D* values, int count);
    bool ReadTextureParams(TextureParams* values, int count);
    bool WriteInts(const std::int32_t* values, int count);
    bool WriteBytes(const void* values, int count);
    bool WriteFloats(const float* values, int count);
    bool WriteVectors(const CVector3D* values, int count);
    bool WriteTextureParams(const TextureParams* values, int count);

    // Bytes of the entry not read yet.
    std::size_t Remaining() const { return m_entry.size() - m_readPos; }
    bool Failed() const { return m_failed; }
    const std::string& GetError() const { return m_error; }
    // The entry as written so far (or as read).
    const std::vector<unsigned char>& Entry() const { return m_entry; }
    // The entry name of the last archive written: the tick count at Open.
    const std::string& EntryName() const { return m_entryName; }

private:
    bool CanTransfer();
    bool Read(void* out, std::size_t bytes);
    bool Write(const void* in, std::size_t bytes);
    bool CanRead() const { return m_open && m_mode == 1; }

    std::string m_fileName = "not defined";
    std::string m_error = "no";
    int m_mode = -1; // 1 reading, 2 writing
    std::string m_entryName;
    bool m_open = false;
    bool m_failed = false;
    int m_operations = 0;
    std::vector<unsigned char> m_entry;
    std::size_t m_readPos = 0;
};

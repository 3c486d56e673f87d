/*
 * Implements CUnitFile over one in-memory entry buffer. Reading unzips the archive's first entry
 * into the buffer and walks a read position forward; writing appends to the buffer, and Close zips
 * it. Every integer and float passes through a 4-byte little-endian form, with floats kept as
 * their raw bit pattern, so an archive reads the same whatever the host byte order. All typed
 * transfers go through Read or Write and then CanTransfer, so once one fails the failure sticks
 * and every later transfer fails until the next Open.
 */
#include "units/unitfile.h"

#include <cstdio>
#include <cstring>

#include "misc/ziparchive.h"
#include "units/kxdevice.h"
#include "win32/clock.h"

namespace
{
const char* const kOpenFailed = "can\xB4t open the file";

// Least significant byte first: 0x11223344 is stored as the bytes 44 33 22 11, and GetLE32
// reassembles it in the same order.
void PutLE32(unsigned char* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t GetLE32(const unsigned char* in)
{
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

// Copies the float's bits unchanged, so values such as NaN or negative zero survive a save and
// load.
std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

float BitsFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
} // namespace

bool CUnitFile::Open(const std::string& fileName, int mode)
{
    // The four mode constants are consecutive, so one range check accepts exactly them; both write
    // modes map to 2 and both read modes to 1.
    if (mode < kWriteBinary || mode > kReadText)
        return false;
    m_mode = mode <= kWriteText ? 2 : 1;
    m_fileName = fileName;
    m_entry.clear();
    m_readPos = 0;
    m_failed = false;
    m_open = false;
    if (m_mode == 2)
    {
        // Opening for writing touches nothing on disk; only the entry name is fixed here, from the
        // tick count.
        m_entryName = std::to_string(GetTickCount());
        m_open = true;
        return true;
    }
    // The read is limited to kMaxEntryBytes, so a damaged archive cannot make the buffer grow
    // without bound.
    if (zet_zip::ReadFirstItem(m_fileName.c_str(), m_entry, kMaxEntryBytes))
    {
        m_open = true;
        return true;
    }
    m_error = kOpenFailed;
    return false;
}

bool CUnitFile::OpenEntry(const unsigned char* bytes, std::size_t size)
{
    m_mode = 1;
    // The bytes are copied into the entry, so the caller's buffer may go away once this returns.
    m_entry.assign(bytes, bytes + size);
    m_readPos = 0;
    m_failed = false;
    m_open = true;
    return true;
}

bool CUnitFile::Close()
{
    if (!m_open)
    {
        m_error = "not open, can\xB4t close";
        return false;
    }
    m_open = false;
    bool ok = true;
    if (m_mode == 2)
    {
        // The archive is written beside its name and renamed over it once
        // complete, so a failed save leaves an older archive whole.
        ok = zet_zip::StoreBytesInNewArchive(m_fileName.c_str(), m_entry.data(), m_entry.size(),
                                             m_entryName.c_str());
        if (!ok)
            m_error = "write fail";
    }
    // The buffer is freed in both modes, so a closed file keeps no copy of the entry.
    m_entry.clear();
    m_entry.shrink_to_fit();
    m_readPos = 0;
    return ok;
}

bool CUnitFile::CanTransfer()
{
    // Each attempt counts in m_operations whether it succeeds or not; a closed file fails here
    // without setting m_failed.
    if (!m_open)
        return false;
    ++m_operations;
    return !m_failed;
}

bool CUnitFile::Read(void* out, std::size_t bytes)
{
    if (!CanTransfer())
        return false;
    // Asking for more bytes than remain fails instead of reading past the entry, and so does any
    // read on a file opened for writing; both set the sticky failure.
    if (m_mode != 1 || bytes > Remaining())
    {
        m_failed = true;
        m_error = "read fail";
        return false;
    }
    std::memcpy(out, m_entry.data() + m_readPos, bytes);
    m_readPos += bytes;
    return true;
}

bool CUnitFile::Write(const void* in, std::size_t bytes)
{
    if (!CanTransfer())
        return false;
    if (m_mode != 2)
    {
        m_failed = true;
        m_error = "write fail";
        return false;
    }
    const auto* first = static_cast<const unsigned char*>(in);
    m_entry.insert(m_entry.end(), first, first + bytes);
    return true;
}

bool CUnitFile::ReadInts(std::int32_t* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        unsigned char raw[4];
        // When a later value fails, the values before it have already been stored even though
        // false is returned.
        if (!Read(raw, 4))
            return false;
        values[i] = static_cast<std::int32_t>(GetLE32(raw));
    }
    return true;
}

bool CUnitFile::ReadBytes(void* values, int count)
{
    return count >= 0 && Read(values, static_cast<std::size_t>(count));
}

bool CUnitFile::ReadFloats(float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        unsigned char raw[4];
        if (!Read(raw, 4))
            return false;
        values[i] = BitsFloat(GetLE32(raw));
    }
    return true;
}

bool CUnitFile::ReadVectors(CVector3D* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        float v[4];
        if (!ReadFloats(v, 4))
            return false;
        values[i].Set(v[0], v[1], v[2], v[3]);
    }
    return true;
}

bool CUnitFile::ReadTextureParams(TextureParams* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        unsigned char raw[kTextureParamsBytes];
        // Each block is 36 bytes: scale at offset 8, flag at 16, width at 24, height at 28 and
        // keepSize at 32; the other bytes are skipped.
        if (!Read(raw, sizeof(raw)))
            return false;
        // The references meant something only in the process that wrote them.
        TextureParams& p = values[i];
        p.fileName = nullptr;
        p.colorKey = nullptr;
        p.scale = BitsFloat(GetLE32(raw + 8));
        p.texture = nullptr;
        // Any nonzero byte reads as true.
        p.flag = raw[16] != 0;
        p.fileName2 = nullptr;
        p.width = BitsFloat(GetLE32(raw + 24));
        p.height = BitsFloat(GetLE32(raw + 28));
        p.keepSize = raw[32] != 0;
    }
    return true;
}

bool CUnitFile::WriteInts(const std::int32_t* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        unsigned char raw[4];
        PutLE32(raw, static_cast<std::uint32_t>(values[i]));
        if (!Write(raw, 4))
            return false;
    }
    return true;
}

bool CUnitFile::WriteBytes(const void* values, int count)
{
    return count >= 0 && Write(values, static_cast<std::size_t>(count));
}

bool CUnitFile::WriteFloats(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        unsigned char raw[4];
        PutLE32(raw, FloatBits(values[i]));
        if (!Write(raw, 4))
            return false;
    }
    return true;
}

bool CUnitFile::WriteVectors(const CVector3D* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // A vector is stored as four floats in x, y, z, w order, the same order ReadVectors hands
        // to Set.
        const float v[4] = {values[i].x, values[i].y, values[i].z, values[i].w};
        if (!WriteFloats(v, 4))
            return false;
    }
    return true;
}

bool CUnitFile::WriteTextureParams(const TextureParams* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // References and padding are written as zeros: they mean nothing in
        // a file.
        unsigned char raw[kTextureParamsBytes] = {};
        const TextureParams& p = values[i];
        PutLE32(raw + 8, FloatBits(p.scale));
        raw[16] = p.flag ? 1 : 0;
        PutLE32(raw + 24, FloatBits(p.width));
        PutLE32(raw + 28, FloatBits(p.height));
        // Booleans are written as exactly 0 or 1.
        raw[32] = p.keepSize ? 1 : 0;
        if (!Write(raw, sizeof(raw)))
            return false;
    }
    return true;
}

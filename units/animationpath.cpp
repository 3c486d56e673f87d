/*
 * Saves and loads one animation path as a record: id, fixed-width name, four ints, two floats, a
 * frame count, then that many frame records, each handled by CFrame. Read fills the fields in
 * place and appends frames to the path, so a path that fails partway keeps the frames read so far.
 * Every texture made on the way is listed in created.
 */
#include "units/animationpath.h"

#include <cstdint>

#include "misc/eventlogger.h"
#include "units/unitfile.h"

namespace
{
// The smallest frame record: no pixels.
constexpr std::size_t kMinFrameBytes = 80;
} // namespace

CAnimationPath::CAnimationPath(CEventLogger& log) : m_log(log)
{
    CopyUnitName(m_name, "unbekannt");
    m_log.Log(kLogLifetime, "CAnimationPath class created");
}

CAnimationPath::~CAnimationPath()
{
    // Frames are reset one by one, each logged with its index, before the vector itself goes;
    // empty slots are skipped.
    for (std::size_t i = 0; i < m_frames.size(); ++i)
    {
        if (!m_frames[i])
            continue;
        m_log.Log(kLogChange, "CUnit::Frame %i on Layer %s with ID %i removed", static_cast<int>(i), m_name, m_id);
        m_frames[i].reset();
    }
    m_log.Log(kLogLifetime, "CAnimationPath class destroyed");
}

void CAnimationPath::Write(CUnitFile& file, CZetTexturePool& textures)
{
    const std::int32_t id = m_id;
    file.WriteInts(&id, 1);
    file.WriteBytes(m_name, kUnitNameLength);
    // m_reserved is written back as it was read, so a read followed by a write keeps every header
    // field.
    const std::int32_t ints[4] = {m_loop, m_reserved[0], m_reserved[1], m_storedFrame};
    file.WriteInts(ints, 4);
    const float floats[2] = {m_storedFloat, m_frameTime};
    file.WriteFloats(floats, 2);
    // Empty frame slots have no record: the count is of frames present.
    std::int32_t count = 0;
    for (const auto& frame : m_frames)
        count += frame ? 1 : 0;
    file.WriteInts(&count, 1);
    for (const auto& frame : m_frames)
        if (frame)
            frame->Write(file, textures);
}

bool CAnimationPath::Read(CUnitFile& file, CZetTexturePool& textures, std::vector<int>& created)
{
    std::int32_t id = 0, ints[4], count = 0;
    float floats[2];
    if (!file.ReadInts(&id, 1) || !file.ReadBytes(m_name, kUnitNameLength) || !file.ReadInts(ints, 4) ||
        !file.ReadFloats(floats, 2) || !file.ReadInts(&count, 1))
        return false;
    m_name[kUnitNameLength - 1] = '\0';
    m_id = id;
    m_loop = ints[0];
    m_reserved[0] = ints[1];
    m_reserved[1] = ints[2];
    m_storedFrame = ints[3];
    m_storedFloat = floats[0];
    m_frameTime = floats[1];
    // The count is checked against the bytes left before any frame is built: with 800 bytes
    // remaining, at most 800 / 80 = 10 frames can fit, so a count of 11 fails here.
    if (count < 0 || static_cast<std::size_t>(count) > file.Remaining() / kMinFrameBytes)
        return false;
    if (static_cast<std::size_t>(count) > CUnitFile::kMaxFrames)
    {
        m_log.Log(kLogChange, "CAnimationPath: %i frames are more than %zu", count, CUnitFile::kMaxFrames);
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto frame = std::make_unique<CFrame>(m_log);
        const bool ok = frame->Read(file, textures, created);
        // The frame joins the path before its result is checked, so a partly read frame is still
        // owned and destroyed by the path.
        m_frames.push_back(std::move(frame));
        if (!ok)
            return false;
    }
    return true;
}

/*
 * Keeps a layer's animation paths in slots indexed by path ID, and writes or reads the layer as
 * one file record. AddPath reuses the lowest empty slot, while RemovePath erases the slot. Write
 * and Read use the same field order: header fields, then the path count, then each path.
 */
#include "units/layer.h"

#include <cstdint>

#include "misc/eventlogger.h"
#include "units/unitfile.h"

namespace
{
// The smallest path record: no frames.
constexpr std::size_t kMinPathBytes = 1032;
} // namespace

CLayer::CLayer(CEventLogger& log) : m_log(log)
{
    CopyUnitName(m_name, "unbekannt");
}

int CLayer::AddPath(const char* name)
{
    auto path = std::make_unique<CAnimationPath>(m_log);
    CopyUnitName(path->m_name, name);
    int id = -1;
    // The loop stops at the first empty slot. For slots [A, null, C] the new path gets ID 1.
    for (std::size_t i = 0; i < m_paths.size() && id < 0; ++i)
        if (!m_paths[i])
            id = static_cast<int>(i);
    if (id < 0)
    {
        m_paths.push_back(nullptr);
        id = PathCount() - 1;
    }
    path->m_id = id;
    m_log.Log(kLogChange, "CLayer::AnimPath %s ID:%i added", path->m_name, id);
    // Logged before the move, because path is empty afterwards.
    m_paths[static_cast<std::size_t>(id)] = std::move(path);
    return id;
}

bool CLayer::RemovePath(int id)
{
    CAnimationPath* path = Path(id);
    if (path == nullptr)
        return false;
    m_log.Log(kLogChange, "CLayer::Layer %s ID:%i removed", path->m_name, path->m_id);
    // The current path is only borrowed and would dangle once erased.
    if (m_currentPath == path)
        m_currentPath = nullptr;
    m_paths.erase(m_paths.begin() + id);
    return true;
}

void CLayer::Write(CUnitFile& file, CZetTexturePool& textures)
{
    const std::int32_t id = m_id;
    file.WriteInts(&id, 1);
    file.WriteBytes(m_name, kUnitNameLength);
    file.WriteFloats(&m_value1, 1);
    const std::int32_t ints[2] = {m_referenceFrame, m_visible};
    file.WriteInts(ints, 2);
    file.WriteFloats(&m_value2, 1);
    file.WriteVectors(&m_offset, 1);
    std::int32_t tail[2] = {m_value3, 0};
    // The count covers non-empty slots only, so it matches the number of path records written
    // below.
    for (const auto& path : m_paths)
        tail[1] += path ? 1 : 0;
    file.WriteInts(tail, 2);
    for (const auto& path : m_paths)
        if (path)
            path->Write(file, textures);
}

bool CLayer::Read(CUnitFile& file, CZetTexturePool& textures, std::vector<int>& created)
{
    std::int32_t id = 0, ints[2], tail[2];
    if (!file.ReadInts(&id, 1) || !file.ReadBytes(m_name, kUnitNameLength) || !file.ReadFloats(&m_value1, 1) ||
        !file.ReadInts(ints, 2) || !file.ReadFloats(&m_value2, 1) || !file.ReadVectors(&m_offset, 1) ||
        !file.ReadInts(tail, 2))
        return false;
    // Terminates a name read from the file even if its bytes fill the buffer.
    m_name[kUnitNameLength - 1] = '\0';
    m_id = id;
    m_referenceFrame = ints[0];
    m_visible = ints[1];
    m_value3 = tail[0];
    const std::int32_t count = tail[1];
    // Rejects counts the remaining bytes cannot hold. For example, with 10,000 bytes left at most
    // 9 paths of 1032 bytes fit.
    if (count < 0 || static_cast<std::size_t>(count) > file.Remaining() / kMinPathBytes)
        return false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto path = std::make_unique<CAnimationPath>(m_log);
        const bool ok = path->Read(file, textures, created);
        // Kept even when its read failed, so the layer owns a partly read path.
        m_paths.push_back(std::move(path));
        if (!ok)
            return false;
    }
    return true;
}

/*
 * Reads and writes a unit prototype's archive through CUnitFile, and lists the prototype's frame
 * textures. The records come in a fixed order: two counts (layers, then events), the name, the
 * direction count, id and reserved value, a mobile byte, each layer, then the event table. Save
 * and Read must keep that order. Load and LoadEntry differ only in where the bytes come from and
 * share Read. In Read, every failure goes through one cleanup that empties the layers and events
 * and releases the textures that load made.
 */
#include "units/unit.h"

#include <cstdint>

#include "misc/eventlogger.h"
#include "units/texturepool.h"
#include "units/unitfile.h"

namespace
{
// The smallest layer record: no paths.
constexpr std::size_t kMinLayerBytes = 1044;
} // namespace

CUnit::CUnit(CEventLogger& log) : m_log(log)
{
    m_log.Log(kLogLifetime, "CUnit class created");
}

CUnit::~CUnit()
{
    m_log.Log(kLogLifetime, "CUnit class destroyed");
}

std::vector<int> CUnit::FrameTextures() const
{
    // Null paths and frames are skipped, and so are frames whose texture never loaded (a negative
    // id).
    std::vector<int> ids;
    for (const auto& layer : m_layers)
        for (const auto& path : layer->m_paths)
            if (path)
                for (const auto& frame : path->m_frames)
                    if (frame && frame->m_textureId >= 0)
                        ids.push_back(frame->m_textureId);
    return ids;
}

void CUnit::DestroyContents()
{
    m_layers.clear();
    m_layerCount = 0;
    m_info.reset();
}

bool CUnit::Save(const std::string& fileName, CZetTexturePool& textures)
{
    CUnitFile file;
    if (!file.Open(fileName, CUnitFile::kWriteBinary))
        return false;
    // The stored layer count comes from m_layerCount, while the loop below writes every element of
    // m_layers, so the two must agree.
    const std::int32_t counts[2] = {m_layerCount, m_eventCount};
    file.WriteInts(counts, 2);
    file.WriteBytes(m_info->name, kUnitNameLength);
    const std::int32_t fields[3] = {m_info->directionCount, m_info->id, m_info->reserved};
    file.WriteInts(fields, 3);
    const unsigned char mobile = m_info->mobile ? 1 : 0;
    file.WriteBytes(&mobile, 1);
    for (const auto& layer : m_layers)
        layer->Write(file, textures);
    m_events.Write(file);
    return file.Close();
}

bool CUnit::Load(const std::string& fileName, CZetTexturePool& textures)
{
    CUnitFile file;
    if (!file.Open(fileName, CUnitFile::kReadBinary))
        return false;
    const bool ok = Read(file, textures);
    file.Close();
    return ok;
}

bool CUnit::LoadEntry(const unsigned char* bytes, std::size_t size, CZetTexturePool& textures)
{
    CUnitFile file;
    file.OpenEntry(bytes, size);
    const bool ok = Read(file, textures);
    file.Close();
    return ok;
}

bool CUnit::Read(CUnitFile& file, CZetTexturePool& textures)
{
    // Gathers the ids of textures the layers create while reading, so a failure releases exactly
    // those and nothing loaded earlier.
    std::vector<int> created;
    auto fail = [&]
    {
        // Nothing of a damaged archive stays: no layer, no event, no texture.
        m_layers.clear();
        m_layerCount = 0;
        m_events = CEventManager();
        m_eventCount = 0;
        for (int id : created)
            textures.ReleaseTexture(id);
        return false;
    };
    std::int32_t counts[2], fields[3];
    unsigned char mobile = 0;
    // m_info must already exist, because the name is read straight into it.
    if (!file.ReadInts(counts, 2) || !file.ReadBytes(m_info->name, kUnitNameLength) || !file.ReadInts(fields, 3) ||
        !file.ReadBytes(&mobile, 1))
        return fail();
    // Terminates the name even when the archive's bytes filled every character of it.
    m_info->name[kUnitNameLength - 1] = '\0';
    m_info->directionCount = fields[0];
    m_info->id = fields[1];
    m_info->reserved = fields[2];
    m_info->mobile = mobile != 0;
    const std::int32_t layerCount = counts[0];
    // A count that could not fit in the bytes left is refused before any layer is made: with 10440
    // bytes left, at most 10 layers pass.
    if (layerCount < 0 || static_cast<std::size_t>(layerCount) > file.Remaining() / kMinLayerBytes)
        return fail();
    for (std::int32_t i = 0; i < layerCount; ++i)
    {
        auto layer = std::make_unique<CLayer>(m_log);
        const bool ok = layer->Read(file, textures, created);
        // The layer is kept even when its read failed, so m_layers and m_layerCount stay in step
        // until fail clears both.
        m_layers.push_back(std::move(layer));
        m_layerCount = static_cast<int>(m_layers.size());
        if (!ok)
            return fail();
    }
    if (!m_events.Read(file, m_log))
        return fail();
    // The event count stored in the archive (counts[1]) is not used; the table's own size is taken
    // instead.
    m_eventCount = m_events.GetSize();
    return true;
}

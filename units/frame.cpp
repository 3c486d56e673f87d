/*
 * Moves one frame between the archive and the texture pool. Write asks the pool for the texture's
 * current pixels and stores them as 32-bit values after an id, width and height head, then the
 * vector, rectangle and texture parameters. Read checks the sizes, rebuilds a texture from the
 * stored pixels and reports its id through created. m_width and m_height follow the last record
 * written or read.
 */
#include "units/frame.h"

#include <cstdint>

#include "misc/eventlogger.h"
#include "units/texturepool.h"
#include "units/unitfile.h"
#include "units/unitservices.h"

namespace
{
// Bytes of a frame record after the pixels: vector, rectangle, parameters.
constexpr std::uint64_t kFrameTailBytes = 16 + 16 + CUnitFile::kTextureParamsBytes;
} // namespace

CFrame::CFrame(CEventLogger& log) : m_log(log)
{
    m_log.Log(kLogLifetime, "CFrame class created");
}

CFrame::~CFrame()
{
    m_log.Log(kLogLifetime, "CFrame class destroyed");
}

void CFrame::Write(CUnitFile& file, CZetTexturePool& textures)
{
    std::vector<DWORD> pixels;
    int w = 0, h = 0;
    if (!textures.ReadTexturePixels(m_textureId, pixels, w, h))
    {
        // Without readable pixels the frame is stored empty; it loads as a
        // frame without texture, as it is now.
        w = h = 0;
        pixels.clear();
    }
    m_width = w;
    m_height = h;
    const std::int32_t head[3] = {m_textureId, w, h};
    file.WriteInts(head, 3);
    static_assert(sizeof(DWORD) == sizeof(std::int32_t));
    for (DWORD pixel : pixels)
    {
        const std::int32_t value = static_cast<std::int32_t>(pixel);
        file.WriteInts(&value, 1);
    }
    file.WriteVectors(&m_vector, 1);
    file.WriteFloats(m_rect, 4);
    file.WriteTextureParams(&m_params, 1);
}

bool CFrame::Read(CUnitFile& file, CZetTexturePool& textures, std::vector<int>& created)
{
    if (!file.IsOpen())
    {
        m_log.Log(kLogChange, "CFrame: pFile not open");
        return false;
    }
    std::int32_t head[3];
    if (!file.ReadInts(head, 3))
        return false;
    const std::int32_t w = head[1], h = head[2];
    // Negative sides pass this test and are refused by the size check below.
    if (w > CUnitFile::kMaxFrameSide || h > CUnitFile::kMaxFrameSide)
    {
        m_log.Log(kLogChange, "CFrame: a frame of %i x %i pixels is larger than %i a side", w, h,
                  CUnitFile::kMaxFrameSide);
        return false;
    }
    // created counts textures made across the whole load, so this caps the archive, not one path;
    // empty frames make no texture and are not counted.
    if (w > 0 && h > 0 && created.size() >= CUnitFile::kMaxFrames)
    {
        m_log.Log(kLogChange, "CFrame: the archive holds more than %zu frames", CUnitFile::kMaxFrames);
        return false;
    }
    // The pixels and the rest of the record must be there before anything
    // is allocated for them.
    if (w < 0 || h < 0 ||
        static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4u + kFrameTailBytes > file.Remaining())
        return false;
    std::vector<DWORD> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (DWORD& pixel : pixels)
    {
        std::int32_t value = 0;
        if (!file.ReadInts(&value, 1))
            return false;
        pixel = static_cast<DWORD>(value);
    }
    m_width = w;
    m_height = h;
    // A frame with a zero side makes no texture and keeps id -1; a pool result below 0 is not
    // added to created.
    m_textureId = pixels.empty() ? -1 : textures.CreateTextureFromPixels(pixels.data(), w, h);
    if (m_textureId >= 0)
        created.push_back(m_textureId);
    return file.ReadVectors(&m_vector, 1) && file.ReadFloats(m_rect, 4) && file.ReadTextureParams(&m_params, 1);
}

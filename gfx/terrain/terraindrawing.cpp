// The terrain manager's drawing operations: the page buffers and textures
// made on load, the ground, water and grid drawn through the host the
// graphics device lends, and the height lookup on the loaded pages.
#include <cmath>

#include "gfx/terrain/terrain.h"
#include "gfx/terrain/terraingrid.h"
#include "gfx/terrain/terrainio.h"
#include "math/zetray.h"

using zet_terrain::LogLine;

// Connects the terrain manager to a borrowed drawing host and forwards its drawing work to a
// CTerrainDisplay made for that host, which is handed the loaded pages, texture names, water state
// and display settings. AttachDisplay must come before anything is drawn: without a display no
// page or texture is uploaded, and Render and RenderWater return 0. Colour and texture-stage
// changes are refused unless m_bufferUsage is 0, the same condition under which BuildGrid reads
// the pages. GetHeight works on the page data alone and needs no display.
void CZetTerrain::AttachDisplay(zet_terrain::ITerrainHost* host)
{
    // The old display is released first, so passing a null host leaves the manager with no
    // display.
    m_display.reset();
    if (host == nullptr)
        return;
    m_display = std::make_unique<zet_terrain::CTerrainDisplay>(host, m_log);
    // A terrain loaded before the host came is drawn from its pages as they are.
    for (int index = 0; index < kPagesPerSide * kPagesPerSide; ++index)
        if (m_pages[index])
            LoadPageForDisplay(index);
    // Pages are uploaded whatever m_loaded says, but textures only for a loaded terrain.
    if (m_loaded)
        LoadTextureSetsForDisplay();
}

void CZetTerrain::OnDeviceReset()
{
    if (m_display)
        m_display->OnDeviceReset();
}

bool CZetTerrain::LoadPageForDisplay(int index)
{
    // Returns true when there is no display, so a page load without a host counts as success;
    // m_bufferUsage is passed as the buffers' usage DWORD.
    return !m_display || m_display->LoadPage(index, *m_pages[index], static_cast<DWORD>(m_bufferUsage));
}

void CZetTerrain::LoadTextureSetsForDisplay()
{
    if (m_display)
    {
        std::vector<std::wstring> waterFrames;
        // Names from index 3 on are the water frames, one per script frame, cut short when fewer
        // names exist: 4 script frames with 5 names take indices 3 and 4 only.
        for (std::size_t k = 0; k < m_script.waterFrames.size() && 3 + k < m_textureNames.size(); ++k)
            waterFrames.push_back(m_textureNames[3 + k]);
        m_display->LoadTextureSets(m_terrainName, m_textureNames.data(), waterFrames);
        LogLine(m_log, "Textures loaded an initialized\n");
        LogLine(m_log, "Terrain memory: %zu bytes of vertex and index buffers, %zu bytes of textures\n",
                m_display->GetBufferBytes(), m_display->GetTextureBytes());
    }
    // Runs with or without a display, so the frame count and the script's water colour and timing
    // are set either way; only the water mesh waits for a display.
    m_water.frameCount = static_cast<int>(m_script.waterFrames.size());
    SetWaterLevel(m_waterLevel);
}

void CZetTerrain::ReloadTexturesForDisplay(bool reloadPageTextures)
{
    if (m_display)
        m_display->ReloadTextures(m_terrainName, m_textureNames[0], m_textureNames[1], reloadPageTextures);
}

void CZetTerrain::SetTexture2(const char* texture2)
{
    if (texture2 == nullptr || *texture2 == '\0')
        return;
    // Growing to 6 makes index 2 exist before any names are loaded; names already present are
    // kept.
    if (m_textureNames.size() < 6)
        m_textureNames.resize(6);
    m_textureNames[2] = zet_terrain::WideFromNarrow(texture2);
    // Before a load the name is only stored, and LoadTextureSetsForDisplay later passes it along
    // with the rest of m_textureNames.
    if (m_loaded && m_display)
        m_display->ReloadTextures(m_terrainName, std::wstring(), std::wstring(), false, m_textureNames[2]);
}

void CZetTerrain::RescaleStageForDisplay(unsigned stage)
{
    // Only buffers made with usage 0 are rewritten here; any other usage is refused with a log
    // line.
    if (m_bufferUsage != 0)
    {
        LogLine(m_log, "Can\xB4t set TexStageLevel, please set Bufferflag to READWRITE\n");
        return;
    }
    zet_terrain::CTerrainDisplay::RescaleStage(m_display.get(), m_pages, static_cast<int>(stage),
                                               m_stageLevels[stage].u, m_stageLevels[stage].v);
}

zet_terrain::DisplaySettings CZetTerrain::GetDisplaySettings() const
{
    zet_terrain::DisplaySettings settings;
    settings.heightScale = m_heightScale;
    settings.stretch = m_stretch;
    settings.positionY = m_position.y;
    settings.lowDetail = m_lowDetail != 0;
    settings.detailDistance = m_detailDistance;
    settings.preblended = m_preblended;
    return settings;
}

void CZetTerrain::SetDetailDistance(float distance)
{
    // NaN and negative distances turn it off as 0 does.
    m_detailDistance = distance > 0.0f ? distance : 0.0f;
}

void CZetTerrain::SetWaterLevel(float level)
{
    m_waterLevel = level;
    m_water.level = level;
    m_water.frameTime = m_script.waterFrameTime;
    m_water.colour[0] = m_script.waterRed;
    m_water.colour[1] = m_script.waterGreen;
    m_water.colour[2] = m_script.waterBlue;
    m_water.colour[3] = m_script.waterAlpha;
    if (m_display)
        m_display->BuildWater(m_pages, m_water);
}

void CZetTerrain::SetColor(float red, float green, float blue, float alpha)
{
    if (m_bufferUsage != 0)
    {
        LogLine(m_log, "Can\xB4t set Color, please set Bufferflag to READWRITE\n");
        return;
    }
    // Converts 0..1 to a byte by truncation: 1.0 gives 255, 0.5 gives 127.
    const auto byte = [](float value) {
        return static_cast<std::uint32_t>(static_cast<long long>(value * 255.0f)) & 0xFF;
    };
    // Packs ARGB: red 1, green 0.5, blue 0 and alpha 1 give 0xFFFF7F00.
    const std::uint32_t colour = byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
    zet_terrain::CTerrainDisplay::SetColour(m_display.get(), m_pages, colour);
}

void CZetTerrain::BuildGrid()
{
    // Null entries make SampleGrid skip every page, so with a usage other than 0 the grid is sized
    // and marked -1 but gets no heights.
    std::array<const zet_terrain::PageFileData*, kPagesPerSide * kPagesPerSide> pages{};
    // Write-only buffers cannot be read back, so such a terrain's grid stays
    // unsampled, as it always has.
    if (m_bufferUsage == 0)
        for (std::size_t k = 0; k < pages.size(); ++k)
            pages[k] = m_pages[k].get();
    zet_terrain::SampleGrid(m_grid, m_gridCells, pages, m_log);
}

float CZetTerrain::GetHeight(float x, float z, ZetVector* normal)
{
    if (!m_loaded)
        return 0.0f;
    // World x and z are scaled back to page units: with stretch 2, x = 300 becomes 150.
    if (m_stretch != 1.0f)
    {
        x /= m_stretch;
        z /= m_stretch;
    }
    const zet_terrain::PageFileData* page = nullptr;
    // Pages cover half-open squares [pageX, pageX + kPageSide), so a point on a shared edge
    // belongs to one page only.
    for (const auto& candidate : m_pages)
        if (candidate && static_cast<float>(candidate->pageX) <= x &&
            x < static_cast<float>(candidate->pageX + zet_terrain::kPageSide) &&
            static_cast<float>(candidate->pageZ) <= z &&
            z < static_cast<float>(candidate->pageZ + zet_terrain::kPageSide))
        {
            page = candidate.get();
            break;
        }
    if (page == nullptr)
    {
        if (normal != nullptr)
            *normal = ZetVector(0.0f, 1.0f, 0.0f);
        // Points outside every loaded page report 255 with an upward normal.
        return 255.0f;
    }
    const float localX = x - static_cast<float>(page->pageX);
    const float localZ = z - static_cast<float>(page->pageZ);
    const zet_terrain::PatchRecord& patch =
        page->Patch(static_cast<int>(localX) / zet_terrain::kPatchSide, static_cast<int>(localZ) / zet_terrain::kPatchSide);
    // The ray starts at top = heightScale × 255 and points straight down, so t is the drop to the
    // triangle hit. With heightScale 1.2, top is 306, and a hit at t = 106 gives 1.2 × 200 = 240.
    const float top = m_heightScale * 255.0f;
    ZetRay ray;
    ray.Set(ZetVector(localX, top, localZ), ZetVector(0.0f, -1.0f, 0.0f));
    float result = 0.0f;
    ZetVector p0, p1, p2;
    // patch.high holds triangles as index triples relative to patch.minVertex; the first triangle
    // the ray crosses wins, and without a hit the result stays 0.
    for (std::size_t k = 0; k + 2 < patch.high.size(); k += 3)
    {
        const auto vertex = [&](std::size_t n) {
            const zet_terrain::TerrainVertex& v = page->vertices[patch.minVertex + patch.high[k + n]];
            return ZetVector(v.x, v.y, v.z);
        };
        p0 = vertex(0);
        p1 = vertex(1);
        p2 = vertex(2);
        float t = 0.0f;
        if (ray.Intersects(p0, p1, p2, true, &t))
        {
            result = m_heightScale * (top - t);
            break;
        }
    }
    // The normal comes from the edges of the triangle the loop stopped at, which is the hit
    // triangle when there was one.
    if (normal != nullptr)
        normal->Cross(p1 - p0, p2 - p0);
    return result;
}

int CZetTerrain::Render(ZetVector* gridOrigin, int, int, bool showGrid, int filterMode)
{
    if (!m_loaded || !m_display)
        return 0;
    const zet_terrain::DisplaySettings settings = GetDisplaySettings();
    // The settings are taken once, so the grid is drawn with the same values as the ground;
    // RestoreState runs after both.
    const int triangles = m_display->Render(m_pages, settings, filterMode);
    if (showGrid)
        m_display->DrawGrid(m_grid, gridOrigin != nullptr ? gridOrigin->x : 0.0f,
                            gridOrigin != nullptr ? gridOrigin->y : 0.0f, settings);
    m_display->RestoreState();
    return triangles;
}

int CZetTerrain::RenderWater(int, float elapsed)
{
    // The clock advances even when nothing is drawn, so the water animation keeps time before a
    // load or without a host.
    m_water.clock += elapsed;
    if (!m_loaded || !m_display)
        return 0;
    return m_display->RenderWater(m_water, GetDisplaySettings());
}

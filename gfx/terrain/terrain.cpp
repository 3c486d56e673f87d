/*
 * Manages a terrain's data side: it builds a terrain from a height map, loads and saves its
 * terrain file, page files and script, and keeps the values the terrain is shown with.
 * CreateTerrain builds through BuildTerrainFiles or blends textures, then loads with LoadData.
 * LoadScript reads a script, can load the named data, then applies the script's start, height
 * scale and stretch over the file's. LoadData fills m_pages and hands each page to the display
 * side. m_loaded gates every display refresh a setter triggers. SaveAs gathers every file into one
 * set and commits it at the end.
 */
#include "gfx/terrain/terrain.h"

#include <chrono>
#include <cmath>

#include "gfx/terrain/buildterrain.h"
#include "gfx/terrain/heightfield.h"
#include "gfx/terrain/terrainfile.h"
#include "gfx/terrain/terrainio.h"
#include "gfx/terrain/textureblender.h"
#include "misc/textlog.h"

using zet_terrain::LogLine;

namespace
{

// The value SetBufferFlag stores for flag 1, the same value m_bufferUsage starts with; any other
// flag stores 0.
constexpr unsigned kWriteOnly = 8;

// Measures whole seconds since construction or the last Restart on the steady clock, so changes of
// the wall clock do not skew it. Seconds truncates, so 1.9 s reads as 1.
class Stopwatch
{
public:
    void Restart() { m_start = std::chrono::steady_clock::now(); }
    int Seconds() const
    {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_start).count());
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Hands each line to the log and to a build's watcher.
class CProgressLog final : public IZetTextLog
{
public:
    // progress is held by reference and called on every line without a check, so it must outlive
    // this object and must not be empty. CreateTerrain passes m_buildProgress and installs this
    // log only when that function is set.
    CProgressLog(IZetTextLog* log, const std::function<void(const wchar_t*)>& progress)
        : m_log(log), m_progress(progress)
    {
    }
    void WriteText(const wchar_t* text) override
    {
        if (m_log != nullptr)
            m_log->WriteText(text);
        m_progress(text);
    }

private:
    IZetTextLog* m_log;
    const std::function<void(const wchar_t*)>& m_progress;
};

} // namespace

// Starts with six empty texture-name slots, every stage level at a repeat of 1 both ways, and grid
// bands 100 to 130 with 25 by 18 cells.
CZetTerrain::CZetTerrain(IZetTextLog* log, IZetGENDevice* generators)
    : m_log(log), m_generators(generators), m_textureNames(6)
{
    for (ZetTexStageLevel& level : m_stageLevels)
        level = {1, 1};
    SetGrid(100, 130, 25, 18);
}

CZetTerrain::~CZetTerrain()
{
    LogLine(m_log, "Shutting down ready\n");
}

void CZetTerrain::SetBufferFlag(int flag)
{
    m_bufferUsage = flag == 1 ? kWriteOnly : 0;
}

void CZetTerrain::SetTextures(const char* terrainName, const char* texture0, const char* texture1,
                              bool reloadPageTextures)
{
    // Slots 0 to 5 are kept present so the name getters can always index slots 0 to 2.
    if (m_textureNames.size() < 6)
        m_textureNames.resize(6);
    // A null or empty argument keeps the current name. The shown textures are reloaded only when a
    // terrain is loaded.
    if (terrainName != nullptr && *terrainName != '\0')
        m_terrainName = zet_terrain::WideFromNarrow(terrainName);
    if (texture0 != nullptr && *texture0 != '\0')
        m_textureNames[0] = zet_terrain::WideFromNarrow(texture0);
    if (texture1 != nullptr && *texture1 != '\0')
        m_textureNames[1] = zet_terrain::WideFromNarrow(texture1);
    if (m_loaded)
        ReloadTexturesForDisplay(reloadPageTextures);
}

bool CZetTerrain::LoadScript(const char* scriptFile, bool loadData)
{
    if (scriptFile == nullptr)
        return false;
    const std::wstring path = zet_terrain::WideFromNarrow(scriptFile);
    // The script is read into a local first, so a failed read leaves every member unchanged.
    zet_terrain::TerrainScript script;
    if (!zet_terrain::ReadTerrainScript(path, script, m_log))
        return false;
    m_scriptFile = path;
    m_script = script;
    m_terrainName = zet_terrain::WideFromNarrow(script.terrainName);
    // Slots are rebuilt as three base textures followed by the script's water frames, then padded
    // to six. A script with two frames gives five slots, and a sixth empty one is added.
    m_textureNames.assign(3 + script.waterFrames.size(), std::wstring());
    if (m_textureNames.size() < 6)
        m_textureNames.resize(6);
    for (int k = 0; k < 3; ++k)
        m_textureNames[k] = zet_terrain::WideFromNarrow(script.baseTextures[k]);
    for (std::size_t k = 0; k < script.waterFrames.size(); ++k)
        m_textureNames[3 + k] = zet_terrain::WideFromNarrow(script.waterFrames[k]);
    // On a load failure the script, its path and the texture names stay replaced, m_loaded drops
    // to 0, and the start, height scale and stretch are not applied. Without loadData, m_loaded
    // keeps its value.
    if (loadData)
    {
        if (!LoadData(m_terrainName.c_str()))
        {
            LogLine(m_log, "LoadData error\n");
            m_loaded = 0;
            return false;
        }
        LogLine(m_log, "Data loaded\n");
        m_loaded = 1;
    }
    // These run after LoadData, so the script's start, height scale and stretch override the
    // terrain file's values. Each scale setter also rebuilds the grid.
    SetPosition(script.start);
    SetHeightScale(script.heightScale);
    SetStretch(script.stretch);
    return true;
}

// The three integers are ignored, and the passed generators are used rather than m_generators. The
// bake works from the current terrain name, and the result is always true.
bool CZetTerrain::CreateTextures(int, int, int, IZetGENDevice* generators)
{
    CHeightfield heightfield(generators);
    heightfield.BakePageTextures(zet_terrain::NarrowFromWide(m_terrainName).c_str());
    return true;
}

void CZetTerrain::CreateTerrain(ZetVector sun, BYTE red, BYTE green, BYTE blue, bool build, const char* name)
{
    // Started here so that without a build the logged time covers blending and loading.
    Stopwatch clock;
    if (name == nullptr)
        return;
    // The build's lines reach its watcher through the log, for the build's
    // length only.
    CProgressLog progressLog(m_log, m_buildProgress);
    // Restores m_log on every return. It is declared after progressLog, so it is destroyed first
    // and m_log never points at a destroyed log.
    struct SRestoreLog
    {
        IZetTextLog*& log;
        IZetTextLog* const was;
        ~SRestoreLog() { log = was; }
    } restore{m_log, m_log};
    if (m_buildProgress)
        m_log = &progressLog;
    // The light points opposite to the sun vector: a sun of (0, -1, 0) gives (0, 1, 0). Each
    // colour byte maps to 0 to 1, so 255 gives 1.0 and 128 about 0.502.
    m_lightDirection = ZetVector(-sun.x, -sun.y, -sun.z);
    m_lightColour[0] = red / 255.0f;
    m_lightColour[1] = green / 255.0f;
    m_lightColour[2] = blue / 255.0f;
    m_name = zet_terrain::WideFromNarrow(name);
    m_terrainName = m_name;
    // Stages 1 to 3 are reset to a repeat of 1 before the build copies them into the request.
    // After the load, TakeStageLevelsFromPages replaces them with what the pages carry.
    SetTexStageLevel(1, 1, 1);
    SetTexStageLevel(2, 1, 1);
    SetTexStageLevel(3, 1, 1);
    if (build)
    {
        clock.Restart();
        // Recorded even if the build fails, so CurrentFileData and SaveAs name this height map
        // afterwards.
        m_heightMapFile = m_name + L".bmp";
        zet_terrain::BuildRequest request;
        request.name = m_name;
        request.settings.lightDirection = m_lightDirection;
        for (int k = 0; k < 3; ++k)
            request.settings.lightColour[k] = m_lightColour[k];
        for (int s = 1; s < 4; ++s)
        {
            request.settings.stageLevels[s][0] = m_stageLevels[s].u;
            request.settings.stageLevels[s][1] = m_stageLevels[s].v;
        }
        request.file.position = m_position;
        request.file.lightDirection = m_lightDirection;
        for (int k = 0; k < 3; ++k)
            request.file.lightColour[k] = m_lightColour[k];
        request.file.waterLevel = m_waterLevel;
        request.file.stretch = m_stretch;
        request.file.heightScale = m_heightScale;
        for (int k = 0; k < 3; ++k)
            request.blendParameters[k] = m_blendParameters[k];
        zet_terrain::BuildPhaseTimes times;
        std::string error;
        // Built records the page count, and WrongHeightMap marks the terrain unloaded and returns.
        // Any other result returns without touching m_loaded, so an earlier terrain stays marked
        // loaded.
        switch (zet_terrain::BuildTerrainFiles(request, m_log, times, error))
        {
        case zet_terrain::BuildResult::Built:
            m_pagesPerSide = kPagesPerSide;
            break;
        case zet_terrain::BuildResult::WrongHeightMap:
            m_loaded = 0;
            return;
        default:
            return;
        }
        // Restarted again so the logged time covers only the load.
        clock.Restart();
    }
    else
    {
        // Without a build, the existing files are reused and only the textures are blended with
        // the three blend parameters.
        CTextureBlender blender;
        blender.Blender(m_name.c_str(), m_blendParameters[0], m_blendParameters[1], m_blendParameters[2]);
    }
    if (LoadData(m_name.c_str()))
    {
        LogLine(m_log, "Data loaded\n");
        m_loaded = 1;
        LogLine(m_log, "Terrain geladen und geblendet Zeit :%d\n", clock.Seconds());
    }
    else
    {
        LogLine(m_log, "LoadData error\n");
        m_loaded = 0;
    }
}

void CZetTerrain::SetHeightScale(float scale)
{
    m_heightScale = scale;
    BuildGrid();
}

void CZetTerrain::SetStretch(float stretch)
{
    m_stretch = stretch;
    BuildGrid();
}

void CZetTerrain::SetPosition(ZetVector position)
{
    m_position = position;
}

void CZetTerrain::SetGrid(int bandLow, int bandHigh, int cellWidth, int cellHeight)
{
    m_grid.bandLow = bandLow;
    m_grid.bandHigh = bandHigh;
    m_grid.cellWidth = cellWidth;
    m_grid.cellHeight = cellHeight;
    // cellHeights points into m_gridCells, so both are dropped together. Clearing the vector alone
    // would leave the grid pointing at freed storage.
    m_grid.cellHeights = nullptr;
    m_gridCells.clear();
}

ZetTerrainGrid* CZetTerrain::GetGrid()
{
    return &m_grid;
}

int CZetTerrain::SetTexStageLevel(unsigned stage, float u, float v)
{
    // Stages 0 to 7 are accepted; any other stage returns 2 and changes nothing. The repeats are
    // truncated toward zero, so 2.7 stores 2.
    if (stage >= kStageLevels)
        return 2;
    m_stageLevels[stage] = {static_cast<int>(u), static_cast<int>(v)};
    if (m_loaded)
        RescaleStageForDisplay(stage);
    return 0;
}

ZetTexStageLevel CZetTerrain::GetTexStageLevel(unsigned stage)
{
    // An out-of-range stage reads as {0, 0}.
    return stage < kStageLevels ? m_stageLevels[stage] : ZetTexStageLevel{0, 0};
}

void CZetTerrain::SetLowDetail(int low)
{
    m_lowDetail = low;
}

ZetVector CZetTerrain::GetPosition()
{
    return m_position;
}

float CZetTerrain::GetWaterLevel()
{
    return m_waterLevel;
}

int CZetTerrain::GetBlendParam0()
{
    return m_blendParameters[0];
}

int CZetTerrain::GetBlendParam1()
{
    return m_blendParameters[1];
}

int CZetTerrain::GetBlendParam2()
{
    return m_blendParameters[2];
}

// The pointer stays valid only until SetTextures or LoadScript replaces that slot's string.
const wchar_t* CZetTerrain::GetTextureName0()
{
    return m_textureNames[0].c_str();
}

const wchar_t* CZetTerrain::GetTextureName1()
{
    return m_textureNames[1].c_str();
}

const wchar_t* CZetTerrain::GetTextureName2()
{
    return m_textureNames[2].c_str();
}

const wchar_t* CZetTerrain::GetTerrainName()
{
    return m_terrainName.c_str();
}

float CZetTerrain::GetHeightScale()
{
    return m_heightScale;
}

float CZetTerrain::GetStretch()
{
    return m_stretch;
}

zet_terrain::TerrainFileData CZetTerrain::CurrentFileData() const
{
    zet_terrain::TerrainFileData file;
    // Always the constant page count, not m_pagesPerSide as last read or built.
    file.pagesPerSide = kPagesPerSide;
    file.position = m_position;
    file.lightDirection = m_lightDirection;
    for (int k = 0; k < 3; ++k)
        file.lightColour[k] = m_lightColour[k];
    file.waterLevel = m_waterLevel;
    file.stretch = m_stretch;
    file.heightScale = m_heightScale;
    file.heightMapName = m_heightMapFile;
    return file;
}

bool CZetTerrain::SaveData(const wchar_t* name)
{
    if (name == nullptr)
        return false;
    // Writes only the terrain file, the name plus ".MTD", and none of the pages.
    return zet_terrain::WriteTerrainFile(std::wstring(name) + L".MTD", CurrentFileData());
}

bool CZetTerrain::SaveAs(const std::wstring& base, std::string& error)
{
    if (!m_loaded)
    {
        error = "no terrain is loaded";
        return false;
    }
    // The script names the files by a whitespace-separated token of 8-bit text.
    const std::string narrowBase = zet_terrain::NarrowFromWide(base);
    // The name must come back unchanged from the 8-bit round trip, hold no white space and fit the
    // script limit. For example, "my map" fails on its space.
    if (narrowBase.empty() || zet_terrain::WideFromNarrow(narrowBase) != base ||
        narrowBase.find_first_of(" \t\r\n\v\f") != std::string::npos ||
        narrowBase.size() > zet_terrain::kScriptNameLimit)
    {
        error = "the name cannot stand in a terrain script";
        return false;
    }
    // Every file is written beside its name before any earlier file of that
    // name is replaced: a full disk or a signal halfway leaves the earlier
    // terrain whole. The pages go first and the script, which a load reads
    // first, last.
    zet_terrain::FileSet files;
    // All 16 pages must be loaded. A missing one returns before Commit, so nothing is written.
    for (int i = 0; i < kPagesPerSide; ++i)
        for (int j = 0; j < kPagesPerSide; ++j)
        {
            const auto& page = m_pages[i * kPagesPerSide + j];
            if (!page)
            {
                // i and j are written back to back, so page (2, 3) reads as "page 23".
                error = "page " + std::to_string(i) + std::to_string(j) + " is not loaded";
                return false;
            }
            files.Add(zet_terrain::PageFileName(base, i, j, L".MTD"), zet_terrain::EncodePageFile(*page));
            // Page textures not baked yet stay missing, as they were.
            constexpr std::size_t kPageTextureLimit = 256u << 20;
            const std::wstring from = zet_terrain::PageFileName(m_terrainName, i, j, L".png");
            const std::wstring to = zet_terrain::PageFileName(base, i, j, L".png");
            std::vector<std::uint8_t> bytes;
            if (from != to && zet_terrain::ReadWholeFile(from, bytes, kPageTextureLimit))
                files.Add(to, bytes);
        }
    files.Add(base + L".MTD", zet_terrain::EncodeTerrainFile(CurrentFileData()));
    // "Blend Textures" bakes the page textures from the terrain's height
    // map, so the saved terrain takes a copy of it (of the one the build
    // named, when the terrain's own is missing).
    constexpr std::size_t kHeightMapLimit = 64u << 20;
    std::vector<std::uint8_t> heightMap;
    const std::wstring heightMapTo = base + L".bmp";
    // The terrain's own height map is tried first; the build's named one is used only when that
    // cannot be read. No copy is made when the source path equals the destination. Reads are
    // capped at 64 << 20 bytes.
    if (m_terrainName + L".bmp" != heightMapTo &&
        (zet_terrain::ReadWholeFile(m_terrainName + L".bmp", heightMap, kHeightMapLimit) ||
         (!m_heightMapFile.empty() && m_heightMapFile != heightMapTo &&
          zet_terrain::ReadWholeFile(m_heightMapFile, heightMap, kHeightMapLimit))))
        files.Add(heightMapTo, heightMap);
    // Starts from the loaded script so its other settings carry over, then takes the new name and
    // the current start, scales and texture names. Water frames beyond the existing texture slots
    // keep the script's own names.
    zet_terrain::TerrainScript script = m_script;
    script.terrainName = narrowBase;
    script.start = m_position;
    script.heightScale = m_heightScale;
    script.stretch = m_stretch;
    for (int k = 0; k < 3; ++k)
        script.baseTextures[k] = zet_terrain::NarrowFromWide(m_textureNames[k]);
    for (std::size_t k = 0; k < script.waterFrames.size() && 3 + k < m_textureNames.size(); ++k)
        script.waterFrames[k] = zet_terrain::NarrowFromWide(m_textureNames[3 + k]);
    const std::string text = zet_terrain::FormatTerrainScript(script);
    files.Add(base + L".ss", std::vector<std::uint8_t>(text.begin(), text.end()));
    if (!files.Commit())
    {
        error = files.Error();
        return false;
    }
    return true;
}

// Takes the first vertex, in page order, whose stage-0 coordinates are both clear of zero, and
// divides each stage's coordinates by them. Stage 0 at (0.25, 0.5) and stage 1 at (1.0, 2.0) give
// a level of (4, 4). With no such vertex, the levels stay as they were.
void CZetTerrain::TakeStageLevelsFromPages()
{
    // The page files keep the vertices with the repeats they were saved
    // with; the levels kept here (which the editor's sliders show and later
    // changes scale from) follow them, not what the terrain before had.
    for (const auto& page : m_pages)
        if (page)
            for (const zet_terrain::TerrainVertex& v : page->vertices)
                if (std::fabs(v.tex[0][0]) > 0.01f && std::fabs(v.tex[0][1]) > 0.01f)
                {
                    // lround takes the nearest integer, so a ratio of 3.999 from float error
                    // stores 4.
                    for (int stage = 1; stage < 4; ++stage)
                        m_stageLevels[stage] = {static_cast<int>(std::lround(v.tex[stage][0] / v.tex[0][0])),
                                                static_cast<int>(std::lround(v.tex[stage][1] / v.tex[0][1]))};
                    return;
                }
}

bool CZetTerrain::LoadData(const wchar_t* name)
{
    if (name == nullptr)
        return false;
    const std::wstring base = name;
    zet_terrain::TerrainFileData file;
    // A failed terrain-file read changes nothing. After it succeeds, every value below is replaced
    // before any page is read, so a later page failure leaves the new values in place.
    if (!zet_terrain::ReadTerrainFile(base + L".MTD", file, m_log))
        return false;
    m_pagesPerSide = file.pagesPerSide;
    m_position = file.position;
    m_lightDirection = file.lightDirection;
    for (int k = 0; k < 3; ++k)
        m_lightColour[k] = file.lightColour[k];
    m_waterLevel = file.waterLevel;
    m_stretch = file.stretch;
    m_heightScale = file.heightScale;
    m_heightMapFile = file.heightMapName;
    LogLine(m_log, "MiscData loaded\n");
    // Pages load in index order i * 4 + j, and the first failure stops the load. Earlier pages
    // stay loaded, and a page whose file fails leaves its slot's previous contents. A page the
    // display rejects leaves its slot empty.
    for (int i = 0; i < kPagesPerSide; ++i)
        for (int j = 0; j < kPagesPerSide; ++j)
        {
            const int index = i * kPagesPerSide + j;
            auto page = std::make_unique<zet_terrain::PageFileData>();
            if (!zet_terrain::ReadPageFile(base, i, j, *page, m_log))
            {
                LogLine(m_log, "Page[%i] loading failed\n", index);
                return false;
            }
            m_pages[index] = std::move(page);
            if (!LoadPageForDisplay(index))
            {
                m_pages[index].reset();
                LogLine(m_log, "Page[%i] loading failed\n", index);
                return false;
            }
            LogLine(m_log, "Page[%i] loading ready\n", index);
        }
    // Runs once every page is in, so the levels reflect the loaded vertices before
    // LoadTextureSetsForDisplay runs.
    TakeStageLevelsFromPages();
    LoadTextureSetsForDisplay();
    return true;
}


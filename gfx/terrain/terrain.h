// CZetTerrain: the graphics device's terrain manager (see
// gfx/include/zetterrainmanager.h). It builds a terrain's data files from a
// height map, loads them back into its page table and keeps the values the
// terrain is shown with.
//
// Ownership: the device creates the manager in CreateManagers and deletes it
// in ReleaseResources. The log and the generators device are borrowed for
// the manager's lifetime; the manager owns its pages, the build's data
// (only while CreateTerrain runs) and its name buffers.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/include/zetterrainmanager.h"
#include "gfx/terrain/pagefile.h"
#include "gfx/terrain/terrainfile.h"
#include "gfx/terrain/terraindisplay.h"
#include "gfx/terrain/terrainscript.h"

class IZetTextLog;

class CZetTerrain final : public IZetTerrainManager
{
public:
    static constexpr int kPagesPerSide = 4;
    static constexpr int kStageLevels = 8;

    CZetTerrain(IZetTextLog* log, IZetGENDevice* generators);
    ~CZetTerrain() override;
    CZetTerrain(const CZetTerrain&) = delete;
    CZetTerrain& operator=(const CZetTerrain&) = delete;

    void SetBufferFlag(int flag) override;
    void SetTextures(const char* terrainName, const char* texture0, const char* texture1,
                     bool reloadPageTextures) override;
    bool LoadScript(const char* scriptFile, bool loadData) override;
    bool CreateTextures(int a, int b, int c, IZetGENDevice* generators) override;
    void CreateTerrain(ZetVector sun, BYTE red, BYTE green, BYTE blue, bool build, const char* name) override;
    void SetHeightScale(float scale) override;
    void SetStretch(float stretch) override;
    void SetWaterLevel(float level) override;
    void SetPosition(ZetVector position) override;
    void SetColor(float red, float green, float blue, float alpha) override;
    void SetGrid(int bandLow, int bandHigh, int cellWidth, int cellHeight) override;
    ZetTerrainGrid* GetGrid() override;
    void BuildGrid() override;
    int SetTexStageLevel(unsigned stage, float u, float v) override;
    ZetTexStageLevel GetTexStageLevel(unsigned stage) override;
    void SetLowDetail(int low) override;
    ZetVector GetPosition() override;
    float GetWaterLevel() override;
    float GetHeight(float x, float z, ZetVector* normal) override;
    int GetBlendParam0() override;
    int GetBlendParam1() override;
    int GetBlendParam2() override;
    const wchar_t* GetTextureName0() override;
    const wchar_t* GetTextureName1() override;
    const wchar_t* GetTextureName2() override;
    const wchar_t* GetTerrainName() override;
    float GetHeightScale() override;
    float GetStretch() override;
    bool SaveData(const wchar_t* name) override;
    bool LoadData(const wchar_t* name) override;
    int Render(ZetVector* gridOrigin, int unused0, int unused1, bool showGrid, int filterMode) override;
    int RenderWater(int unused, float elapsed) override;
    void SetDetailDistance(float distance) override;
    float GetDetailDistance() const { return m_detailDistance; }

    bool IsLoaded() const { return m_loaded != 0; }
    // Base texture 2 (stage 3), which SetTextures leaves alone; reloaded on
    // the pages when a terrain is loaded.
    void SetTexture2(const char* texture2);
    // Writes the loaded terrain under another base name: the terrain file,
    // the page files as they are now, copies of the page textures and a
    // script that loads them. False with a reason; a name that cannot stand
    // in a script (white space, no 8-bit form, too long) writes nothing.
    bool SaveAs(const std::wstring& base, std::string& error);
    // The terrain file's values as the terrain stands now.
    zet_terrain::TerrainFileData CurrentFileData() const;
    // While CreateTerrain runs, every line the build logs is handed to
    // progress as well (the editor shows it, so a build of many seconds is
    // seen to go on); empty: none.
    void SetBuildProgress(std::function<void(const wchar_t*)> progress) { m_buildProgress = std::move(progress); }
    // Page (i, j) as loaded from its file; null before a load.
    const zet_terrain::PageFileData* GetPage(int i, int j) const { return m_pages[i * kPagesPerSide + j].get(); }
    const ZetVector& GetLightDirection() const { return m_lightDirection; }
    int GetWaterFrameCount() const { return static_cast<int>(m_script.waterFrames.size()); }

    // Drawing side (terraindrawing.cpp). The graphics device lends its host
    // once it has a Direct3D device; null takes it back. Without a host the
    // manager builds, loads and answers GetHeight but draws nothing.
    void AttachDisplay(zet_terrain::ITerrainHost* host);
    void OnDeviceReset();
    const zet_terrain::CTerrainDisplay* GetDisplay() const { return m_display.get(); }
    // Pages whose four stages span the page once are drawn from one blended
    // texture (the default); false draws every page with its four stages.
    void SetPreblendedTextures(bool on) { m_preblended = on; }
    const zet_terrain::WaterState& GetWaterState() const { return m_water; }

private:
    IZetTextLog* m_log;
    IZetGENDevice* m_generators;
    int m_loaded = 0;
    std::wstring m_name;
    std::uint8_t m_pagesPerSide = 0;
    ZetVector m_lightDirection{0.0f, 0.0f, 0.0f};
    ZetVector m_position{0.0f, 0.0f, 0.0f};
    float m_lightColour[3] = {0.0f, 0.0f, 0.0f};
    std::array<std::unique_ptr<zet_terrain::PageFileData>, kPagesPerSide * kPagesPerSide> m_pages;
    ZetTerrainGrid m_grid{4096, 4096, 25, 18, 0, 0, nullptr, 100, 130};
    // What m_grid.cellHeights points into.
    std::vector<int> m_gridCells;
    std::function<void(const wchar_t*)> m_buildProgress;
    float m_heightScale = 1.2f;
    float m_stretch = 2.0f;
    float m_waterLevel = 80.0f;
    int m_lowDetail = 0;
    float m_detailDistance = 0.0f;
    bool m_preblended = true;
    std::wstring m_heightMapFile;
    std::wstring m_terrainName;
    // Slots 0 to 2: base textures of stages 1 to 3; slot 3 onward: water frames.
    std::vector<std::wstring> m_textureNames;
    std::wstring m_scriptFile;
    zet_terrain::TerrainScript m_script;
    int m_bufferUsage = 8;
    int m_blendParameters[3] = {64, 70, 110};
    ZetTexStageLevel m_stageLevels[kStageLevels];
    zet_terrain::WaterState m_water;
    std::unique_ptr<zet_terrain::CTerrainDisplay> m_display;

    // The repeat levels of stages 1 to 3 that the loaded vertices carry.
    void TakeStageLevelsFromPages();
    bool LoadPageForDisplay(int index);
    void LoadTextureSetsForDisplay();
    void ReloadTexturesForDisplay(bool reloadPageTextures);
    void RescaleStageForDisplay(unsigned stage);
    zet_terrain::DisplaySettings GetDisplaySettings() const;
};

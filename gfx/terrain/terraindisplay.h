// The drawing side of the terrain manager: the pages' vertex and index
// buffers and texture sets, the two state blocks, culling and the drawing
// of the ground, the water plane and the height grid overlay.
//
// Ownership: made by CZetTerrain when the graphics device lends it a host
// (ITerrainHost); it owns its buffers, state blocks and water meshes and
// releases them when destroyed. Textures are the texture manager's, named
// by id. The host must outlive it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/terrain/pagefile.h"
#include "gfx/terrain/patchskirts.h"
#include "gfx/terrain/terrainhost.h"
#include "math/zetplane.h"

class IZetTextLog;
struct ZetTerrainGrid;

namespace zet_terrain
{

// What the manager draws with, read at each call.
struct DisplaySettings
{
    float heightScale = 1.2f;
    float stretch = 2.0f;
    float positionY = 0.0f;
    bool lowDetail = false;
    // World units: patches nearer the eye than this are drawn at the high
    // level, the others at the low level; 0 or less: lowDetail decides for
    // all of them. lowDetail draws them all at the low level either way.
    float detailDistance = 0.0f;
    // Pages whose four stages span the page once are drawn with their stages
    // blended into one texture at load (pageblend.h); false: every page with
    // its four stages and the base three-texture program.
    bool preblended = true;
};

// The culling boxes of a page in sample units (heights raw), from its
// vertices: the heights reach from the lowest skirt to the highest vertex.
struct PageBounds
{
    ZetAabb page;
    ZetAabb quadrants[4];
    std::array<ZetAabb, kPatchesPerPageSide * kPatchesPerPageSide> patches;
};

// One texture set per water frame: the page texture, the three base
// textures and the frame's water texture (-1: none).
struct TextureSet
{
    int page = -1;
    int base[3] = {-1, -1, -1};
    int water = -1;
};

struct WaterState
{
    float level = 80.0f;
    float waveOffset = 0.0f;
    bool rising = true;
    float clock = 0.0f;
    int frame = 0;
    int frameCount = 0;
    float frameTime = 0.0f;
    // 0 to 255 units: red, green, blue, alpha.
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// Counts of the last Render: triangles drawn and boxes tested.
struct RenderCounts
{
    int triangles = 0;
    int drawCalls = 0;
    int quadrantsCulled = 0;
    int patchesCulled = 0;
    // Of the last RenderWater: pages outside the frustum, and the water
    // triangles drawn in all pages.
    int waterPagesCulled = 0;
    int waterTriangles = 0;
    int pagesCulled = 0;
    // Patches drawn at the high level, and skirt triangles drawn (counted
    // in triangles too).
    int highPatches = 0;
    int skirtTriangles = 0;
    // Patches drawn at the low level (neighbours in the low list share a
    // draw call).
    int lowPatches = 0;
};

class CTerrainDisplay
{
public:
    static constexpr int kPages = 16;
    static constexpr int kPatches = kPatchesPerPageSide * kPatchesPerPageSide;

    CTerrainDisplay(ITerrainHost* host, IZetTextLog* log);
    ~CTerrainDisplay();
    CTerrainDisplay(const CTerrainDisplay&) = delete;
    CTerrainDisplay& operator=(const CTerrainDisplay&) = delete;

    // Creates the page's buffers (usage 8 write-only or 0) from its file
    // data; false when a buffer cannot be created or filled.
    bool LoadPage(int index, const PageFileData& page, DWORD usage);
    // One set per water frame, at least one so the ground is textured.
    void LoadTextureSets(const std::wstring& terrainName, const std::wstring* baseTextures,
                         const std::vector<std::wstring>& waterFrames);
    void ReloadTextures(const std::wstring& terrainName, const std::wstring& texture0,
                        const std::wstring& texture1, bool reloadPageTextures,
                        const std::wstring& texture2 = std::wstring());
    void ReleasePages();
    // Blends each page's texture set 0 into one texture where the page's
    // stages share their coordinates; after any change of textures or
    // stage coordinates.
    void BlendPageTextures();
    bool HasBlendedTexture(int page) const { return m_pages[page].blended != nullptr; }

    // Rewrite every vertex of the pages, and the buffers when a display is
    // given: the colour, or a stage's pairs (1 to 3) as the stage-0 pair
    // times the levels.
    static void SetColour(CTerrainDisplay* display, std::array<std::unique_ptr<PageFileData>, kPages>& pages,
                          std::uint32_t colour);
    static void RescaleStage(CTerrainDisplay* display,
                             std::array<std::unique_ptr<PageFileData>, kPages>& pages, int stage, int u,
                             int v);

    void BuildWater(const std::array<std::unique_ptr<PageFileData>, kPages>& pages, const WaterState& water);

    // Draws the pages with the device state of the terrain; RestoreState
    // brings back the state found before it (the grid is drawn between).
    int Render(const std::array<std::unique_ptr<PageFileData>, kPages>& pages,
               const DisplaySettings& settings, int filterMode);
    void RestoreState();
    int RenderWater(WaterState& water, const DisplaySettings& settings);
    void DrawGrid(const ZetTerrainGrid& grid, float originX, float originY, const DisplaySettings& settings);

    static PageBounds ComputeBounds(const PageFileData& page, const PageSkirts& skirts);
    // The culling of one page alone, as Render does it: the patches not
    // outside the frustum (six planes, normals out).
    static int CountVisiblePatches(const PageFileData& page, const PageBounds& bounds,
                                   const DisplaySettings& settings, const ZetPlane* frustum,
                                   RenderCounts& counts);

    // The sampler filters are applied again by the next Render (a reset
    // device forgets them).
    void OnDeviceReset() { m_filterMode = -1; }

    const RenderCounts& GetLastCounts() const { return m_counts; }
    // Bytes of the vertex and index buffers of the loaded pages, and of all
    // levels of the textures the pages' sets name (each texture once).
    std::size_t GetBufferBytes() const;
    std::size_t GetTextureBytes() const;
    const std::vector<TextureSet>& GetTextureSets(int page) const { return m_pages[page].sets; }
    std::size_t GetWaterVertexCount(int page) const { return m_pages[page].waterVertices.size(); }

private:
    struct PatchBuffers
    {
        IDirect3DIndexBuffer9* high = nullptr;
        UINT highTriangles = 0;
        UINT lowTriangles = 0;
        // The patch's low list in the page's low buffers: its first index and
        // the run of low vertices it uses.
        UINT lowFirstIndex = 0;
        UINT lowFirstVertex = 0;
        UINT lowVertexCount = 0;
    };
    struct Page
    {
        IDirect3DVertexBuffer9* vertices = nullptr;
        UINT vertexCount = 0;
        // The low level of all patches apart: only the vertices the low lists
        // use, patch after patch, and their lists one after another, indexing
        // those. A low patch's vertices are a few dozen of its thousand, and
        // a software pipeline shades every vertex between the smallest and
        // the largest index a draw names; in one list, neighbouring low
        // patches are also drawn by one call.
        IDirect3DVertexBuffer9* lowVertices = nullptr;
        IDirect3DIndexBuffer9* lowIndices = nullptr;
        // The page vertex behind each low vertex.
        std::vector<std::uint32_t> lowSource;
        std::size_t indexBytes = 0;
        std::array<PatchBuffers, kPatches> patches{};
        std::vector<TextureSet> sets;
        std::vector<TerrainVertex> waterVertices;
        std::vector<std::uint16_t> waterIndices;
        // x and z extent of the water mesh in samples: min x, min z, max x, max z.
        float waterBox[4] = {};
        // The lowest raw ground height under each water quad, and the quads
        // not wholly under the ground for the highest water reached at
        // waterIndicesLimit (raw height; NaN: to be chosen again).
        std::vector<float> waterQuadGround;
        std::vector<std::uint16_t> waterDrawIndices;
        float waterIndicesLimit = 0.0f;
        PageSkirts skirts;
        PageBounds bounds;
        // Every vertex's stage 1 to 3 pairs equal its stage-0 pair.
        bool stagesShareCoordinates = false;
        IDirect3DTexture9* blended = nullptr;
        // Every texel of the blended texture is opaque: blending it over
        // what lies behind changes nothing and is not asked of the device.
        bool blendedOpaque = false;
    };
    // Chooses the page's water quads to draw for the water's top at limit.
    static void ChooseWaterQuads(Page& page, float limit);

    void ReleasePage(Page& page);
    bool WriteVertices(int index, const PageFileData& page);
    int DrawPage(int index, const PageFileData& data, const DisplaySettings& settings,
                 const D3DXMATRIX& viewProjection);
    // The level each patch of the terrain is drawn at for the eye, into
    // m_levels; a patch without the chosen level's list takes the other.
    void ChooseLevels(const std::array<std::unique_ptr<PageFileData>, kPages>& pages,
                      const DisplaySettings& settings);
    int LevelOf(int patchX, int patchZ) const;
    // Draws and empties the skirt batch; the page's vertices are bound again.
    int DrawSkirts(const Page& page);
    // Builds the page's low buffers from its lists; false when a buffer
    // cannot be made.
    bool LoadLowLevel(Page& page, const PageFileData& data, DWORD usage);
    // Draws the marked low patches of the page, each run of neighbours in
    // the low list by one call, the run nearest the eye first.
    int DrawLowPatches(const Page& page);
    std::array<bool, kPatches> m_lowMarked{};
    // The squared distance of each marked patch from the eye.
    std::array<float, kPatches> m_lowDistance{};
    struct LowRun
    {
        float distance;
        int first;
        int end;
    };
    std::vector<LowRun> m_lowRuns;
    void ApplyFilter(int filterMode);

    ITerrainHost* m_host;
    IZetTextLog* m_log;
    IDirect3DStateBlock9* m_terrainState = nullptr;
    IDirect3DStateBlock9* m_savedState = nullptr;
    // The pixel program of blended pages: the texture lit as the base
    // three-texture program lights its mix.
    IDirect3DPixelShader9* m_blendedShader = nullptr;
    std::array<Page, kPages> m_pages;
    ZetPlane m_frustum[6];
    int m_filterMode = -1;
    // The caller's alpha blending, kept for the pages drawn from four stages.
    DWORD m_callerBlend = FALSE;
    int m_gridTexture = -1;
    RenderCounts m_counts;
    // By terrain patch (x block + z block * kTerrainPatchesPerSide): 0 high,
    // 1 low, 2 none loaded.
    static constexpr int kTerrainPatchesPerSide = 4 * kPatchesPerPageSide;
    std::array<std::uint8_t, kTerrainPatchesPerSide * kTerrainPatchesPerSide> m_levels{};
    D3DXVECTOR3 m_eye{0.0f, 0.0f, 0.0f};
    // Reused from frame to frame, so a warm frame allocates nothing.
    SkirtBatch m_skirtBatch;
    struct DrawItem
    {
        float distance;
        int index;
    };
    std::vector<DrawItem> m_drawOrder;
};

} // namespace zet_terrain

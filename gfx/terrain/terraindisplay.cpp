/*
 * Turns each page's file data into Direct3D 9 buffers and draws the terrain and its water every
 * frame. LoadPage gives a page one vertex buffer, an index buffer per patch for the fine list, one
 * packed vertex and index buffer pair for all coarse lists, skirts and culling boxes;
 * LoadTextureSets and BlendPageTextures then attach textures. Render picks a level for every patch
 * of the whole terrain in m_levels and sorts pages nearest first. DrawPage culls each page, its
 * quadrants and its patches, draws fine patches at once, marks coarse ones for DrawLowPatches and
 * batches skirts where neighbouring levels differ. BuildWater must run before RenderWater, and
 * RestoreState puts back the device state that Render captured.
 */
#include "gfx/terrain/terraindisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "gfx/terrain/pageblend.h"
#include "gfx/terrain/terrain.h"
#include "gfx/terrain/terrainio.h"
#include "math/zetaabb.h"

namespace zet_terrain
{

namespace
{

// Quadrant q covers the patches from (q % 2) times this on the x side and (q / 2) times this on
// the z side; ComputeBounds numbers quadrants the same way.
constexpr int kPatchesPerQuadrantSide = kPatchesPerPageSide / 2;
// The wave moves by this much on each RenderWater call, so a swing from -0.25 to +0.25 takes about
// 0.5 / 0.0008 = 625 calls.
constexpr float kWaveStep = 0.0008f;
constexpr float kWaveBound = 0.25f;
// The highest the wave lifts the water: it turns once past the bound.
constexpr float kWaveCrest = kWaveBound + kWaveStep;

// The pointer is nulled after release, so calling this again on the same field does nothing;
// ReleasePage relies on this when it runs on an empty or half-loaded page.
template <typename T> void ReleaseCom(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

// A box in sample units scaled to world units, lifted by the terrain's
// height.
ZetAabb WorldBox(const ZetAabb& box, const DisplaySettings& settings)
{
    // Boxes already carry the page origin in sample units, so only scale and lift apply. For
    // example, stretch 2, heightScale 3 and positionY 10 take min (4, 5, 6) to (8, 25, 12). This
    // matches DrawPage's world matrix.
    ZetAabb world;
    world.min = ZetVector(box.min.x * settings.stretch, box.min.y * settings.heightScale + settings.positionY,
                          box.min.z * settings.stretch);
    world.max = ZetVector(box.max.x * settings.stretch, box.max.y * settings.heightScale + settings.positionY,
                          box.max.z * settings.stretch);
    return world;
}

// Locks the whole buffer, which the caller sized to exactly indices.size() 16-bit entries. It
// returns false when the lock or the unlock fails, and LoadPage then releases the whole page.
bool FillIndexBuffer(IDirect3DIndexBuffer9* buffer, const std::vector<std::uint16_t>& indices)
{
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, 0)))
        return false;
    std::memcpy(data, indices.data(), indices.size() * sizeof(std::uint16_t));
    return SUCCEEDED(buffer->Unlock());
}

// Culls the page, its quadrants, then the patches of those not outside,
// and calls visit(x block, z block) for each patch not outside either.
template <typename Visit>
void ForEachVisiblePatch(const PageFileData& data, const PageBounds& bounds, const DisplaySettings& settings,
                         const ZetPlane* frustum, RenderCounts& counts, Visit&& visit)
{
    // Only a box wholly outside one of the six planes is culled; a box that crosses the frustum
    // counts as visible and is refined at the next level.
    if (WorldBox(bounds.page, settings).Cull(frustum, 6) == ZET_CULLED)
    {
        ++counts.pagesCulled;
        return;
    }
    for (int quadrant = 0; quadrant < 4; ++quadrant)
    {
        if (WorldBox(bounds.quadrants[quadrant], settings).Cull(frustum, 6) == ZET_CULLED)
        {
            ++counts.quadrantsCulled;
            continue;
        }
        // For example, quadrant 1 starts at x block kPatchesPerQuadrantSide and z block 0, and
        // quadrant 2 starts at x block 0 and z block kPatchesPerQuadrantSide.
        const int firstX = (quadrant % 2) * kPatchesPerQuadrantSide;
        const int firstZ = (quadrant / 2) * kPatchesPerQuadrantSide;
        for (int a = firstX; a < firstX + kPatchesPerQuadrantSide; ++a)
            for (int b = firstZ; b < firstZ + kPatchesPerQuadrantSide; ++b)
            {
                const PatchRecord& record = data.Patch(a, b);
                // A patch with neither list has nothing to draw, so it is skipped before the box
                // test and is not counted as culled.
                if (record.high.empty() && record.low.empty())
                    continue;
                if (WorldBox(bounds.patches[a * kPatchesPerPageSide + b], settings).Cull(frustum, 6) ==
                    ZET_CULLED)
                    ++counts.patchesCulled;
                else
                    visit(a, b);
            }
    }
}

// True only when the page has vertices and every stage's (u, v) equals stage 0's in every vertex.
// That is when one pre-blended texture can stand in for all stages. An empty page gives false.
bool StagesShareCoordinates(const PageFileData& page)
{
    for (const TerrainVertex& v : page.vertices)
        for (int stage = 1; stage < kTextureStages; ++stage)
            if (v.tex[stage][0] != v.tex[0][0] || v.tex[stage][1] != v.tex[0][1])
                return false;
    return !page.vertices.empty();
}

// The base three-texture program with its mix read from one texture: the
// colour is the mix times the vertex colour plus the light constant, the
// alpha the mix's alpha, as there (what is drawn over blends by it).
constexpr char kBlendedPixelProgram[] = "ps.1.1\n"
                                        "tex t0\n"
                                        "add r1, v0, v1\n"
                                        "mov r0, t0\n"
                                        "mul r0.rgb, r0, r1\n";

// The squared distance from a point to a box.
float SquaredDistance(const D3DXVECTOR3& point, const ZetAabb& box)
{
    // Distance outside the slab on one axis, zero inside it. For example, p = 5 against [0, 2]
    // gives d = 3 and returns 9.
    const auto axis = [](float p, float low, float high)
    {
        const float d = p < low ? low - p : (p > high ? p - high : 0.0f);
        return d * d;
    };
    return axis(point.x, box.min.x, box.max.x) + axis(point.y, box.min.y, box.max.y) +
           axis(point.z, box.min.z, box.max.z);
}

} // namespace

// Patch boxes run in height from the skirt's lowest point minus its depth to the highest sample,
// so hanging skirts stay inside the box that is culled.
PageBounds CTerrainDisplay::ComputeBounds(const PageFileData& page, const PageSkirts& skirts)
{
    // Quadrant and page boxes are the union of their patches' boxes. Where
    // there are no patches they keep the page's square (the file's box for
    // a quadrant): nothing is drawn there anyway.
    PageBounds bounds;
    // The first part replaces the box and later parts widen it to the union; each box has its own
    // first flag.
    const auto grow = [](ZetAabb& box, const ZetAabb& part, bool& first)
    {
        if (first)
            box = part;
        else
        {
            box.min = ZetVector(std::min(box.min.x, part.min.x), std::min(box.min.y, part.min.y),
                                std::min(box.min.z, part.min.z));
            box.max = ZetVector(std::max(box.max.x, part.max.x), std::max(box.max.y, part.max.y),
                                std::max(box.max.z, part.max.z));
        }
        first = false;
    };
    const auto x = static_cast<float>(page.pageX);
    const auto z = static_cast<float>(page.pageZ);
    // A flat page square at height 0. The first patch with a fine list replaces it through grow.
    bounds.page = ZetAabb(ZetVector(x, 0, z), ZetVector(x + kPageSide, 0, z + kPageSide));
    bool firstPage = true;
    bool firstQuadrant[4] = {true, true, true, true};
    // Quadrant boxes start as the file's boxes and are kept as they are where no patch of the
    // quadrant has a fine list.
    for (int quadrant = 0; quadrant < 4; ++quadrant)
        bounds.quadrants[quadrant] = page.quadrants[quadrant];
    for (int a = 0; a < kPatchesPerPageSide; ++a)
        for (int b = 0; b < kPatchesPerPageSide; ++b)
        {
            const int p = a * kPatchesPerPageSide + b;
            const PatchRecord& record = page.patches[p];
            const PatchSkirt& skirt = skirts.patches[p];
            const float px = x + static_cast<float>(record.patchX);
            const float pz = z + static_cast<float>(record.patchZ);
            ZetAabb& box = bounds.patches[p];
            // A patch without a fine list keeps a flat square at height 0 and does not widen its
            // quadrant or page.
            if (record.high.empty())
            {
                box = ZetAabb(ZetVector(px, 0, pz), ZetVector(px + kPatchSide, 0, pz + kPatchSide));
                continue;
            }
            box = ZetAabb(ZetVector(px, skirt.lowest - skirt.depth, pz),
                          ZetVector(px + kPatchSide, skirt.highest, pz + kPatchSide));
            // An a in the upper half adds 1 and a b in the upper half adds 2. This matches the
            // quadrant layout that ForEachVisiblePatch walks.
            const int quadrant = (a / kPatchesPerQuadrantSide) + 2 * (b / kPatchesPerQuadrantSide);
            grow(bounds.quadrants[quadrant], box, firstQuadrant[quadrant]);
            grow(bounds.page, box, firstPage);
        }
    return bounds;
}

// Runs the same cull walk as DrawPage and only counts. The culled counters in counts are raised
// along the way too.
int CTerrainDisplay::CountVisiblePatches(const PageFileData& page, const PageBounds& bounds,
                                         const DisplaySettings& settings, const ZetPlane* frustum,
                                         RenderCounts& counts)
{
    int visible = 0;
    ForEachVisiblePatch(page, bounds, settings, frustum, counts, [&visible](int, int) { ++visible; });
    return visible;
}

// Without a device it returns before any state block, texture or shader is made. Render and
// RestoreState test the state blocks for null before using them.
CTerrainDisplay::CTerrainDisplay(ITerrainHost* host, IZetTextLog* log) : m_host(host), m_log(log)
{
    IDirect3DDevice9* device = m_host->GetDevice();
    if (device == nullptr)
        return;
    // A snapshot of all device state. Render captures it again before changing anything, and
    // RestoreState applies it.
    device->CreateStateBlock(D3DSBT_ALL, &m_savedState);
    // Records the terrain's fixed render and sampler states into m_terrainState, which Render
    // applies once per frame.
    if (SUCCEEDED(device->BeginStateBlock()))
    {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        device->EndStateBlock(&m_terrainState);
    }
    m_gridTexture = m_host->LoadTexture(L"Media/Grid.png", false);
    // DrawPage pushes at most one entry per patch of a page and DrawLowPatches at most one run per
    // patch, so these never grow while drawing.
    m_drawOrder.reserve(kPatches);
    m_lowRuns.reserve(kPatches);
    ID3DXBuffer* code = nullptr;
    // The size excludes the terminating null of the program text.
    if (SUCCEEDED(D3DXAssembleShader(kBlendedPixelProgram, sizeof kBlendedPixelProgram - 1, nullptr, nullptr, 0,
                                     &code, nullptr)))
    {
        // If the shader stays null, BlendPageTextures makes no blended textures and DrawPage
        // always takes the texture-set path.
        if (FAILED(device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                             &m_blendedShader)))
            m_blendedShader = nullptr;
        code->Release();
    }
}

// Page buffers go first, then the shader and both state blocks.
CTerrainDisplay::~CTerrainDisplay()
{
    ReleasePages();
    ReleaseCom(m_blendedShader);
    ReleaseCom(m_savedState);
    ReleaseCom(m_terrainState);
}

// Returns a page slot to its unloaded form so LoadPage can reuse it or bail out halfway. The
// bounds are left as they are, and LoadPage rewrites them once it succeeds.
void CTerrainDisplay::ReleasePage(Page& page)
{
    for (PatchBuffers& patch : page.patches)
    {
        ReleaseCom(patch.high);
        // Also zeroes the fine triangle count and every coarse offset and count of the patch.
        patch = PatchBuffers{};
    }
    ReleaseCom(page.vertices);
    ReleaseCom(page.lowVertices);
    ReleaseCom(page.lowIndices);
    page.lowSource.clear();
    ReleaseCom(page.blended);
    page.blendedOpaque = false;
    page.stagesShareCoordinates = false;
    page.vertexCount = 0;
    page.indexBytes = 0;
    page.sets.clear();
    page.waterVertices.clear();
    page.waterIndices.clear();
    page.waterQuadGround.clear();
    page.waterDrawIndices.clear();
    page.skirts = PageSkirts{};
}

void CTerrainDisplay::ReleasePages()
{
    for (Page& page : m_pages)
        ReleasePage(page);
}

// Only refreshes vertex contents, for example after SetColour or RescaleStage. It refuses data
// whose vertex count differs from the one the buffer was made for, because the copy fills the
// whole buffer.
bool CTerrainDisplay::WriteVertices(int index, const PageFileData& data)
{
    Page& page = m_pages[index];
    if (page.vertices == nullptr || data.vertices.size() != page.vertexCount)
        return false;
    void* target = nullptr;
    if (FAILED(page.vertices->Lock(0, 0, &target, 0)))
    {
        LogLine(m_log, "Can\xB4t lock Buffer %i\n", index);
        return false;
    }
    std::memcpy(target, data.vertices.data(), data.vertices.size() * kTerrainVertexBytes);
    page.vertices->Unlock();
    // A page with no coarse triangles has no coarse vertex buffer; success is returned with only
    // the fine vertices written.
    if (page.lowVertices == nullptr)
        return true;
    if (FAILED(page.lowVertices->Lock(0, 0, &target, 0)))
    {
        LogLine(m_log, "Can\xB4t lock Buffer %i\n", index);
        return false;
    }
    auto* low = static_cast<TerrainVertex*>(target);
    // Gathers through the packed table. For example, lowSource {7, 3} writes page vertex 7 to low
    // vertex 0 and page vertex 3 to low vertex 1.
    for (std::size_t k = 0; k < page.lowSource.size(); ++k)
        low[k] = data.vertices[page.lowSource[k]];
    page.lowVertices->Unlock();
    return true;
}

// Each patch's coarse list is relative to its minVertex. This resolves each entry to a page
// vertex, gives every distinct vertex a slot in order of first use and writes indices that point
// straight into the packed buffer. For example, with 5 slots already taken, minVertex 100 and list
// {0, 2, 0} give slots 5, 6 and 5, lowVertexCount 2 and lowTriangles 1. Patches are packed in
// index order, which lets DrawLowPatches draw neighbouring patches with one call.
bool CTerrainDisplay::LoadLowLevel(Page& page, const PageFileData& data, DWORD usage)
{
    std::vector<std::uint32_t> indices;
    // Low vertex by page vertex, for the patch being gathered; patches own
    // their vertices, so the map is cleared behind each.
    std::vector<std::uint32_t> known(data.vertices.size(), UINT32_MAX);
    for (int p = 0; p < kPatches; ++p)
    {
        const PatchRecord& record = data.patches[p];
        PatchBuffers& buffers = page.patches[p];
        buffers.lowFirstIndex = static_cast<UINT>(indices.size());
        buffers.lowFirstVertex = static_cast<UINT>(page.lowSource.size());
        const std::size_t firstSource = page.lowSource.size();
        bool valid = true;
        for (std::uint16_t n : record.low)
        {
            // 64-bit addition, so a large minVertex plus an entry cannot wrap round to a small
            // valid index.
            const std::uint64_t vertex = static_cast<std::uint64_t>(record.minVertex) + n;
            if (vertex >= data.vertices.size())
            {
                valid = false;
                break;
            }
            std::uint32_t& slot = known[vertex];
            if (slot == UINT32_MAX)
            {
                slot = static_cast<std::uint32_t>(page.lowSource.size());
                page.lowSource.push_back(static_cast<std::uint32_t>(vertex));
            }
            indices.push_back(slot);
        }
        // Only the entries this patch set are put back, so clearing costs as much as the patch
        // used rather than the page's whole vertex count.
        for (std::size_t k = firstSource; k < page.lowSource.size(); ++k)
            known[page.lowSource[k]] = UINT32_MAX;
        if (!valid)
        {
            // A list naming vertices the page does not have is not drawn.
            page.lowSource.resize(firstSource);
            indices.resize(buffers.lowFirstIndex);
        }
        // Whole triangles only, so a run of patches starts each on its own.
        indices.resize(buffers.lowFirstIndex + (indices.size() - buffers.lowFirstIndex) / 3 * 3);
        // The count includes any vertex named only by a partial triangle that was just trimmed.
        // For example, 10 indices from lowFirstIndex are trimmed to 9, which gives 3 triangles.
        buffers.lowVertexCount = static_cast<UINT>(page.lowSource.size() - firstSource);
        buffers.lowTriangles = static_cast<UINT>((indices.size() - buffers.lowFirstIndex) / 3);
    }
    // Without coarse triangles no coarse buffers exist. WriteVertices then skips the coarse copy
    // and ChooseLevels never picks the coarse level.
    if (indices.empty())
        return true;
    IDirect3DDevice9* device = m_host->GetDevice();
    const UINT vertexBytes = static_cast<UINT>(page.lowSource.size() * kTerrainVertexBytes);
    // 16-bit indices reach slot 65535, so up to 65536 packed vertices still fit; beyond that,
    // 32-bit indices are used.
    const bool wide = page.lowSource.size() > 0xFFFF;
    const UINT indexBytes = static_cast<UINT>(indices.size() * (wide ? 4 : 2));
    // If either buffer fails to be made, false is returned and LoadPage releases whatever was
    // created.
    if (FAILED(device->CreateVertexBuffer(vertexBytes, usage, kTerrainFvf, D3DPOOL_MANAGED, &page.lowVertices,
                                          nullptr)) ||
        FAILED(device->CreateIndexBuffer(indexBytes, usage, wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                         D3DPOOL_MANAGED, &page.lowIndices, nullptr)))
        return false;
    void* target = nullptr;
    if (FAILED(page.lowIndices->Lock(0, 0, &target, 0)))
        return false;
    // In the narrow case, each slot is narrowed one by one into the 16-bit buffer.
    if (wide)
        std::memcpy(target, indices.data(), indexBytes);
    else
        for (std::size_t k = 0; k < indices.size(); ++k)
            static_cast<std::uint16_t*>(target)[k] = static_cast<std::uint16_t>(indices[k]);
    page.lowIndices->Unlock();
    // Counted with the fine index buffers so that GetBufferBytes can report the page's total.
    page.indexBytes += indexBytes;
    return true;
}

// Any old content is dropped first. The order matters: vertexCount must be set before
// WriteVertices, which compares against it, and LoadLowLevel must fill lowSource before
// WriteVertices gathers through it. Every failure releases the page and returns false, leaving the
// slot empty.
bool CTerrainDisplay::LoadPage(int index, const PageFileData& data, DWORD usage)
{
    Page& page = m_pages[index];
    ReleasePage(page);
    IDirect3DDevice9* device = m_host->GetDevice();
    if (device == nullptr || data.vertices.empty())
        return false;
    const UINT bytes = static_cast<UINT>(data.vertices.size() * kTerrainVertexBytes);
    if (FAILED(
            device->CreateVertexBuffer(bytes, usage, kTerrainFvf, D3DPOOL_MANAGED, &page.vertices, nullptr)))
        return false;
    page.vertexCount = static_cast<UINT>(data.vertices.size());
    if (!LoadLowLevel(page, data, usage) || !WriteVertices(index, data))
    {
        ReleasePage(page);
        return false;
    }
    for (int p = 0; p < kPatches; ++p)
    {
        const PatchRecord& record = data.patches[p];
        PatchBuffers& buffers = page.patches[p];
        // No buffer is made for a patch without a fine list; its highTriangles stays 0 from
        // ReleasePage, and drawing skips it.
        if (record.high.empty())
            continue;
        const UINT listBytes = static_cast<UINT>(record.high.size() * sizeof(std::uint16_t));
        if (FAILED(device->CreateIndexBuffer(listBytes, usage, D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffers.high,
                                             nullptr)) ||
            !FillIndexBuffer(buffers.high, record.high))
        {
            ReleasePage(page);
            return false;
        }
        page.indexBytes += listBytes;
        // A trailing partial triangle in the list is not drawn.
        buffers.highTriangles = static_cast<UINT>(record.high.size() / 3);
    }
    // Skirts must come before bounds, because ComputeBounds reads the skirt heights and depth.
    page.skirts = BuildPageSkirts(data);
    page.bounds = ComputeBounds(data, page.skirts);
    page.stagesShareCoordinates = StagesShareCoordinates(data);
    return true;
}

void CTerrainDisplay::LoadTextureSets(const std::wstring& terrainName, const std::wstring* baseTextures,
                                      const std::vector<std::wstring>& waterFrames)
{
    // One set per water frame: a terrain without water frames has none and
    // its ground is drawn untextured.
    const std::size_t setCount = waterFrames.size();
    // Every page and water frame names the same base textures: each file is
    // read once per load, and one that failed is not read again (a bad name
    // would otherwise be tried once per page and frame).
    std::unordered_map<std::wstring, int> loaded;
    const auto load = [&](const std::wstring& file, bool keepSize)
    {
        // The keepSize flag is part of the key, so the same file loaded both ways gets two
        // entries. A failed load is stored with whatever id the host returned.
        const std::wstring key = file + (keepSize ? L"\n1" : L"\n0");
        const auto found = loaded.find(key);
        if (found != loaded.end())
            return found->second;
        const int id = m_host->LoadTexture(file, keepSize);
        loaded.emplace(key, id);
        return id;
    };
    for (int i = 0; i < CZetTerrain::kPagesPerSide; ++i)
        for (int j = 0; j < CZetTerrain::kPagesPerSide; ++j)
        {
            // Pages without a vertex buffer get no sets, so DrawPage never binds textures for
            // them.
            Page& page = m_pages[i * CZetTerrain::kPagesPerSide + j];
            page.sets.clear();
            if (page.vertices == nullptr)
                continue;
            for (std::size_t k = 0; k < setCount; ++k)
            {
                TextureSet set;
                // Every set of a page shares this id through the cache; only the water texture
                // differs from frame to frame.
                set.page = load(PageFileName(terrainName, i, j, L".png"), true);
                for (int b = 0; b < 3; ++b)
                    if (!baseTextures[b].empty())
                        set.base[b] = load(baseTextures[b], false);
                if (k < waterFrames.size() && !waterFrames[k].empty())
                    set.water = load(waterFrames[k], false);
                page.sets.push_back(set);
            }
        }
    // The ids may have changed, so the pre-blended textures are rebuilt from the new sets.
    BlendPageTextures();
}

// For each page, combines the page texture with the three base textures of set 0 into one
// mipmapped texture that DrawPage draws with the single blended shader. A page is skipped when
// there is no device or shader, when its stages use different coordinates or when it has no sets.
void CTerrainDisplay::BlendPageTextures()
{
    IDirect3DDevice9* device = m_host->GetDevice();
    // The base textures are the same for every page: each is read once.
    std::unordered_map<int, Texels> read;
    // The result of ReadTexels is ignored here: the entry is cached either way, so an id is never
    // read twice within one call.
    const auto texels = [&](int id) -> const Texels&
    {
        auto found = read.find(id);
        if (found == read.end())
        {
            found = read.emplace(id, Texels{}).first;
            ReadTexels(m_host->GetTexture(id), found->second);
        }
        return found->second;
    };
    for (Page& page : m_pages)
    {
        ReleaseCom(page.blended);
        page.blendedOpaque = false;
        if (device == nullptr || m_blendedShader == nullptr || !page.stagesShareCoordinates || page.sets.empty())
            continue;
        const TextureSet& set = page.sets.front();
        Texels pageTexels;
        if (!ReadTexels(m_host->GetTexture(set.page), pageTexels))
            continue;
        const Texels blended =
            BlendPageTexels(pageTexels, texels(set.base[0]), texels(set.base[1]), texels(set.base[2]));
        if (!blended.argb.empty())
            page.blended = CreateMippedTexture(device, blended);
        // Alpha is the top byte of each ARGB texel. When every texel is fully opaque, DrawPage
        // turns blending off for the page.
        page.blendedOpaque = std::all_of(blended.argb.begin(), blended.argb.end(),
                                         [](std::uint32_t texel) { return texel >> 24 == 0xFF; });

    }
}

void CTerrainDisplay::ReloadTextures(const std::wstring& terrainName, const std::wstring& texture0,
                                     const std::wstring& texture1, bool reloadPageTextures,
                                     const std::wstring& texture2)
{
    // A reload may leave the file under another id (one that already had
    // it); the sets follow it, and every set naming the old id is moved at
    // once, so the file is read once per id.
    const auto reload = [this](int& id, const std::wstring& file)
    {
        // ReloadTexture may return a different id; every slot in every page's sets that held the
        // old id is moved to the new one.
        const int old = id;
        const int now = m_host->ReloadTexture(old, file);
        for (Page& page : m_pages)
            for (TextureSet& set : page.sets)
                for (int* slot : {&set.page, &set.base[0], &set.base[1], &set.base[2], &set.water})
                    if (*slot == old)
                        *slot = now;
    };
    // With reloadPageTextures false this walk changes nothing; when true, each page texture is
    // reloaded once per set that still names its old id.
    for (int i = 0; i < CZetTerrain::kPagesPerSide; ++i)
        for (int j = 0; j < CZetTerrain::kPagesPerSide; ++j)
            for (TextureSet& set : m_pages[i * CZetTerrain::kPagesPerSide + j].sets)
                if (reloadPageTextures)
                    reload(set.page, PageFileName(terrainName, i, j, L".png"));
    // Base ids are shared by every page through the load cache, so reloading them through page 0's
    // first set updates all pages. Without sets on page 0, the base textures are not reloaded.
    if (!m_pages[0].sets.empty())
    {
        TextureSet& first = m_pages[0].sets.front();
        if (!texture0.empty())
            reload(first.base[0], texture0);
        if (!texture1.empty())
            reload(first.base[1], texture1);
        if (!texture2.empty())
            reload(first.base[2], texture2);
    }
    BlendPageTextures();
}

// Edits the page data first, so the change survives later reloads from it, and then pushes it to
// the display when one is given. A page whose vertex count no longer matches its buffer is left
// unchanged on the device by WriteVertices.
void CTerrainDisplay::SetColour(CTerrainDisplay* display,
                                std::array<std::unique_ptr<PageFileData>, kPages>& pages,
                                std::uint32_t colour)
{
    for (int index = 0; index < kPages; ++index)
    {
        if (!pages[index])
            continue;
        for (TerrainVertex& v : pages[index]->vertices)
            v.colour = colour;
        if (display != nullptr)
            display->WriteVertices(index, *pages[index]);
    }
}

// Sets a stage's coordinates to stage 0's times its repeat levels. For example, (0.5, 0.25) with u
// = 4 and v = 2 gives (2, 0.5). Stage 0 and stages past the last are refused. With u = v = 1 on
// every stage, the stages share coordinates again and pre-blending comes back.
void CTerrainDisplay::RescaleStage(CTerrainDisplay* display,
                                   std::array<std::unique_ptr<PageFileData>, kPages>& pages, int stage, int u,
                                   int v)
{
    if (stage < 1 || stage >= kTextureStages)
        return;
    for (int index = 0; index < kPages; ++index)
    {
        if (!pages[index])
            continue;
        for (TerrainVertex& vertex : pages[index]->vertices)
        {
            vertex.tex[stage][0] = vertex.tex[0][0] * static_cast<float>(u);
            vertex.tex[stage][1] = vertex.tex[0][1] * static_cast<float>(v);
        }
        if (display != nullptr)
        {
            display->WriteVertices(index, *pages[index]);
            // The share flag is recomputed per page before one BlendPageTextures call rebuilds all
            // blended textures.
            display->m_pages[index].stagesShareCoordinates = StagesShareCoordinates(*pages[index]);
        }
    }
    if (display != nullptr)
        display->BlendPageTextures();
}

void CTerrainDisplay::BuildWater(const std::array<std::unique_ptr<PageFileData>, kPages>& pages,
                                 const WaterState& water)
{
    const auto channel = [&](int k)
    { return static_cast<std::uint32_t>(static_cast<int>(water.colour[k])) & 0xFF; };
    // Packs ARGB from water.colour with index 3 as alpha. For example, (0, 64, 200, 128) gives
    // 0x800040C8.
    const std::uint32_t colour = channel(3) << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
    TerrainVertex quad[4];
    // Each row is x, z, u, v for one corner of a 64 by 64 square at the origin. The index pattern
    // 0, 3, 1 and 0, 1, 2 splits it into two triangles along the diagonal from corner 0 to corner
    // 1.
    const float corners[4][4] = {{0, 64, 0, 0}, {64, 0, 1, 1}, {0, 0, 0, 1}, {64, 64, 1, 0}};
    for (int c = 0; c < 4; ++c)
    {
        quad[c].x = corners[c][0];
        quad[c].z = corners[c][1];
        quad[c].tex[0][0] = corners[c][2];
        quad[c].tex[0][1] = corners[c][3];
        quad[c].colour = colour;
    }
    for (int index = 0; index < kPages; ++index)
    {
        Page& page = m_pages[index];
        page.waterVertices.clear();
        page.waterIndices.clear();
        if (!pages[index])
            continue;
        const PageFileData& data = *pages[index];
        page.waterVertices.reserve(4 * kPatches);
        page.waterIndices.reserve(6 * kPatches);
        // Order is min x, min z, max x, max z. They start inverted so the first vertex sets all
        // four.
        page.waterBox[0] = page.waterBox[1] = 1e30f;
        page.waterBox[2] = page.waterBox[3] = -1e30f;
        page.waterQuadGround.clear();
        page.waterQuadGround.reserve(kPatches);
        page.waterDrawIndices.clear();
        page.waterDrawIndices.reserve(6 * kPatches);
        // NaN equals nothing, so the first ChooseWaterQuads after a rebuild always chooses again.
        page.waterIndicesLimit = std::numeric_limits<float>::quiet_NaN();
        for (const PatchRecord& patch : data.patches)
        {
            // Both levels of detail join vertices of the patch's own range,
            // so its ground lies nowhere below the lowest of them.
            float ground = -std::numeric_limits<float>::infinity();
            // Patches without a fine list or with a range outside the page keep ground at minus
            // infinity, so their quad passes every limit.
            if (!patch.high.empty() && patch.minVertex <= patch.maxVertex &&
                patch.maxVertex < data.vertices.size())
            {
                ground = std::numeric_limits<float>::infinity();
                for (std::uint32_t v = patch.minVertex; v <= patch.maxVertex; ++v)
                    ground = std::min(ground, data.vertices[v].y);
            }
            page.waterQuadGround.push_back(ground);
            // One quad per patch in patch order, so quad n's six indices start at 6 n and its
            // ground is waterQuadGround[n].
            const auto k = static_cast<std::uint16_t>(page.waterVertices.size());
            for (std::uint16_t offset : {0, 3, 1, 0, 1, 2})
                page.waterIndices.push_back(static_cast<std::uint16_t>(k + offset));
            for (TerrainVertex vertex : quad)
            {
                // vertex is a copy, so quad stays at the origin and each patch's quad is moved to
                // the page origin plus the patch origin.
                vertex.x += static_cast<float>(patch.patchX) + static_cast<float>(data.pageX);
                vertex.z += static_cast<float>(patch.patchZ) + static_cast<float>(data.pageZ);
                page.waterBox[0] = std::min(page.waterBox[0], vertex.x);
                page.waterBox[1] = std::min(page.waterBox[1], vertex.z);
                page.waterBox[2] = std::max(page.waterBox[2], vertex.x);
                page.waterBox[3] = std::max(page.waterBox[3], vertex.z);
                page.waterVertices.push_back(vertex);
            }
        }
    }
}

// Rebuilds the drawn index list only when the limit changes. A quad is kept when the lowest ground
// of its patch, in the same units as vertex y, is at or below the limit. For example, with a limit
// of 31.2, ground at 30 is drawn and ground at 40 is not.
void CTerrainDisplay::ChooseWaterQuads(Page& page, float limit)
{
    if (page.waterIndicesLimit == limit)
        return;
    page.waterIndicesLimit = limit;
    page.waterDrawIndices.clear();
    for (std::size_t quad = 0; quad < page.waterQuadGround.size(); ++quad)
        if (page.waterQuadGround[quad] <= limit)
            page.waterDrawIndices.insert(page.waterDrawIndices.end(), page.waterIndices.begin() + 6 * quad,
                                         page.waterIndices.begin() + 6 * (quad + 1));
}

// The mode maps onto D3DTEXF values: 0 gives point filtering with no mip filter, 1 point and 2
// linear throughout, and 3 or more a linear mip and magnification filter with the mode itself as
// the minification filter. Repeating the same mode costs nothing.
void CTerrainDisplay::ApplyFilter(int filterMode)
{
    if (filterMode == m_filterMode)
        return;
    m_filterMode = filterMode;
    IDirect3DDevice9* device = m_host->GetDevice();
    const DWORD mip = filterMode < 3 ? static_cast<DWORD>(filterMode) : D3DTEXF_LINEAR;
    for (DWORD sampler = 0; sampler < 8; ++sampler)
    {
        device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, mip);
        if (filterMode == 0)
        {
            device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
            device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        }
        else
        {
            device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, mip);
            device->SetSamplerState(sampler, D3DSAMP_MINFILTER, static_cast<DWORD>(filterMode));
        }
    }
}

int CTerrainDisplay::Render(const std::array<std::unique_ptr<PageFileData>, kPages>& pages,
                            const DisplaySettings& settings, int filterMode)
{
    IDirect3DDevice9* device = m_host->GetDevice();
    // All counters are cleared every frame, so they always describe the last Render only.
    m_counts = RenderCounts{};
    if (device == nullptr)
        return 0;
    ApplyFilter(filterMode);
    // Captured before any change, so RestoreState returns the caller's state rather than the
    // terrain's.
    if (m_savedState != nullptr)
        m_savedState->Capture();
    if (m_terrainState != nullptr)
        m_terrainState->Apply();

    // The caller's blend setting is reused for every page that is not opaque.
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &m_callerBlend);
    m_host->GetFrustum(m_frustum);
    const float light[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    device->SetVertexShaderConstantF(19, light, 1);
    m_host->ActivatePShader(0);
    m_host->ActivateVShader(0);
    // The page texture spans its page exactly once: repeating it would blend
    // each border texel with the opposite border and draw a seam along every
    // page border. The base textures of stages 1 to 3 repeat.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &m_host->GetViewMatrix(), &m_host->GetProjectionMatrix());
    D3DXMATRIX inverseView;
    // The eye is the translation row of the inverse view; if the view has no inverse, the previous
    // eye is kept.
    if (D3DXMatrixInverse(&inverseView, nullptr, &m_host->GetViewMatrix()) != nullptr)
        m_eye = D3DXVECTOR3(inverseView._41, inverseView._42, inverseView._43);
    // Levels for the whole terrain must be known before any page is drawn, because skirts on a
    // page's edge read the level of the next page's patches.
    ChooseLevels(pages, settings);

    // Pages nearest first too, for the same reason as their patches.
    std::array<DrawItem, kPages> pageOrder;
    int pageCount = 0;
    for (int index = 0; index < kPages; ++index)
        if (pages[index] && m_pages[index].vertices != nullptr)
            pageOrder[pageCount++] = {SquaredDistance(m_eye, WorldBox(m_pages[index].bounds.page, settings)),
                                      index};
    std::sort(pageOrder.begin(), pageOrder.begin() + pageCount,
              [](const DrawItem& x, const DrawItem& y) { return x.distance < y.distance; });
    int triangles = 0;
    for (int k = 0; k < pageCount; ++k)
        triangles += DrawPage(pageOrder[k].index, *pages[pageOrder[k].index], settings, viewProjection);

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    for (DWORD stage = 0; stage < kTextureStages; ++stage)
        device->SetTexture(stage, nullptr);
    m_counts.triangles = triangles;
    return triangles;
}

// The world matrix scales by stretch and heightScale and then moves the page to its origin. For
// example, pageX 1024, stretch 2 and x = 10 land at 2068, so page vertices are local to their
// page. The full matrix is transposed into vertex shader constants 0 to 3.
int CTerrainDisplay::DrawPage(int index, const PageFileData& data, const DisplaySettings& settings,
                              const D3DXMATRIX& viewProjection)
{
    IDirect3DDevice9* device = m_host->GetDevice();
    Page& page = m_pages[index];
    D3DXMATRIX scale;
    D3DXMATRIX world;
    D3DXMatrixScaling(&scale, settings.stretch, settings.heightScale, settings.stretch);
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, static_cast<float>(data.pageX) * settings.stretch, settings.positionY,
                          static_cast<float>(data.pageZ) * settings.stretch);
    D3DXMatrixMultiply(&world, &scale, &move);
    device->SetTransform(D3DTS_WORLD, &world);
    D3DXMATRIX full;
    D3DXMATRIX transposed;
    D3DXMatrixMultiply(&full, &world, &viewProjection);
    D3DXMatrixTranspose(&transposed, &full);
    device->SetVertexShaderConstantF(0, &transposed._11, 4);
    device->SetStreamSource(0, page.vertices, 0, kTerrainVertexBytes);

    if (settings.preblended && page.blended != nullptr)
    {
        device->SetPixelShader(m_blendedShader);
        // An opaque blended texture draws without blending; otherwise the caller's blend setting
        // is kept.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, page.blendedOpaque ? FALSE : m_callerBlend);
        device->SetTexture(0, page.blended);
        for (DWORD stage = 1; stage < kTextureStages; ++stage)
            device->SetTexture(stage, nullptr);
    }
    else if (!page.sets.empty())
    {
        m_host->ActivatePShader(0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, m_callerBlend);
        const TextureSet& set = page.sets.front();
        // Stage 0 gets the page texture and stages 1 to 3 the base textures, in the order that
        // RescaleStage and settings number them.
        const int ids[kTextureStages] = {set.page, set.base[0], set.base[1], set.base[2]};
        for (DWORD stage = 0; stage < kTextureStages; ++stage)
            if (FAILED(device->SetTexture(stage, m_host->GetTexture(ids[stage]))))
                LogLine(m_log, "error: SetTexture() failed\n");
    }
    else
    {
        m_host->ActivatePShader(0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, m_callerBlend);
        // Untextured: whatever the last draw left bound must not show through.
        for (DWORD stage = 0; stage < kTextureStages; ++stage)
            device->SetTexture(stage, nullptr);
    }

    // The page origin in patch units, so that firstX + a is the patch's column in the terrain-wide
    // m_levels.
    const int firstX = static_cast<int>(data.pageX) / kPatchSide;
    const int firstZ = static_cast<int>(data.pageZ) / kPatchSide;
    // Without a detail distance, levels differ only where a patch lacked one list, and no skirts
    // are hung.
    const bool byDistance = settings.detailDistance > 0.0f;
    int triangles = 0;
    m_skirtBatch.Clear();
    // Nearest first: ground drawn later behind nearer hills then fails the
    // depth test before it is shaded, which is most of a close view's cost
    // on a software rasteriser.
    m_drawOrder.clear();
    ForEachVisiblePatch(
        data, page.bounds, settings, m_frustum, m_counts,
        [&](int a, int b)
        {
            const int p = a * kPatchesPerPageSide + b;
            m_drawOrder.push_back({SquaredDistance(m_eye, WorldBox(page.bounds.patches[p], settings)), p});
        });
    std::sort(m_drawOrder.begin(), m_drawOrder.end(),
              [](const DrawItem& x, const DrawItem& y) { return x.distance < y.distance; });
    // Marks from the previous page are cleared; DrawLowPatches reads only this page's marks.
    m_lowMarked.fill(false);
    for (const DrawItem& item : m_drawOrder)
    {
        const int p = item.index;
        const int a = p / kPatchesPerPageSide;
        const int b = p % kPatchesPerPageSide;
        const PatchRecord& record = data.patches[p];
        const PatchBuffers& buffers = page.patches[p];
        const int level = LevelOf(firstX + a, firstZ + b);
        const bool low = level == kLowLevel;
        if (low)
        {
            // Drawn after the page's high patches, which are the nearer.
            if (page.lowIndices == nullptr || buffers.lowTriangles == 0)
                continue;
            m_lowMarked[p] = true;
            m_lowDistance[p] = item.distance;
        }
        else
        {
            if (buffers.high == nullptr || buffers.highTriangles == 0)
                continue;
            device->SetIndices(buffers.high);
            // Fine lists are relative to the patch's first vertex, so minVertex is the base. For
            // example, minVertex 200 and maxVertex 260 span 61 vertices, and index 0 reads vertex
            // 200.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(record.minVertex), 0,
                                         record.maxVertex - record.minVertex + 1, 0, buffers.highTriangles);
            ++m_counts.drawCalls;
            ++m_counts.highPatches;
            triangles += static_cast<int>(buffers.highTriangles);
        }
        if (!byDistance)
            continue;
        // A skirt on every edge whose neighbour is drawn at the other level;
        // the neighbour hangs its own along the same edge.
        for (int edge = 0; edge < kPatchEdges; ++edge)
        {
            // LevelOf gives 2 off the terrain and for patches ChooseLevels did not reach, so
            // neighbours of the outer edge or of an unloaded page get no skirt.
            const int other = LevelOf(firstX + a + kEdgeStep[edge][0], firstZ + b + kEdgeStep[edge][1]);
            if (other == level || other > kLowLevel)
                continue;
            // When the batch refuses the skirt, what is batched so far is drawn and emptied, and
            // the skirt is appended again into the empty batch.
            if (!AppendSkirt(data, page.skirts, p, level, edge, m_skirtBatch))
            {
                triangles += DrawSkirts(page);
                AppendSkirt(data, page.skirts, p, level, edge, m_skirtBatch);
            }
        }
    }
    // Coarse patches follow the fine ones, and the remaining skirts come last.
    triangles += DrawLowPatches(page);
    triangles += DrawSkirts(page);
    return triangles;
}

// Because LoadLowLevel packs patches in index order, marked patches with consecutive indices have
// consecutive index and vertex ranges. For example, marks on 3, 4, 5 and 9 give the runs [3, 6)
// and [9, 10), and each run takes the smallest distance of its patches.
int CTerrainDisplay::DrawLowPatches(const Page& page)
{
    // A run of marked patches lies in one piece of the low list and uses one
    // piece of the low vertices. Runs are drawn nearest first, for the same
    // reason as the patches.
    m_lowRuns.clear();
    for (int p = 0; p < kPatches;)
    {
        if (!m_lowMarked[p])
        {
            ++p;
            continue;
        }
        LowRun run{m_lowDistance[p], p, p};
        for (; p < kPatches && m_lowMarked[p]; ++p)
            run.distance = std::min(run.distance, m_lowDistance[p]);
        run.end = p;
        m_lowRuns.push_back(run);
    }
    if (m_lowRuns.empty())
        return 0;
    std::sort(m_lowRuns.begin(), m_lowRuns.end(),
              [](const LowRun& x, const LowRun& y) { return x.distance < y.distance; });
    IDirect3DDevice9* device = m_host->GetDevice();
    device->SetStreamSource(0, page.lowVertices, 0, kTerrainVertexBytes);
    device->SetIndices(page.lowIndices);
    int triangles = 0;
    for (const LowRun& run : m_lowRuns)
    {
        const PatchBuffers& first = page.patches[run.first];
        UINT count = 0;
        UINT vertices = 0;
        for (int p = run.first; p < run.end; ++p)
        {
            count += page.patches[p].lowTriangles;
            vertices += page.patches[p].lowVertexCount;
        }
        // The packed indices are absolute, so the base is 0; the first vertex and the summed count
        // bound the vertices the run reads.
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, first.lowFirstVertex, vertices, first.lowFirstIndex,
                                     count);
        ++m_counts.drawCalls;
        m_counts.lowPatches += run.end - run.first;
        triangles += static_cast<int>(count);
    }
    // Rebinds the page's own vertices, which is how DrawPage left the stream.
    device->SetStreamSource(0, page.vertices, 0, kTerrainVertexBytes);
    return triangles;
}

// Draws the whole skirt batch from memory in one call, then empties it. An empty batch is still
// cleared.
int CTerrainDisplay::DrawSkirts(const Page& page)
{
    if (m_skirtBatch.indices.empty())
    {
        m_skirtBatch.Clear();
        return 0;
    }
    IDirect3DDevice9* device = m_host->GetDevice();
    const auto count = static_cast<UINT>(m_skirtBatch.indices.size() / 3);
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_skirtBatch.vertices.size()),
                                   count, m_skirtBatch.indices.data(), D3DFMT_INDEX16,
                                   m_skirtBatch.vertices.data(), kTerrainVertexBytes);
    ++m_counts.drawCalls;
    m_counts.skirtTriangles += static_cast<int>(count);
    m_skirtBatch.Clear();
    // Drawing from memory unbinds the page's vertices.
    device->SetStreamSource(0, page.vertices, 0, kTerrainVertexBytes);
    return static_cast<int>(count);
}

// Every entry starts at 2, and only patches of pages with a vertex buffer get a level. The coarse
// level is chosen by lowDetail or by distance: with detailDistance 100, a patch 120 away gives
// 14400 >= 10000 and goes coarse. A chosen level without triangles falls back to the other, and a
// patch with neither list ends fine or coarse according to that first choice.
void CTerrainDisplay::ChooseLevels(const std::array<std::unique_ptr<PageFileData>, kPages>& pages,
                                   const DisplaySettings& settings)
{
    m_levels.fill(2);
    const bool byDistance = settings.detailDistance > 0.0f;
    const float limit = settings.detailDistance * settings.detailDistance;
    for (int index = 0; index < kPages; ++index)
    {
        if (!pages[index] || m_pages[index].vertices == nullptr)
            continue;
        const PageFileData& data = *pages[index];
        const Page& page = m_pages[index];
        const int firstX = static_cast<int>(data.pageX) / kPatchSide;
        const int firstZ = static_cast<int>(data.pageZ) / kPatchSide;
        for (int a = 0; a < kPatchesPerPageSide; ++a)
            for (int b = 0; b < kPatchesPerPageSide; ++b)
            {
                const int x = firstX + a;
                const int z = firstZ + b;
                // Patches of a page lying past the terrain's grid are not recorded, which keeps
                // the writes inside m_levels.
                if (x < 0 || z < 0 || x >= kTerrainPatchesPerSide || z >= kTerrainPatchesPerSide)
                    continue;
                const int p = a * kPatchesPerPageSide + b;
                const PatchBuffers& buffers = page.patches[p];
                // The low choice holds with detail by distance too (the
                // cheapest picture); the high choice leaves it to the distance.
                bool low = settings.lowDetail;
                if (byDistance && !low)
                    low = SquaredDistance(m_eye, WorldBox(page.bounds.patches[p], settings)) >= limit;
                if (low && buffers.lowTriangles == 0)
                    low = false;
                else if (!low && buffers.highTriangles == 0)
                    low = true;
                // Stored x-major across the whole terrain, the same layout LevelOf reads.
                m_levels[x + z * kTerrainPatchesPerSide] =
                    static_cast<std::uint8_t>(low ? kLowLevel : kHighLevel);
            }
    }
}

int CTerrainDisplay::LevelOf(int patchX, int patchZ) const
{
    // Off the terrain, 2 is returned, the same value ChooseLevels leaves for patches it did not
    // set.
    if (patchX < 0 || patchZ < 0 || patchX >= kTerrainPatchesPerSide || patchZ >= kTerrainPatchesPerSide)
        return 2;
    return m_levels[patchX + patchZ * kTerrainPatchesPerSide];
}

// Applies the snapshot captured at the start of the last Render; nothing restores it unless the
// caller calls this.
void CTerrainDisplay::RestoreState()
{
    if (m_savedState != nullptr)
        m_savedState->Apply();
}

int CTerrainDisplay::RenderWater(WaterState& water, const DisplaySettings& settings)
{
    IDirect3DDevice9* device = m_host->GetDevice();
    if (device == nullptr)
        return 0;
    // Past either bound the direction turns, so the offset rises at most one step beyond 0.25,
    // which is kWaveCrest. For example, 0.2496 rising becomes 0.2504 and then falls back to
    // 0.2496.
    water.waveOffset += water.rising ? kWaveStep : -kWaveStep;
    if (water.waveOffset > kWaveBound)
        water.rising = false;
    else if (water.waveOffset < -kWaveBound)
        water.rising = true;
    // The world matrix scales x and z by stretch and lifts the water quads to this height; it does
    // not add positionY.
    const float height = water.level * settings.heightScale + water.waveOffset;
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    world._11 = settings.stretch;
    world._33 = settings.stretch;
    world._42 = height;
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &m_host->GetViewMatrix());
    device->SetTransform(D3DTS_PROJECTION, &m_host->GetProjectionMatrix());
    device->SetFVF(kTerrainFvf);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The screen projection turns the picture upside down, so a view from
    // above sees the water's back: it is drawn from both sides.
    DWORD cullMode = D3DCULL_CCW;
    // The caller's cull mode is read here so it can be put back at the end.
    device->GetRenderState(D3DRS_CULLMODE, &cullMode);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The frame advances once clock reaches frameTime, and the clock starts over from 0; the frame
    // wraps to 0 at frameCount.
    if (water.frameTime <= water.clock)
    {
        water.clock = 0.0f;
        if (++water.frame >= water.frameCount)
            water.frame = 0;
    }

    // Without water frames the water shows its vertex colour alone.
    const std::vector<TextureSet>& sets = m_pages[0].sets;
    IDirect3DTexture9* texture = nullptr;
    // A frame without a set, or any frame when page 0 has no sets, draws with no texture.
    if (water.frame < static_cast<int>(sets.size()))
        texture = m_host->GetTexture(sets[static_cast<std::size_t>(water.frame)].water);
    device->SetTexture(0, texture);
    // With a texture, colour and alpha are texture times vertex colour; without one, vertex colour
    // alone.
    const DWORD operation = texture != nullptr ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
    device->SetTextureStageState(0, D3DTSS_COLOROP, operation);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, operation);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);

    // Each page's water is a flat square at the water height: those outside
    // the frustum cost nothing, as the ground's quadrants do.
    m_host->GetFrustum(m_frustum);
    // Only the water counters are reset here; the ground counters from Render stay.
    m_counts.waterPagesCulled = 0;
    m_counts.waterTriangles = 0;
    int result = 0;
    for (int index = 0; index < kPages; ++index)
    {
        Page& page = m_pages[index];
        if (page.waterIndices.empty())
            continue;
        // A flat box at the water height over the page's water squares, scaled to world units like
        // the ground.
        ZetAabb box;
        box.min = ZetVector(page.waterBox[0] * settings.stretch, height, page.waterBox[1] * settings.stretch);
        box.max = ZetVector(page.waterBox[2] * settings.stretch, height, page.waterBox[3] * settings.stretch);
        if (box.Cull(m_frustum, 6) == ZET_CULLED)
        {
            ++m_counts.waterPagesCulled;
            continue;
        }
        // Water wholly under the ground would be shaded and then hidden by
        // it: the quads drawn are those whose ground reaches down to the
        // wave's crest, chosen again only when the water or terrain moves.
        ChooseWaterQuads(page, settings.heightScale > 0.0f
                                   ? (water.level * settings.heightScale + kWaveCrest - settings.positionY) /
                                         settings.heightScale
                                   : std::numeric_limits<float>::infinity());
        // The limit turns the crest's world height into the terrain's sample units, because ground
        // world y is sample times heightScale plus positionY. For example, heightScale 2,
        // positionY 10 and level 20 give (40 + 0.2508 - 10) / 2 = 15.1254. With heightScale 0 or
        // less, every quad passes.
        if (page.waterDrawIndices.empty())
            continue;
        const UINT triangles = static_cast<UINT>(page.waterDrawIndices.size() / 3);
        // All of the page's water vertices are passed and only the chosen indices are drawn.
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(page.waterVertices.size()),
                                       triangles, page.waterDrawIndices.data(), D3DFMT_INDEX16,
                                       page.waterVertices.data(), kTerrainVertexBytes);
        m_counts.waterTriangles += static_cast<int>(triangles);
        result = static_cast<int>(triangles);
    }
    // The texture stage, lighting and blend are set to these fixed values afterwards; only the
    // cull mode is returned to what the caller had.
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_CULLMODE, cullMode);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    return result;
}

// Draws one screen-space sprite and label per grid cell, at the given origin and scaled by
// stretch, truncated to whole pixels. A cell whose height lies strictly between bandLow and
// bandHigh is green and any other cell red, both at alpha 0.2. Cells wholly off the viewport are
// skipped.
void CTerrainDisplay::DrawGrid(const ZetTerrainGrid& grid, float originX, float originY,
                               const DisplaySettings& settings)
{
    D3DVIEWPORT9 viewport{};
    IDirect3DDevice9* device = m_host->GetDevice();
    if (device == nullptr || FAILED(device->GetViewport(&viewport)))
        return;
    const auto screenWidth = static_cast<float>(viewport.Width);
    const auto screenHeight = static_cast<float>(viewport.Height);
    const int cellWidth = static_cast<int>(static_cast<float>(grid.cellWidth) * settings.stretch);
    const int cellHeight = static_cast<int>(static_cast<float>(grid.cellHeight) * settings.stretch);
    const D3DXCOLOR inside(0.0f, 1.0f, 0.0f, 0.2f);
    const D3DXCOLOR outside(1.0f, 0.0f, 0.0f, 0.2f);
    char label[16];
    // Without heights nothing is drawn, though the viewport has already been read.
    if (grid.cellHeights == nullptr)
        return;
    for (int i = 0; i < grid.rows; ++i)
        for (int j = 0; j < grid.columns; ++j)
        {
            const float sx = originX + static_cast<float>(j * cellWidth);
            const float sy = static_cast<float>(i * cellHeight) - originY - settings.heightScale * 160.0f;
            if (sx + static_cast<float>(cellWidth) < 0.0f || sx > screenWidth ||
                sy + static_cast<float>(cellHeight) < 0.0f || sy > screenHeight)
                continue;
            // Heights are stored row by row, grid.columns per row.
            const std::size_t cell = static_cast<std::size_t>(i) * grid.columns + j;
            const int h = grid.cellHeights[cell];
            m_host->AddSprite(m_gridTexture, sx, sy, cellWidth, cellHeight,
                              grid.bandLow < h && h < grid.bandHigh ? inside : outside);
            // snprintf truncates the label to 15 characters and always ends it with a null.
            std::snprintf(label, sizeof label, "%i", h);
            m_host->QueueText(static_cast<int>(sx), static_cast<int>(sy), label);
        }
}

// Counts the fine and packed coarse vertex buffers and every index buffer of each page. Skirts and
// water are drawn from memory and are not counted.
std::size_t CTerrainDisplay::GetBufferBytes() const
{
    std::size_t bytes = 0;
    for (const Page& page : m_pages)
        bytes += (static_cast<std::size_t>(page.vertexCount) + page.lowSource.size()) * kTerrainVertexBytes +
                 page.indexBytes;
    return bytes;
}

} // namespace zet_terrain

namespace zet_terrain
{

// Ids are collected from every set, negatives are dropped, and duplicates are removed, so a
// texture shared by many pages counts once. Every mip level counts 4 bytes per texel whatever its
// format. Each page's blended texture is added on top.
std::size_t CTerrainDisplay::GetTextureBytes() const
{
    std::vector<int> ids;
    for (const Page& page : m_pages)
        for (const TextureSet& set : page.sets)
            for (int id : {set.page, set.base[0], set.base[1], set.base[2], set.water})
                if (id >= 0)
                    ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::size_t bytes = 0;
    for (const Page& page : m_pages)
        if (page.blended != nullptr)
            for (DWORD level = 0; level < page.blended->GetLevelCount(); ++level)
            {
                D3DSURFACE_DESC desc{};
                if (SUCCEEDED(page.blended->GetLevelDesc(level, &desc)))
                    bytes += static_cast<std::size_t>(desc.Width) * desc.Height * 4;
            }
    for (int id : ids)
    {
        IDirect3DTexture9* texture = m_host->GetTexture(id);
        if (texture == nullptr)
            continue;
        for (DWORD level = 0; level < texture->GetLevelCount(); ++level)
        {
            D3DSURFACE_DESC desc{};
            if (SUCCEEDED(texture->GetLevelDesc(level, &desc)))
                bytes += static_cast<std::size_t>(desc.Width) * desc.Height * 4;
        }
    }
    return bytes;
}

} // namespace zet_terrain

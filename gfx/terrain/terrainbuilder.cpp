/*
 * Turns a square 8-bit height map into page data. Each page gets its height samples and its part
 * of a shared light map, and the light map is smoothed. Patches are then placed and their two base
 * triangles linked into a grid over one triangle pool. BuildAll tessellates at the high threshold
 * and emits new vertices and high index lists for every page. It then resets the pool, relinks,
 * tessellates at the low threshold and emits low index lists that only look up the vertices the
 * high pass made. FinishBuild frees the working buffers and keeps the pages.
 */
#include "gfx/terrain/terrainbuilder.h"

#include <algorithm>
#include <array>

#include "gfx/terrain/lightmap.h"
#include "gfx/terrain/terrainio.h"

namespace zet_terrain
{
namespace
{

// Samples per page row: one more than the page side, so neighbouring pages share their border row
// and column. kGridRow does the same for a patch's vertex grid.
constexpr int kPageRow = kPageSide + 1;
constexpr int kGridRow = kPatchSide + 1;

// Emits one patch's triangles at one level: the fine pass adds a vertex for
// every split, the coarse pass looks each one up among the patch's own.
class PatchEmitter
{
public:
    PatchEmitter(const TrianglePool& pool, PageFileData& page, const std::uint8_t* samples,
                 const std::uint8_t* light, std::size_t lightRow, const TerrainBuildSettings& settings,
                 IZetTextLog* log)
        : m_pool(pool), m_page(page), m_samples(samples), m_light(light), m_lightRow(lightRow),
          m_settings(settings), m_log(log)
    {
    }

    // In the low pass, m_grid is filled from the high pass's vertices in [first, first + count),
    // keyed by position relative to the patch corner. Vertices outside the patch's grid are
    // ignored.
    void BeginPatch(PatchRecord& record, int patchX, int patchZ, bool high, std::uint32_t first, std::uint32_t count)
    {
        m_record = &record;
        m_patchX = patchX;
        m_patchZ = patchZ;
        m_high = high;
        m_first = first;
        if (!high)
        {
            m_grid.fill(-1);
            // First match wins, as a search from the patch's first vertex would.
            for (std::uint32_t v = first + count; v-- > first;)
            {
                const TerrainVertex& vertex = m_page.vertices[v];
                const int gx = static_cast<int>(vertex.x) - patchX;
                const int gz = static_cast<int>(vertex.z) - patchZ;
                if (gx >= 0 && gx < kGridRow && gz >= 0 && gz < kGridRow)
                    m_grid[gx + gz * kGridRow] = static_cast<std::int32_t>(v);
            }
        }
    }

    // The high pass adds the corner with stage 0 at (u, v) and each later stage scaled by its
    // repeat level: u = 0.25 at level 4 gives 1.0. The low pass looks up the corner the high pass
    // added.
    std::uint32_t Corner(int x, int z, float u, float v)
    {
        if (m_high)
        {
            float tex[kTextureStages][2];
            tex[0][0] = u;
            tex[0][1] = v;
            for (int s = 1; s < kTextureStages; ++s)
            {
                tex[s][0] = u * static_cast<float>(m_settings.stageLevels[s][0]);
                tex[s][1] = v * static_cast<float>(m_settings.stageLevels[s][1]);
            }
            return AddVertex(static_cast<float>(x), static_cast<float>(z), tex);
        }
        return Find(x, z);
    }

    // Recurses while the pool node is split. It creates or finds the vertex midway between a and
    // b, then hands (c, a, centre) to the left child and (b, c, centre) to the right. Leaves
    // append their three indices.
    void Emit(std::uint32_t t, std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        const TriangleNode& node = m_pool.Node(t);
        if (node.IsSplit())
        {
            std::uint32_t centre = 0;
            const TerrainVertex& va = m_page.vertices[a];
            const TerrainVertex& vb = m_page.vertices[b];
            const float x = (va.x + vb.x) / 2.0f;
            const float z = (va.z + vb.z) / 2.0f;
            if (m_high)
            {
                // Every stage's texture coordinates are averaged the same way as the position.
                float tex[kTextureStages][2];
                for (int s = 0; s < kTextureStages; ++s)
                    for (int k = 0; k < 2; ++k)
                        tex[s][k] = (va.tex[s][k] + vb.tex[s][k]) / 2.0f;
                centre = AddVertex(x, z, tex);
            }
            else
                centre = Find(static_cast<int>(x), static_cast<int>(z));
            Emit(node.leftChild, c, a, centre);
            Emit(node.rightChild, b, c, centre);
            return;
        }
        // Indices are stored as 16-bit offsets from the patch's first vertex. Only the high pass
        // tracks the smallest and largest absolute index the patch uses.
        std::vector<std::uint16_t>& list = m_high ? m_record->high : m_record->low;
        for (const std::uint32_t index : {a, b, c})
        {
            list.push_back(static_cast<std::uint16_t>(index - m_first));
            if (m_high)
            {
                m_record->minVertex = std::min(m_record->minVertex, index);
                m_record->maxVertex = std::max(m_record->maxVertex, index);
            }
        }
    }

private:
    std::uint32_t AddVertex(float x, float z, const float (&tex)[kTextureStages][2])
    {
        TerrainVertex vertex;
        vertex.x = x;
        vertex.z = z;
        // x and z are page-local, so the height is read from this page's samples with a row of
        // kPageRow.
        vertex.y = m_samples[static_cast<std::size_t>(x + z * kPageRow)];
        for (int s = 0; s < kTextureStages; ++s)
        {
            vertex.tex[s][0] = tex[s][0];
            vertex.tex[s][1] = tex[s][1];
        }
        // Each colour channel is the light byte times that channel's colour, truncated and kept to
        // its low 8 bits: light 200 and colour 0.5 give 100 (0x64). Alpha is always 0xFF, and red
        // sits in bits 16 to 23.
        const float light =
            m_light[static_cast<std::size_t>(x) + static_cast<std::size_t>(z) * m_lightRow];
        const auto channel = [&](float c) { return static_cast<std::uint32_t>(static_cast<int>(light * c) & 0xFF); };
        vertex.colour = 0xFF000000u | channel(m_settings.lightColour[0]) << 16 |
                        channel(m_settings.lightColour[1]) << 8 | channel(m_settings.lightColour[2]);
        m_page.vertices.push_back(vertex);
        // The returned index is the vertex's place in the page's whole list, not within the patch.
        return static_cast<std::uint32_t>(m_page.vertices.size() - 1);
    }

    std::uint32_t Find(int x, int z)
    {
        const int gx = x - m_patchX;
        const int gz = z - m_patchZ;
        if (gx >= 0 && gx < kGridRow && gz >= 0 && gz < kGridRow && m_grid[gx + gz * kGridRow] >= 0)
            return static_cast<std::uint32_t>(m_grid[gx + gz * kGridRow]);
        // Cannot happen while the fine pass is the finest; the patch's first
        // vertex keeps the list inside the page rather than writing -1.
        LogLine(m_log, "[CZetPatch]:ERROR in Index %s %i\n", __FILE__, __LINE__);
        return m_first;
    }

    const TrianglePool& m_pool;
    PageFileData& m_page;
    const std::uint8_t* m_samples;
    const std::uint8_t* m_light;
    std::size_t m_lightRow;
    const TerrainBuildSettings& m_settings;
    IZetTextLog* m_log;
    PatchRecord* m_record = nullptr;
    int m_patchX = 0;
    int m_patchZ = 0;
    bool m_high = true;
    std::uint32_t m_first = 0;
    // Vertex index for each grid point of the current patch in the low pass, or -1 where there is
    // none.
    std::array<std::int32_t, kGridRow * kGridRow> m_grid{};
};

} // namespace

// The page count per side is side / kPageSide. The pool gets two base nodes per patch, so patch k
// owns nodes 2k and 2k + 1. The light map starts zeroed, which BakePage reads as not yet computed.
TerrainBuilder::TerrainBuilder(std::vector<std::uint8_t> map, int side, const TerrainBuildSettings& settings,
                               IZetTextLog* log)
    : m_map(std::move(map)), m_side(side), m_pagesPerSide(side / kPageSide),
      m_patchesPerSide(m_pagesPerSide * kPatchesPerPageSide), m_settings(settings), m_log(log),
      m_lightMap(static_cast<std::size_t>(m_pagesPerSide) * m_pagesPerSide * kPageRow * kPageRow, 0),
      m_patches(static_cast<std::size_t>(m_patchesPerSide) * m_patchesPerSide),
      m_patchVertices(m_patches.size()),
      m_pageSamples(static_cast<std::size_t>(m_pagesPerSide) * m_pagesPerSide),
      m_pool(static_cast<std::uint32_t>(2 * m_patches.size()), settings.poolCapacity, log)
{
    for (std::size_t k = 0; k < m_patches.size(); ++k)
    {
        m_patches[k].baseLeft = static_cast<std::uint32_t>(2 * k);
        m_patches[k].baseRight = static_cast<std::uint32_t>(2 * k + 1);
    }
    for (std::size_t p = 0; p < m_pageSamples.size(); ++p)
        m_pages.push_back(std::make_unique<PageFileData>());
}

TerrainBuilder::~TerrainBuilder() = default;

void TerrainBuilder::CreatePages()
{
    // Every page is baked before the light map is smoothed, and patches are placed only after
    // that.
    for (int i = 0; i < m_pagesPerSide; ++i)
        for (int j = 0; j < m_pagesPerSide; ++j)
            BakePage(i, j);
    SmoothLightMap();
    for (int i = 0; i < m_pagesPerSide; ++i)
        for (int j = 0; j < m_pagesPerSide; ++j)
            InitialisePagePatches(i, j);
}

void TerrainBuilder::SmoothLightMap()
{
    // Pages sit kPageSide apart in rows of length pages * kPageRow, so the square in use is pages
    // * kPageSide + 1 on a side.
    const std::size_t lightRow = static_cast<std::size_t>(m_pagesPerSide) * kPageRow;
    std::vector<std::uint8_t> work;
    SmoothRegion(m_lightMap.data(), lightRow, m_pagesPerSide * kPageSide + 1, work, SmoothEdge::Repeat);
}

void TerrainBuilder::BakePage(int i, int j)
{
    const int pageX = kPageSide * i;
    const int pageZ = kPageSide * j;
    std::vector<std::uint8_t>& samples = m_pageSamples[i * m_pagesPerSide + j];
    samples.resize(static_cast<std::size_t>(kPageRow) * kPageRow);
    // The last page column and row read the map's last column and row for
    // the shared border beyond the map.
    for (int z = 0; z < kPageRow; ++z)
    {
        const int mapZ = std::min(pageZ + z, m_side - 1);
        for (int x = 0; x < kPageRow; ++x)
            samples[x + z * kPageRow] = m_map[std::min(pageX + x, m_side - 1) + static_cast<std::size_t>(mapZ) * m_side];
    }

    const std::size_t lightRow = static_cast<std::size_t>(m_pagesPerSide) * kPageRow;
    std::uint8_t* light = m_lightMap.data() + pageX + pageZ * lightRow;
    for (int z = 0; z < kPageRow; ++z)
        for (int x = 0; x < kPageRow; ++x)
        {
            std::uint8_t& value = light[x + z * lightRow];
            // Only zero entries are computed, so a border point already set by an earlier page
            // keeps that page's value.
            if (value == 0)
                value = LightValue(samples.data(), x, z, m_settings.lightDirection);
        }
}

void TerrainBuilder::InitialisePagePatches(int i, int j)
{
    const int pageX = kPageSide * i;
    const int pageZ = kPageSide * j;
    const std::vector<std::uint8_t>& samples = m_pageSamples[i * m_pagesPerSide + j];
    PageFileData& page = Page(i, j);
    page.pageX = static_cast<std::uint32_t>(pageX);
    page.pageZ = static_cast<std::uint32_t>(pageZ);
    SetQuadrantBoxes(page);
    page.vertices.clear();
    page.vertices.reserve(kStagingVertices);
    for (int o = 0; o < kPatchesPerPageSide; ++o)
        for (int m = 0; m < kPatchesPerPageSide; ++m)
        {
            // Patches are indexed over the whole map, while patchX and patchZ are offsets within
            // the page.
            TerrainPatch& patch = m_patches[(pageZ / kPatchSide + o) * m_patchesPerSide + pageX / kPatchSide + m];
            patch.patchX = kPatchSide * m;
            patch.patchZ = kPatchSide * o;
            patch.pageX = pageX;
            patch.pageZ = pageZ;
            // Reads the samples BakePage stored for this page.
            InitialisePatch(patch, samples.data());
            PatchRecord& record = page.Patch(m, o);
            record = PatchRecord{};
            record.box = patch.box;
            record.patchX = patch.patchX;
            record.patchZ = patch.patchZ;
        }
    LogLine(m_log, "Patches created\n");
}

void TerrainBuilder::LinkPatches()
{
    const int n = m_patchesPerSide;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            const TerrainPatch& patch = m_patches[i * n + j];
            TriangleNode& left = m_pool.Node(patch.baseLeft);
            TriangleNode& right = m_pool.Node(patch.baseRight);
            // Both base nodes are reset before linking, which also discards any earlier
            // tessellation. Sides at the map's edge keep kEmptyNode's neighbour values.
            left = kEmptyNode;
            right = kEmptyNode;
            left.baseNeighbour = patch.baseRight;
            right.baseNeighbour = patch.baseLeft;
            // left links to the patches at j - 1 and i - 1, right to those at j + 1 and i + 1,
            // each to the facing base node.
            if (j > 0)
                left.leftNeighbour = m_patches[i * n + j - 1].baseRight;
            if (j < n - 1)
                right.leftNeighbour = m_patches[i * n + j + 1].baseLeft;
            if (i > 0)
                left.rightNeighbour = m_patches[(i - 1) * n + j].baseRight;
            if (i < n - 1)
                right.rightNeighbour = m_patches[(i + 1) * n + j].baseLeft;
        }
}

void TerrainBuilder::Tessellate(float threshold)
{
    for (const TerrainPatch& patch : m_patches)
        TessellatePatch(patch, m_pool, threshold);
}

void TerrainBuilder::BuildPageMesh(int i, int j, float threshold)
{
    PageFileData& page = Page(i, j);
    // The pass is chosen by exact comparison with kHighDetailThreshold; any other threshold runs
    // the low pass.
    const bool high = threshold == kHighDetailThreshold;
    const std::size_t lightRow = static_cast<std::size_t>(m_pagesPerSide) * kPageRow;
    const std::uint8_t* light = m_lightMap.data() + page.pageX + page.pageZ * lightRow;
    PatchEmitter emitter(m_pool, page, m_pageSamples[i * m_pagesPerSide + j].data(), light, lightRow, m_settings,
                         m_log);
    for (int r = 0; r < kPatchesPerPageSide; ++r)
        for (int c = 0; c < kPatchesPerPageSide; ++c)
        {
            const int global = (static_cast<int>(page.pageZ) / kPatchSide + r) * m_patchesPerSide +
                               static_cast<int>(page.pageX) / kPatchSide + c;
            const TerrainPatch& patch = m_patches[global];
            PatchVertices& range = m_patchVertices[global];
            PatchRecord& record = page.Patch(c, r);
            if (high)
            {
                // The high pass records each patch's vertex range, which the low pass later hands
                // to BeginPatch. The low pass must therefore follow the high pass on the same
                // builder.
                range.first = static_cast<std::uint32_t>(page.vertices.size());
                record.high.clear();
                record.minVertex = kNoMinVertex;
                record.maxVertex = 0;
            }
            else
                record.low.clear();
            emitter.BeginPatch(record, patch.patchX, patch.patchZ, high, range.first, range.count);
            const int x = patch.patchX;
            const int z = patch.patchZ;
            // Each patch spans 1/16 of the page's texture in each direction: c = 3 gives u from
            // 0.1875 to 0.25.
            const float u0 = static_cast<float>(c) / 16.0f;
            const float u1 = static_cast<float>(c + 1) / 16.0f;
            const float v0 = static_cast<float>(r) / 16.0f;
            const float v1 = static_cast<float>(r + 1) / 16.0f;
            const std::uint32_t a = emitter.Corner(x, z + 64, u0, v1);
            const std::uint32_t b = emitter.Corner(x, z, u0, v0);
            const std::uint32_t cc = emitter.Corner(x + 64, z, u1, v0);
            const std::uint32_t d = emitter.Corner(x + 64, z + 64, u1, v1);
            // The two base triangles share the edge between a at (x, z + 64) and cc at (x + 64,
            // z).
            emitter.Emit(patch.baseLeft, a, cc, b);
            emitter.Emit(patch.baseRight, cc, a, d);
            if (high)
                range.count = static_cast<std::uint32_t>(page.vertices.size()) - range.first;
        }
    if (high)
        LogLine(m_log, "%d Vertices copied to Buffer [%d kb]\n", static_cast<int>(page.vertices.size()),
                static_cast<int>(page.vertices.size() * kTerrainVertexBytes / 1024));
}

void TerrainBuilder::FinishBuild()
{
    // Swapping with an empty vector releases the storage, which clear would keep. Pages, patches
    // and the pool remain.
    for (std::vector<std::uint8_t>& samples : m_pageSamples)
        std::vector<std::uint8_t>().swap(samples);
    std::vector<std::uint8_t>().swap(m_lightMap);
    std::vector<std::uint8_t>().swap(m_map);
}

void TerrainBuilder::BuildAll()
{
    CreatePages();
    LinkPatches();
    Tessellate(kHighDetailThreshold);
    for (int i = 0; i < m_pagesPerSide; ++i)
        for (int j = 0; j < m_pagesPerSide; ++j)
            BuildPageMesh(i, j, kHighDetailThreshold);
    // ResetPool runs and LinkPatches rewrites the base nodes, so the low tessellation starts again
    // from the two base triangles per patch.
    ResetPool();
    LinkPatches();
    Tessellate(kLowDetailThreshold);
    for (int i = 0; i < m_pagesPerSide; ++i)
        for (int j = 0; j < m_pagesPerSide; ++j)
            BuildPageMesh(i, j, kLowDetailThreshold);
    FinishBuild();
}

} // namespace zet_terrain

// The terrain build: cuts a height map into pages, bakes the light map from
// the slope of the ground, tessellates all patches of the whole terrain
// together and emits every page's vertices and two triangle lists (fine at
// threshold 40, coarse at 400) as page file data.
//
// The builder owns every build-time structure (light map, patch array, pool,
// page samples) and frees them with itself. It needs no Direct3D device: the
// pages it emits are written straight to the page files.
//
// Index lists are relative to the first vertex of their patch (see
// pagefile.h). The coarse pass finds its vertices by position through a grid
// over its own patch, which holds every vertex it needs because the fine
// pass is the finest tessellation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/terrain/pagefile.h"
#include "gfx/terrain/terrainpatch.h"
#include "gfx/terrain/trianglepool.h"
#include "math/zetvector.h"

class IZetTextLog;

namespace zet_terrain
{

constexpr float kHighDetailThreshold = 40.0f;
constexpr float kLowDetailThreshold = 400.0f;
constexpr int kStagingVertices = 256 * 1026;

struct TerrainBuildSettings
{
    // The negated sun vector.
    ZetVector lightDirection{0.0f, -1.0f, 0.0f};
    // Sun colour, 0 to 1.
    float lightColour[3] = {1.0f, 1.0f, 1.0f};
    // Repeat levels (u, v) of texture stages 1 to 3 (index 0 unused).
    int stageLevels[4][2] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    std::uint32_t poolCapacity = TrianglePool::kDefaultCapacity;
};

class TerrainBuilder
{
public:
    // map holds side x side samples, side a multiple of 1024 (pages per
    // side = side / 1024), sample (x, z) at z * side + x.
    TerrainBuilder(std::vector<std::uint8_t> map, int side, const TerrainBuildSettings& settings,
                   IZetTextLog* log);
    ~TerrainBuilder();
    TerrainBuilder(const TerrainBuilder&) = delete;
    TerrainBuilder& operator=(const TerrainBuilder&) = delete;

    int PagesPerSide() const { return m_pagesPerSide; }
    int PatchesPerSide() const { return m_patchesPerSide; }

    // The build's steps in the order they run. CreatePages is BakePage for
    // every page, SmoothLightMap, then InitialisePagePatches for every page.
    void CreatePages();
    // Cuts the page's samples from the map and bakes its part of the light map.
    void BakePage(int i, int j);
    // Softens the light map of the whole terrain at once, once every page is
    // baked: a page's border samples see their neighbours on the next page,
    // so page borders show no seam; the terrain's outer edge repeats itself.
    void SmoothLightMap();
    // Variance trees and boxes of the page's 256 patches.
    void InitialisePagePatches(int i, int j);
    void LinkPatches();
    void Tessellate(float threshold);
    void BuildPageMesh(int i, int j, float threshold);
    void ResetPool() { m_pool.Reset(); }
    // Frees the samples and staging lookups once both passes are done.
    void FinishBuild();

    // All of the above for both levels of detail.
    void BuildAll();

    const TrianglePool& Pool() const { return m_pool; }
    const TerrainPatch& Patch(int row, int column) const { return m_patches[row * m_patchesPerSide + column]; }
    // Page (i, j): page x = 1024 i, page z = 1024 j.
    PageFileData& Page(int i, int j) { return *m_pages[i * m_pagesPerSide + j]; }
    const std::vector<std::uint8_t>& LightMap() const { return m_lightMap; }
    // The page's slice of the map, 1025 x 1025 (until FinishBuild).
    const std::vector<std::uint8_t>& PageSamples(int i, int j) const { return m_pageSamples[i * m_pagesPerSide + j]; }

private:
    struct PatchVertices
    {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    void EmitPatch(int i, int j, int row, int column, float threshold);

    std::vector<std::uint8_t> m_map;
    int m_side;
    int m_pagesPerSide;
    int m_patchesPerSide;
    TerrainBuildSettings m_settings;
    IZetTextLog* m_log;
    std::vector<std::uint8_t> m_lightMap;
    std::vector<TerrainPatch> m_patches;
    std::vector<PatchVertices> m_patchVertices;
    std::vector<std::vector<std::uint8_t>> m_pageSamples;
    std::vector<std::unique_ptr<PageFileData>> m_pages;
    TrianglePool m_pool;
};

} // namespace zet_terrain

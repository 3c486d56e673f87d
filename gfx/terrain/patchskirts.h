// Skirts along the patch edges of a page, for drawing neighbouring patches
// at different levels of detail without cracks.
//
// Both stored levels of a patch share its vertices, and along a patch edge
// the low level's vertices are a subset of the high level's: the two edge
// lines meet at the low level's vertices and part between them. A skirt is
// a vertical strip hanging from one level's edge line down to below the
// other's; with the skirts of both patches drawn along an edge whose sides
// differ in level, every ray through the gap between the two edge lines
// meets a skirt, seen from any side. Skirts lie under the ground they hang
// from, so they show only where the gap was.
//
// Only the edges between levels need skirts, a thin ring around the eye, so
// they are made while drawing from the page's current vertices (colour and
// texture edits included) into a batch the caller reuses, and cost no
// buffer memory. What is kept per page is the order of each patch's edge
// vertices at each level and the patch's skirt depth.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/terrain/pagefile.h"

namespace zet_terrain
{

// The four edges of a patch, and the neighbour across each as a step in
// patch blocks (x, z).
enum PatchEdge : int
{
    kEdgeWest = 0,  // x = patch x
    kEdgeEast = 1,  // x = patch x + 64
    kEdgeSouth = 2, // z = patch z
    kEdgeNorth = 3, // z = patch z + 64
};
constexpr int kPatchEdges = 4;
constexpr int kEdgeStep[kPatchEdges][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int kHighLevel = 0;
constexpr int kLowLevel = 1;

struct PatchSkirt
{
    // Into PageSkirts::edgeVertices, by level and edge.
    std::uint32_t start[2][kPatchEdges] = {};
    std::uint32_t count[2][kPatchEdges] = {};
    // Raw height units the skirt reaches below its top edge: the widest gap
    // between the two levels' edge lines, and one more.
    float depth = 0.0f;
    // Lowest and highest raw height of the patch's vertices.
    float lowest = 0.0f;
    float highest = 0.0f;
};

struct PageSkirts
{
    // Page vertex numbers along the edges, in order along each edge.
    std::vector<std::uint32_t> edgeVertices;
    std::array<PatchSkirt, kPatchesPerPageSide * kPatchesPerPageSide> patches{};
};

// The edge lines of every patch of the page, indexed as the page's patches.
// The page's lists must be valid (its decoding checks them).
PageSkirts BuildPageSkirts(const PageFileData& page);

// A batch of skirt triangles in page coordinates, drawn as one indexed list.
struct SkirtBatch
{
    std::vector<TerrainVertex> vertices;
    std::vector<std::uint16_t> indices;

    void Clear()
    {
        vertices.clear();
        indices.clear();
    }
};

// Appends the skirt of one patch edge at one level; false when it would not
// fit the batch's 16-bit indices (the batch is then left as it was).
bool AppendSkirt(const PageFileData& page, const PageSkirts& skirts, int patch, int level, int edge,
                 SkirtBatch& batch);

} // namespace zet_terrain

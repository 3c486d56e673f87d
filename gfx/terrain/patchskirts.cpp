/*
 * Prepares and emits crack-hiding skirts for a page's patches. BuildPageSkirts runs once per page.
 * For each patch and each of its two index lists, it gathers the vertices on each edge, sorts them
 * along the edge and drops repeats. It appends these lines to the shared edgeVertices array,
 * records start and count in the patch's PatchSkirt, and sets a depth from the widest gap between
 * the two levels' lines. AppendSkirt reads one recorded line back and adds a strip of quads
 * beneath it, so it must be given the same page the skirts were built from.
 */
#include "gfx/terrain/patchskirts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zet_terrain
{
namespace
{

// Where a vertex lies along an edge, and whether it lies on it.
bool OnEdge(const TerrainVertex& v, const PatchRecord& patch, int edge)
{
    const auto x = static_cast<float>(patch.patchX);
    const auto z = static_cast<float>(patch.patchZ);
    switch (edge)
    {
    case kEdgeWest:
        // The comparison is exact: a vertex is on the edge only when its coordinate equals the
        // patch border. The default branch serves kEdgeNorth.
        return v.x == x;
    case kEdgeEast:
        return v.x == x + kPatchSide;
    case kEdgeSouth:
        return v.z == z;
    default:
        return v.z == z + kPatchSide;
    }
}

float AlongEdge(const TerrainVertex& v, int edge)
{
    // West and east edges run along z; south and north edges run along x.
    return edge == kEdgeWest || edge == kEdgeEast ? v.z : v.x;
}

// The height of an edge line (vertices in order along the edge) at t.
float LineHeight(const PageFileData& page, const std::uint32_t* line, std::uint32_t count, int edge, float t)
{
    // Finds the segment that contains t and interpolates linearly: ends at t 0, height 10 and t 8,
    // height 18 give 12 at t = 2. Zero-length segments are skipped, and a t outside the line, or a
    // line of fewer than two vertices, yields NaN.
    for (std::uint32_t k = 0; k + 1 < count; ++k)
    {
        const TerrainVertex& a = page.vertices[line[k]];
        const TerrainVertex& b = page.vertices[line[k + 1]];
        const float ta = AlongEdge(a, edge);
        const float tb = AlongEdge(b, edge);
        if (t >= ta && t <= tb && tb > ta)
            return a.y + (b.y - a.y) * (t - ta) / (tb - ta);
    }
    return std::numeric_limits<float>::quiet_NaN();
}

} // namespace

PageSkirts BuildPageSkirts(const PageFileData& page)
{
    PageSkirts skirts;
    std::vector<std::uint32_t> line;
    for (std::size_t p = 0; p < page.patches.size(); ++p)
    {
        const PatchRecord& record = page.patches[p];
        PatchSkirt& skirt = skirts.patches[p];
        // Patches with no high list keep zero counts, so AppendSkirt draws nothing for them.
        if (record.high.empty() || record.minVertex > record.maxVertex)
            continue;
        skirt.lowest = std::numeric_limits<float>::infinity();
        skirt.highest = -std::numeric_limits<float>::infinity();
        // The height range covers every vertex from minVertex to maxVertex, the patch's contiguous
        // block.
        for (std::uint32_t v = record.minVertex; v <= record.maxVertex; ++v)
        {
            skirt.lowest = std::min(skirt.lowest, page.vertices[v].y);
            skirt.highest = std::max(skirt.highest, page.vertices[v].y);
        }
        for (int level : {kHighLevel, kLowLevel})
        {
            const std::vector<std::uint16_t>& list = level == kHighLevel ? record.high : record.low;
            for (int edge = 0; edge < kPatchEdges; ++edge)
            {
                line.clear();
                for (std::uint16_t index : list)
                {
                    // Indices are relative to minVertex, and a vertex appears once for every
                    // triangle that uses it, hence the sort and unique below.
                    const std::uint32_t v = record.minVertex + index;
                    if (OnEdge(page.vertices[v], record, edge))
                        line.push_back(v);
                }
                std::sort(line.begin(), line.end(),
                          [&](std::uint32_t a, std::uint32_t b)
                          { return AlongEdge(page.vertices[a], edge) < AlongEdge(page.vertices[b], edge); });
                // One vertex per place along the edge.
                line.erase(std::unique(line.begin(), line.end(),
                                       [&](std::uint32_t a, std::uint32_t b) {
                                           return AlongEdge(page.vertices[a], edge) ==
                                                  AlongEdge(page.vertices[b], edge);
                                       }),
                           line.end());
                // Start is recorded before the insert, so it is the line's first slot in
                // edgeVertices.
                skirt.start[level][edge] = static_cast<std::uint32_t>(skirts.edgeVertices.size());
                skirt.count[level][edge] = static_cast<std::uint32_t>(line.size());
                skirts.edgeVertices.insert(skirts.edgeVertices.end(), line.begin(), line.end());
            }
        }
        // The gap between the levels' edge lines: at every vertex of either
        // line, against the other line. Where the other line does not reach
        // (a patch without a low level), the patch's whole height range.
        float gap = 0.0f;
        for (int edge = 0; edge < kPatchEdges; ++edge)
            for (int level : {kHighLevel, kLowLevel})
            {
                const int other = 1 - level;
                const std::uint32_t* otherLine = skirts.edgeVertices.data() + skirt.start[other][edge];
                const std::uint32_t otherCount = skirt.count[other][edge];
                for (std::uint32_t k = 0; k < skirt.count[level][edge]; ++k)
                {
                    const TerrainVertex& v = page.vertices[skirts.edgeVertices[skirt.start[level][edge] + k]];
                    const float h = LineHeight(page, otherLine, otherCount, edge, AlongEdge(v, edge));
                    // For example, a low vertex at height 30 against a high line interpolated to
                    // 27 gives a gap of 3, and the depth below becomes 4.
                    gap = std::max(gap, std::isnan(h) ? skirt.highest - skirt.lowest : std::fabs(v.y - h));
                }
            }
        skirt.depth = gap + 1.0f;
    }
    return skirts;
}

bool AppendSkirt(const PageFileData& page, const PageSkirts& skirts, int patch, int level, int edge,
                 SkirtBatch& batch)
{
    const PatchSkirt& skirt = skirts.patches[static_cast<std::size_t>(patch)];
    const std::uint32_t count = skirt.count[level][edge];
    // A line of fewer than two vertices has no segment; returning true lets the caller carry on.
    if (count < 2)
        return true;
    const std::size_t first = batch.vertices.size();
    // The new vertices take indices first to first + 2 * count - 1, which must stay within 0xFFFF:
    // a batch already holding 65 000 vertices plus count 300 gives 65 600, so nothing is appended
    // and the function returns false.
    if (first + 2 * count > 0x10000)
        return false;
    // Top and bottom alternate, so top k sits at first + 2k and its lowered copy, with the same x,
    // z, colour and texture, sits at the next index.
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const TerrainVertex& top = page.vertices[skirts.edgeVertices[skirt.start[level][edge] + k]];
        batch.vertices.push_back(top);
        TerrainVertex bottom = top;
        bottom.y -= skirt.depth;
        batch.vertices.push_back(bottom);
    }
    // Each segment between neighbouring vertices adds two triangles, 6 * (count - 1) indices in
    // all.
    for (std::uint32_t k = 0; k + 1 < count; ++k)
    {
        const auto a = static_cast<std::uint16_t>(first + 2 * k);
        const auto b = static_cast<std::uint16_t>(a + 2);
        // Top a, top b, bottom b; top a, bottom b, bottom a.
        for (std::uint16_t index : {a, b, static_cast<std::uint16_t>(b + 1), a,
                                    static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(a + 1)})
            batch.indices.push_back(index);
    }
    return true;
}

} // namespace zet_terrain

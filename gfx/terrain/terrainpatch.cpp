/*
 * Measures how rough a 64 x 64 patch is and later splits its two root triangles in a TrianglePool
 * by those measures. VarianceWalk stores each tree node's largest height error in a byte array
 * numbered like a heap (root 1, children 2n and 2n + 1). TessellationWalk follows the same
 * numbering to decide splits, so InitialisePatch must run before TessellatePatch.
 */
#include "gfx/terrain/terrainpatch.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/terrain/trianglepool.h"

namespace zet_terrain
{
namespace
{

constexpr int kPageRow = 1025;
constexpr int kPatchSide = 64;

struct Corner
{
    int x;
    int z;
};

class VarianceWalk
{
public:
    VarianceWalk(const std::uint8_t* samples, std::uint8_t* tree) : m_samples(samples), m_tree(tree) {}

    int Height(int x, int z) const { return m_samples[x + z * kPageRow]; }

    // Takes the error at the hypotenuse midpoint and, while the hypotenuse spans 8 or more samples
    // on an axis, the larger of it and the children's errors. The root's 64-sample diagonal halves
    // through nine levels down to 4 x 4 diagonals, so nodes run 1 to 511.
    int Compute(Corner l, int lh, Corner r, int rh, Corner a, int ah, int node)
    {
        const Corner c{(l.x + r.x) >> 1, (l.z + r.z) >> 1};
        const int ch = Height(c.x, c.z);
        int v = std::abs(ch - ((lh + rh) >> 1));
        if (std::abs(l.x - r.x) >= 8 || std::abs(l.z - r.z) >= 8)
        {
            // The child orders (a, l, c) and (r, a, c) must match TessellationWalk::Run so that
            // both walks number the same triangles.
            v = std::max(v, Compute(a, ah, l, lh, c, ch, 2 * node));
            v = std::max(v, Compute(r, rh, a, ah, c, ch, 2 * node + 1));
        }
        if (node < kVarianceNodes)
            m_tree[node] = static_cast<std::uint8_t>(v + 1);
        return v;
    }

private:
    const std::uint8_t* m_samples;
    std::uint8_t* m_tree;
};

class TessellationWalk
{
public:
    TessellationWalk(TrianglePool& pool, const std::uint8_t* tree, float threshold)
        : m_pool(pool), m_tree(tree), m_thresholdSquared(threshold * threshold)
    {
    }

    // Stops when the stored byte times 1025, divided by the threshold, is at most 20: at threshold
    // 400 a byte of 7 gives 17.9 and stops, while 8 gives 20.5 and splits.
    void Run(std::uint32_t t, Corner l, Corner r, Corner a, int node)
    {
        if (node < kVarianceNodes)
        {
            const float scaled = static_cast<float>(m_tree[node]) * 1025.0f;
            if (scaled * scaled / m_thresholdSquared <= 400.0f)
                return;
        }
        // Split may refuse when the pool is full, so the children are followed only when t is
        // really split.
        m_pool.Split(t);
        const TriangleNode& n = m_pool.Node(t);
        if (n.IsSplit() && (std::abs(l.x - r.x) >= 8 || std::abs(l.z - r.z) >= 8))
        {
            const Corner c{(l.x + r.x) >> 1, (l.z + r.z) >> 1};
            const std::uint32_t left = n.leftChild;
            const std::uint32_t right = n.rightChild;
            Run(left, a, l, c, 2 * node);
            Run(right, r, a, c, 2 * node + 1);
        }
    }

private:
    TrianglePool& m_pool;
    const std::uint8_t* m_tree;
    float m_thresholdSquared;
};

} // namespace

void InitialisePatch(TerrainPatch& patch, const std::uint8_t* pageSamples)
{
    const std::uint8_t* origin = pageSamples + patch.patchX + patch.patchZ * kPageRow;
    patch.leftVariance.fill(0);
    patch.rightVariance.fill(0);
    VarianceWalk left(origin, patch.leftVariance.data());
    // The two roots share the diagonal from (0, 64) to (64, 0), with apexes at (0, 0) and (64,
    // 64).
    left.Compute({0, 64}, left.Height(0, 64), {64, 0}, left.Height(64, 0), {0, 0}, left.Height(0, 0), 1);
    VarianceWalk right(origin, patch.rightVariance.data());
    right.Compute({64, 0}, right.Height(64, 0), {0, 64}, right.Height(0, 64), {64, 64}, right.Height(64, 64), 1);

    int lowest = 255;
    int highest = -255;
    for (int b = 0; b < kPatchSide; ++b)
        for (int a = 0; a < kPatchSide; ++a)
        {
            const int h = origin[a + b * kPageRow];
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
        }
    const auto minX = static_cast<float>(patch.patchX + patch.pageX);
    const auto minZ = static_cast<float>(patch.patchZ + patch.pageZ);
    patch.box.min = ZetVector(minX, static_cast<float>(lowest), minZ);
    patch.box.max = ZetVector(minX + 64.0f, static_cast<float>(highest), minZ + 64.0f);
    patch.box.centre =
        ZetVector(minX + 32.0f, static_cast<float>(lowest) + static_cast<float>(highest - lowest) / 2.0f,
                  minZ + 32.0f);
}

void TessellatePatch(const TerrainPatch& patch, TrianglePool& pool, float threshold)
{
    const int x = patch.patchX;
    const int z = patch.patchZ;
    TessellationWalk left(pool, patch.leftVariance.data(), threshold);
    left.Run(patch.baseLeft, {x, z + 64}, {x + 64, z}, {x, z}, 1);
    TessellationWalk right(pool, patch.rightVariance.data(), threshold);
    right.Run(patch.baseRight, {x + 64, z}, {x, z + 64}, {x + 64, z + 64}, 1);
}

} // namespace zet_terrain

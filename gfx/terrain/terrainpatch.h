// A patch of the build (CZetPatch in messages): 64 x 64 samples of a page,
// split into two root triangles whose roughness is kept as variance trees,
// one byte per node for the nine upper levels.
#pragma once

#include <array>
#include <cstdint>

#include "math/zetaabb.h"

namespace zet_terrain
{

class TrianglePool;

constexpr int kVarianceNodes = 512;

struct TerrainPatch
{
    int patchX = 0;
    int patchZ = 0;
    int pageX = 0;
    int pageZ = 0;
    std::array<std::uint8_t, kVarianceNodes> leftVariance{};
    std::array<std::uint8_t, kVarianceNodes> rightVariance{};
    ZetAabb box;
    std::uint32_t baseLeft = 0;
    std::uint32_t baseRight = 0;
};

// Fills both variance trees and the box from the page's 1025 x 1025 samples.
void InitialisePatch(TerrainPatch& patch, const std::uint8_t* pageSamples);

// Splits the patch's two trees wherever the stored variance asks for it at
// this threshold (40 the fine level, 400 the coarse one).
void TessellatePatch(const TerrainPatch& patch, TrianglePool& pool, float threshold);

} // namespace zet_terrain

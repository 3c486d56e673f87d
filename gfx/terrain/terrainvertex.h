// The terrain's vertex: flexible vertex format XYZ | DIFFUSE | TEX4, 48 bytes.
// x and z are sample coordinates local to the page, y the raw height sample;
// stage 0 spans the page once, stages 1 to 3 repeat it by their levels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zet_terrain
{

constexpr std::uint32_t kTerrainFvf = 0x442;
constexpr std::size_t kTerrainVertexBytes = 48;
constexpr int kTextureStages = 4;

struct TerrainVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint32_t colour = 0;
    float tex[kTextureStages][2] = {};
};

// The in-memory form matches the buffer layout Direct3D reads; the files
// are still written field by field.
static_assert(sizeof(TerrainVertex) == kTerrainVertexBytes);

} // namespace zet_terrain

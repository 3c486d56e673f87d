// The build's light map: one byte of baked slope light per height sample of
// the whole terrain, and the box filter that softens it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/zetvector.h"

namespace zet_terrain
{

// Light of sample (x, z) of a page of 1025 x 1025 samples (row length
// 1025): the slope across 3 samples either way, lit from lightDirection.
// 255 faces the light, less turns away from it.
std::uint8_t LightValue(const std::uint8_t* pageSamples, int x, int z, const ZetVector& lightDirection);

// What the smoothing filter sees at and beyond the region's edge.
enum class SmoothEdge
{
    // Samples in column 0 or row 0 of the region, and those beyond it, count
    // as 0, so the region's first row and column darken.
    Zero,
    // Beyond the region the nearest edge sample repeats: a region that is a
    // whole map keeps an even border.
    Repeat,
};

// One pass of the smoothing filter over a side x side region: each output is
// ((centre + (sum of the eight neighbours >> 3)) >> 1). Source and
// destination have their own row lengths so the filter runs in place on a
// part of a wider map.
void SmoothPass(const std::uint8_t* source, std::size_t sourceRow, std::uint8_t* dest, std::size_t destRow,
                int side, SmoothEdge edge = SmoothEdge::Zero);

// Four passes, region -> work -> region -> work -> region; work holds
// side x side bytes.
void SmoothRegion(std::uint8_t* region, std::size_t row, int side, std::vector<std::uint8_t>& work,
                  SmoothEdge edge = SmoothEdge::Zero);

} // namespace zet_terrain

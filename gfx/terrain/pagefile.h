// A page file (base name + i + j + ".MTD"): one page's culling boxes, its
// vertices and the two triangle lists of each of its 256 patches.
//
// Index lists are 16-bit and relative to the patch's first vertex: a page
// holds up to 262 656 vertices, more than 16 bits address, while the
// vertices of one patch are contiguous and number at most 1030. The patch's
// first vertex is its smallest vertex (minVertex), which drawing uses as the
// base vertex. Decoding checks every count and index against the page, so a
// damaged file fails as a whole and nothing it describes lies outside it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/terrain/terrainvertex.h"
#include "math/zetaabb.h"

class IZetTextLog;

namespace zet_terrain
{

constexpr int kPatchesPerPageSide = 16;
constexpr int kPatchSide = 64;
constexpr int kPageSide = 1024;
constexpr std::uint32_t kNoMinVertex = 999999;
constexpr std::size_t kPatchRecordHeaderBytes = 72;

struct PatchRecord
{
    ZetAabb box;
    std::int32_t patchX = 0;
    std::int32_t patchZ = 0;
    // Smallest and largest page vertex of the high list; 999999 and 0 while
    // the list is empty.
    std::uint32_t minVertex = kNoMinVertex;
    std::uint32_t maxVertex = 0;
    std::vector<std::uint16_t> high;
    std::vector<std::uint16_t> low;
};

struct PageFileData
{
    std::uint32_t pageX = 0;
    std::uint32_t pageZ = 0;
    ZetAabb quadrants[4];
    ZetAabb pageBox;
    std::vector<TerrainVertex> vertices;
    // In file order: x block a outer, z block b inner, so [a * 16 + b].
    std::array<PatchRecord, kPatchesPerPageSide * kPatchesPerPageSide> patches;

    PatchRecord& Patch(int xBlock, int zBlock) { return patches[xBlock * kPatchesPerPageSide + zBlock]; }
    const PatchRecord& Patch(int xBlock, int zBlock) const
    {
        return patches[xBlock * kPatchesPerPageSide + zBlock];
    }
};

// The quadrant boxes of a page: the ground plane only, heights unbounded.
void SetQuadrantBoxes(PageFileData& page);

std::vector<std::uint8_t> EncodePageFile(const PageFileData& page);
// False with a reason when the bytes are damaged: truncated or trailing
// bytes, a list length that is no multiple of 3, a patch out of its place,
// or an index outside the patch's vertices.
bool DecodePageFile(std::span<const std::uint8_t> bytes, PageFileData& page, std::string& error);

bool WritePageFile(const std::wstring& base, int i, int j, const PageFileData& page);
// Reads page (i, j) of the terrain base; also checks that the file belongs
// to that page. Failures are logged.
bool ReadPageFile(const std::wstring& base, int i, int j, PageFileData& page, IZetTextLog* log);

} // namespace zet_terrain

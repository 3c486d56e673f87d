// The terrain file (base name + ".MTD", 573 bytes): the values a terrain
// shares across its pages. Written at the end of a build, read by every load.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "math/zetvector.h"

class IZetTextLog;

namespace zet_terrain
{

constexpr std::size_t kTerrainFileBytes = 573;
constexpr std::size_t kHeightMapNameUnits = 256;

struct TerrainFileData
{
    std::uint8_t pagesPerSide = 4;
    ZetVector position{0.0f, 0.0f, 0.0f};
    ZetVector lightDirection{0.0f, 0.0f, 0.0f};
    float lightColour[3] = {0.0f, 0.0f, 0.0f};
    float waterLevel = 80.0f;
    float stretch = 2.0f;
    float heightScale = 1.2f;
    // Kept as at most 255 UTF-16 units; a longer name is cut on writing.
    std::wstring heightMapName;
};

std::vector<std::uint8_t> EncodeTerrainFile(const TerrainFileData& data);
// False with a reason when the bytes are no terrain file of 4 pages per side.
bool DecodeTerrainFile(std::span<const std::uint8_t> bytes, TerrainFileData& data, std::string& error);

// False when the file cannot be created or written.
bool WriteTerrainFile(const std::wstring& path, const TerrainFileData& data);
// False when the file cannot be opened or is damaged (the reason is logged).
bool ReadTerrainFile(const std::wstring& path, TerrainFileData& data, IZetTextLog* log);

} // namespace zet_terrain

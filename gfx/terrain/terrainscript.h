// The terrain script: a plain-text list of whitespace-separated tokens that
// names a terrain's files and textures and sets how it is shown. Labels
// between the values are read and ignored; they name the next value for a
// human reader.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "math/zetvector.h"

class IZetTextLog;

namespace zet_terrain
{

// Longest tokens, in characters: the terrain base name, texture names and
// labels. Longer tokens are refused, never cut.
constexpr std::size_t kScriptNameLimit = 255;
constexpr std::size_t kScriptTextureLimit = 259;
constexpr std::size_t kScriptLabelLimit = 499;
// Texture name slots 3 onward hold the water frames.
constexpr int kTextureNameSlots = 260;
constexpr int kWaterFrameLimit = kTextureNameSlots - 3;

struct TerrainScript
{
    std::string terrainName;
    ZetVector start{0.0f, 0.0f, 0.0f};
    float heightScale = 1.2f;
    float stretch = 2.0f;
    std::array<std::string, 3> baseTextures;
    std::vector<std::string> waterFrames;
    float waterFrameTime = 0.0f;
    // In the order the script gives them: alpha, red, green, blue (0 to 255).
    float waterAlpha = 1.0f;
    float waterRed = 1.0f;
    float waterGreen = 1.0f;
    float waterBlue = 1.0f;
};

// False with a reason (naming the token) on a missing, over-long or
// malformed token.
bool ParseTerrainScript(std::string_view text, TerrainScript& script, std::string& error);
// False when the file cannot be read or parsed; the reason is logged.
bool ReadTerrainScript(const std::wstring& path, TerrainScript& script, IZetTextLog* log);
// The text of a script with the usual labels, for the build tool.
std::string FormatTerrainScript(const TerrainScript& script);

} // namespace zet_terrain

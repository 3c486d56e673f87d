// The whole offline build of a terrain from its height map, shared by the
// terrain manager and the build tool: the two mesh passes, the terrain file,
// the page files, the page textures and the blend bitmaps, each phase timed.
#pragma once

#include <string>

#include "gfx/terrain/terrainbuilder.h"
#include "gfx/terrain/terrainfile.h"

class IZetGENDevice;
class IZetTextLog;

namespace zet_terrain
{

// Milliseconds of each phase.
struct BuildPhaseTimes
{
    double load = 0;
    double pages = 0;
    double variance = 0;
    double highTessellation = 0;
    double highMesh = 0;
    double lowTessellation = 0;
    double lowMesh = 0;
    double files = 0;
    double pageTextures = 0;
    double blendBitmaps = 0;
};

struct BuildRequest
{
    // Base name B: reads B + ".bmp", writes B + ".MTD", the page files, page
    // textures and blend bitmaps.
    std::wstring name;
    // Read instead of B + ".bmp" when given: its bytes are then written as
    // B + ".bmp" in the same set as the terrain file and the page files.
    std::wstring heightMap;
    // Written as B + ".ss" in that set too, when not empty.
    std::string script;
    TerrainBuildSettings settings;
    // The terrain file's values; the height-map name is set to B + ".bmp".
    TerrainFileData file;
    int blendParameters[3] = {64, 70, 110};
    // Bakes the page textures when given.
    IZetGENDevice* generators = nullptr;
    // Called with each page's table index as its meshes are done, for
    // progress lines.
    void (*progress)(void* context, const char* phase, int page) = nullptr;
    void* progressContext = nullptr;
};

enum class BuildResult
{
    Built,
    NoHeightMap,
    WrongHeightMap,
    OutOfMemory,
    TerrainFileNotWritten,
};

// Writes the engine log's build lines as the terrain manager always has.
// A one-line reason for anything but Built goes to error. Built with an
// error: the terrain's data files are whole, but page textures or blend
// bitmaps could not all be written (the error says which).
BuildResult BuildTerrainFiles(const BuildRequest& request, IZetTextLog* log, BuildPhaseTimes& times,
                              std::string& error);

} // namespace zet_terrain

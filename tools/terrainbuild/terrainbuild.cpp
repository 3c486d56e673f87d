// terrainbuild: builds a terrain's data files from a 4096 x 4096 height map
// (both mesh passes, the terrain file, the page files, page textures, blend
// bitmaps and a terrain script), or writes one of the height field's 25
// generator recipes as such a height map.
//
// File names given here are Linux paths; they are handed to the engine's
// file access in the form that means the same file.
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "generatorsdevice.h"
#include "gfx/terrain/buildterrain.h"
#include "gfx/terrain/heightmapfile.h"
#include "gfx/terrain/recipes.h"
#include "gfx/terrain/terrainio.h"
#include "gfx/terrain/terrainscript.h"
#include "greybitmap.h"
#include "win32/files.h"
#include "win32/library.h"
#include "win32/userpath.h"

namespace
{

const char* const kUsage =
    "Usage: terrainbuild HEIGHTMAP.bmp BASE [--sun X,Y,Z] [--colour R,G,B] [--library FILE]\n"
    "       terrainbuild --recipe N OUT.bmp [--seed S | --library FILE]\n"
    "\n"
    "The first form builds a terrain from an 8-bit 4096 x 4096 height map: the\n"
    "height map is copied to BASE.bmp, and BASE.MTD, the page files BASEij.MTD,\n"
    "the page textures BASEij.png, the blend bitmaps BASEij.bmp and the terrain\n"
    "script BASE.ss are written next to it. The sun vector defaults to 0,1,0 and\n"
    "the sun colour to 255,255,255. A map of another size or depth is refused\n"
    "before anything is written.\n"
    "\n"
    "The second form writes recipe N (1 to 25: generator type (N-1)/5+1, kind\n"
    "(N-1)%5+1, numbered as heightmap --recipe numbers them) of the height field\n"
    "as a 4096 x 4096 height map. The generators seed their random numbers from\n"
    "the clock, so every run gives another map; --seed S (0 to 4294967295) seeds\n"
    "them with S instead and the same S always gives the same map. A seeded map\n"
    "is made by the generators built into this program, not by the library.\n"
    "\n"
    "The generators library is Zet_GEN.so next to this program unless --library\n"
    "names another; without it no page textures are baked.\n"
    "\n"
    "Paths are Linux paths, relative to the current folder. The engine spells\n"
    "file names in Windows-1252: a name with other characters is refused.\n";

// The engine's wide path for a path the user typed; false after saying why.
bool EnginePath(const std::string& typed, std::wstring& out)
{
    std::string reason;
    if (win32::WideEnginePathFromUser(typed, out, reason))
        return true;
    std::fprintf(stderr, "terrainbuild: %s\n", reason.c_str());
    return false;
}

// The engine's path of the folder that holds this program ("C:\\bin").
std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    std::string folder(path, length);
    const std::size_t cut = folder.find_last_of('\\');
    return cut == std::string::npos ? std::string() : folder.substr(0, cut);
}

bool ParseTriple(const char* text, float out[3])
{
    char* end = nullptr;
    const char* at = text;
    for (int k = 0; k < 3; ++k)
    {
        out[k] = std::strtof(at, &end);
        if (end == at || !std::isfinite(out[k]))
            return false;
        if (k < 2)
        {
            if (*end != ',')
                return false;
            at = end + 1;
        }
    }
    return *end == '\0';
}

int Fail(const std::string& reason)
{
    std::fprintf(stderr, "terrainbuild: %s\n", reason.c_str());
    return 1;
}

int WriteRecipe(const std::string& number, const std::string& output, const std::string& library, bool seeded,
                std::uint32_t seed)
{
    char* end = nullptr;
    const long n = std::strtol(number.c_str(), &end, 10);
    zet_terrain::RecipeArguments recipe;
    if (end == number.c_str() || *end != '\0' || n < 1 || n > zet_tools::kRecipeCount ||
        !zet_tools::RecipeFromNumber(static_cast<int>(n), recipe.type, recipe.kind))
        return Fail("the recipe number runs from 1 to 25");
    std::string error;
    zet_tools::GeneratorsDevice generators;
    if (seeded)
        generators.UseSeed(seed);
    else if (!generators.Load(library, error))
        return Fail(error);
    recipe.sizeX = zet_terrain::kHeightMapSide;
    recipe.sizeY = zet_terrain::kHeightMapSide;
    IZetGENDevice& device = *generators.Get();
    if (!zet_terrain::RunRecipe(device, recipe) || device.GetData() == nullptr)
        return Fail("the generator failed for recipe " + number);
    device.UpdateRange();
    if (device.GetSizeX() != 4096 || device.GetSizeY() != 4096)
        return Fail("recipe " + number + " gave no 4096 x 4096 map");
    if (!zet_tools::WriteGreyBitmap(output, 4096, 4096, zet_tools::PlainHeights(device), error))
        return Fail(error);
    std::printf("terrainbuild: wrote recipe %ld (type %u, kind %u) to %s\n", n, recipe.type, recipe.kind,
                output.c_str());
    return 0;
}

void Progress(void*, const char* phase, int page)
{
    std::printf("terrainbuild: page %2d of 16: %s done\n", page + 1, phase);
    std::fflush(stdout);
}

int BuildTerrain(const std::string& heightMap, const std::string& base, const float sun[3],
                 const float colour[3], const std::string& library)
{
    std::wstring engineBase, engineMap;
    if (!EnginePath(base, engineBase) || !EnginePath(heightMap, engineMap))
        return 1;
    // The terrain file and the script name the terrain's files as the engine
    // reads them, with the program's folder current. Below that folder they
    // are named relative to it, as the default terrain's are, so the run tree
    // keeps working wherever it lies; elsewhere by the whole engine path.
    std::string scriptName = zet_terrain::NarrowFromWide(engineBase);
    const std::string programFolder = ProgramFolder();
    const bool belowProgram = !programFolder.empty() && scriptName.rfind(programFolder + "\\", 0) == 0;
    if (belowProgram)
        scriptName = scriptName.substr(programFolder.size() + 1);
    for (char& c : scriptName)
        if (c == '\\')
            c = '/';
    if (scriptName.find_first_of(" \t\r\n") != std::string::npos)
        return Fail("the base name's path may not hold white space (the terrain script names it as one word)");
    if (!std::filesystem::exists(heightMap))
        return Fail("no height map " + heightMap);
    // A map the build would refuse is refused before anything is written.
    {
        zet_terrain::BitmapPixels map;
        if (!zet_terrain::LoadBitmapPixels(engineMap, map))
            return Fail("cannot read the height map " + heightMap);
        if (map.bitsPerPixel != 8 || map.width != zet_terrain::kHeightMapSide ||
            map.height != zet_terrain::kHeightMapSide)
            return Fail("height map " + heightMap + " is " + std::to_string(map.width) + " x " +
                        std::to_string(map.height) + " with " + std::to_string(map.bitsPerPixel) +
                        " bits per pixel; a terrain needs 8 bits and 4096 x 4096");
    }
    std::error_code failed;
    const std::filesystem::path target = std::filesystem::absolute(base + ".bmp");
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), failed);
    // The map is copied to BASE.bmp in one set with the terrain file, the
    // page files and the script: a failure anywhere leaves an earlier
    // terrain of that name whole.
    const bool copyMap = !std::filesystem::exists(target) || !std::filesystem::equivalent(heightMap, target, failed);

    std::string error;
    zet_tools::GeneratorsDevice generators;
    const bool haveGenerators = generators.Load(library, error);
    if (!haveGenerators)
        std::fprintf(stderr, "terrainbuild: %s; no page textures are baked\n", error.c_str());

    // Every path of the user's is resolved by now; the build itself runs
    // where the engine would read the names it stores.
    if (belowProgram && !SetCurrentDirectoryA(programFolder.c_str()))
        return Fail("cannot make " + programFolder + " the current folder");
    zet_terrain::BuildRequest request;
    request.name = zet_terrain::WideFromNarrow(scriptName);
    if (copyMap)
        request.heightMap = engineMap;
    request.settings.lightDirection = ZetVector(-sun[0], -sun[1], -sun[2]);
    for (int k = 0; k < 3; ++k)
        request.settings.lightColour[k] = colour[k] / 255.0f;
    request.file.lightDirection = request.settings.lightDirection;
    for (int k = 0; k < 3; ++k)
        request.file.lightColour[k] = request.settings.lightColour[k];
    request.generators = haveGenerators ? generators.Get() : nullptr;
    request.progress = Progress;
    zet_terrain::TerrainScript script;
    script.terrainName = scriptName;
    script.baseTextures = {"Media/Terrain/Sand.png", "Media/Terrain/Grass.png", "Media/Terrain/Rock.png"};
    script.waterFrames = {"Media/Terrain/Water0.png", "Media/Terrain/Water1.png", "Media/Terrain/Water2.png",
                          "Media/Terrain/Water3.png"};
    script.waterFrameTime = 0.15f;
    script.waterAlpha = 160.0f;
    script.waterRed = 40.0f;
    script.waterGreen = 90.0f;
    script.waterBlue = 160.0f;
    request.script = zet_terrain::FormatTerrainScript(script);

    zet_terrain::BuildPhaseTimes times;
    if (zet_terrain::BuildTerrainFiles(request, nullptr, times, error) != zet_terrain::BuildResult::Built ||
        !error.empty())
        return Fail(error);

    const struct
    {
        const char* name;
        double ms;
    } phases[] = {
        {"height map", times.load},          {"pages and light map", times.pages},
        {"variance", times.variance},        {"high tessellation", times.highTessellation},
        {"high mesh", times.highMesh},       {"low tessellation", times.lowTessellation},
        {"low mesh", times.lowMesh},         {"files", times.files},
        {"page textures", times.pageTextures}, {"blend bitmaps", times.blendBitmaps},
    };
    double total = 0;
    for (const auto& phase : phases)
    {
        std::printf("terrainbuild: %-20s %8.0f ms\n", phase.name, phase.ms);
        total += phase.ms;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("terrainbuild: %-20s %8.0f ms, peak memory %ld MB\n", "total", total, usage.ru_maxrss / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string library;
    std::string recipe;
    bool seeded = false;
    std::uint32_t seed = 0;
    float sun[3] = {0.0f, 1.0f, 0.0f};
    float colour[3] = {255.0f, 255.0f, 255.0f};
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--sun" || arg == "--colour" || arg == "--library" || arg == "--recipe" || arg == "--seed")
        {
            if (i + 1 >= argc)
                return Fail(std::string(arg) + " needs a value");
            const char* value = argv[++i];
            if (arg == "--sun" && !ParseTriple(value, sun))
                return Fail("--sun takes X,Y,Z");
            if (arg == "--colour" && (!ParseTriple(value, colour) || colour[0] < 0 || colour[0] > 255 ||
                                      colour[1] < 0 || colour[1] > 255 || colour[2] < 0 || colour[2] > 255))
                return Fail("--colour takes R,G,B from 0 to 255");
            if (arg == "--seed")
            {
                if (!zet_tools::ParseSeed(value, seed))
                    return Fail("--seed takes a number from 0 to 4294967295");
                seeded = true;
            }
            if (arg == "--library")
                library = value;
            if (arg == "--recipe")
                recipe = value;
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-')
            return Fail("unknown option " + std::string(arg) + " (see --help)");
        positional.emplace_back(arg);
    }
    if (!recipe.empty())
    {
        if (positional.size() != 1)
            return Fail("--recipe N takes one output file");
        if (seeded && !library.empty())
            return Fail("--seed and --library exclude each other");
        return WriteRecipe(recipe, positional[0], library, seeded, seed);
    }
    if (seeded)
        return Fail("--seed goes with --recipe");
    if (positional.size() != 2)
        return Fail("give a height map and a base name (see --help)");
    return BuildTerrain(positional[0], positional[1], sun, colour, library);
}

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

#include "generators/zetgenerators.h"
#include "generatorsdevice.h"
#include "gfx/terrain/buildterrain.h"
#include "gfx/terrain/recipes.h"
#include "gfx/terrain/terrainio.h"
#include "gfx/terrain/terrainscript.h"
#include "greybitmap.h"

namespace
{

// Printed by --help or -h.
const char* const kUsage =
    "Usage: terrainbuild HEIGHTMAP.bmp BASE [--sun X,Y,Z] [--colour R,G,B] [--library FILE]\n"
    "       terrainbuild --recipe N OUT.bmp [--seed S | --library FILE]\n"
    "\n"
    "The first form builds a terrain from an 8-bit 4096 x 4096 height map: the\n"
    "height map is copied to BASE.bmp, and BASE.MTD, the page files BASEij.MTD,\n"
    "the page textures BASEij.png, the blend bitmaps BASEij.bmp and the terrain\n"
    "script BASE.ss are written next to it. The sun vector defaults to 0,1,0 and\n"
    "the sun colour to 255,255,255.\n"
    "\n"
    "The second form writes recipe N (1 to 25: generator type (N-1)/5+1, kind\n"
    "(N-1)%5+1) of the height field as a 4096 x 4096 height map. The generators\n"
    "seed their random numbers from the clock, so every run gives another map;\n"
    "--seed S (0 to 4294967295) seeds them with S instead and the same S always\n"
    "gives the same map. A seeded map is made by the generators built into this\n"
    "program, not by the library.\n"
    "\n"
    "The generators library is Zet_GEN.so next to this program unless --library\n"
    "names another; without it no page textures are baked.\n";

// The engine reads rooted paths on its current drive; Z: is the Linux root.
std::wstring EnginePath(const std::string& linuxPath)
{
    // Only rooted paths change: "/data/t" becomes "Z:/data/t". Relative and empty paths pass as
    // they are.
    const std::string path = !linuxPath.empty() && linuxPath[0] == '/' ? "Z:" + linuxPath : linuxPath;
    return zet_terrain::WideFromNarrow(path);
}

// The seed of a seeded recipe: the generators take their seed from a tick
// source, a plain function.
std::uint32_t g_seed = 0;
// Returns g_seed unchanged on every call, so a seeded run does not depend on the clock.
std::uint32_t SeedTicks()
{
    return g_seed;
}

bool ParseSeed(const char* text, std::uint32_t& out)
{
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // Rejects empty text, trailing characters, a leading minus (which strtoull would otherwise
    // wrap) and anything above 32 bits, such as 4294967296.
    if (end == text || *end != '\0' || text[0] == '-' || value > 0xFFFFFFFFull)
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

// Accepts exactly three finite numbers joined by single commas, with nothing after them. "0,1,0"
// passes; "1,2" fails when the second number is not followed by a comma.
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

// Prints the reason and returns 1, so callers can return it straight out of main.
int Fail(const std::string& reason)
{
    std::fprintf(stderr, "terrainbuild: %s\n", reason.c_str());
    return 1;
}

// Both generator objects are built, but only one is used: the library is loaded only in an
// unseeded run. For n = 12, type is 11 / 5 + 1 = 3 and kind is 11 % 5 + 1 = 2.
int WriteRecipe(const std::string& number, const std::string& output, const std::string& library, bool seeded)
{
    char* end = nullptr;
    const long n = std::strtol(number.c_str(), &end, 10);
    if (end == number.c_str() || *end != '\0' || n < 1 || n > 25)
        return Fail("the recipe number runs from 1 to 25");
    std::string error;
    zet_tools::GeneratorsDevice generators;
    CZetGenerators seededGenerators(SeedTicks);
    if (!seeded && !generators.Load(library, error))
        return Fail(error);
    zet_terrain::RecipeArguments recipe;
    recipe.type = static_cast<unsigned>((n - 1) / 5 + 1);
    recipe.kind = static_cast<unsigned>((n - 1) % 5 + 1);
    recipe.sizeX = 4096;
    recipe.sizeY = 4096;
    IZetGENDevice& device = seeded ? seededGenerators : *generators.Get();
    if (!zet_terrain::RunRecipe(device, recipe) || device.GetData() == nullptr)
        return Fail("the generator failed for recipe " + number);
    device.UpdateRange();
    // A recipe can finish with another size; only 4096 x 4096 is written out.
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
    // page is counted from 0 and shown from 1. The flush lets progress appear even when stdout is
    // piped.
    std::printf("terrainbuild: page %2d of 16: %s done\n", page + 1, phase);
    std::fflush(stdout);
}

int BuildTerrain(const std::string& heightMap, const std::string& base, const float sun[3],
                 const float colour[3], const std::string& library)
{
    // Rejects the name before any folder is created.
    if (base.find_first_of(" \t\r\n") != std::string::npos)
        return Fail("the base name may not hold white space (the terrain script names it as one word)");
    std::error_code failed;
    const std::filesystem::path target = base + ".bmp";
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), failed);
    if (!std::filesystem::exists(heightMap))
        return Fail("no height map " + heightMap);
    // The map is copied to BASE.bmp in one set with the terrain file, the
    // page files and the script: a failure anywhere leaves an earlier
    // terrain of that name whole.
    const bool copyMap = !std::filesystem::exists(target) || !std::filesystem::equivalent(heightMap, target, failed);

    std::string error;
    zet_tools::GeneratorsDevice generators;
    // A missing library is not fatal; the terrain is built without page textures.
    const bool haveGenerators = generators.Load(library, error);
    if (!haveGenerators)
        std::fprintf(stderr, "terrainbuild: %s; no page textures are baked\n", error.c_str());

    zet_terrain::BuildRequest request;
    request.name = EnginePath(base);
    if (copyMap)
        request.heightMap = EnginePath(heightMap);
    // The sun vector is negated, so the default 0,1,0 becomes a light direction of 0,-1,0.
    request.settings.lightDirection = ZetVector(-sun[0], -sun[1], -sun[2]);
    // 0..255 becomes 0..1: 255 gives 1.0 and 128 about 0.502.
    for (int k = 0; k < 3; ++k)
        request.settings.lightColour[k] = colour[k] / 255.0f;
    request.file.lightDirection = request.settings.lightDirection;
    for (int k = 0; k < 3; ++k)
        request.file.lightColour[k] = request.settings.lightColour[k];
    request.generators = haveGenerators ? generators.Get() : nullptr;
    request.progress = Progress;
    zet_terrain::TerrainScript script;
    script.terrainName = base;
    // The same paths tools/media/terrainmedia.cpp writes below the program folder.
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
    // A Built result still fails if error text came back.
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
    // The total is the sum of the listed phases.
    double total = 0;
    for (const auto& phase : phases)
    {
        std::printf("terrainbuild: %-20s %8.0f ms\n", phase.name, phase.ms);
        total += phase.ms;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MB.
    std::printf("terrainbuild: %-20s %8.0f ms, peak memory %ld MB\n", "total", total, usage.ru_maxrss / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string library;
    std::string recipe;
    bool seeded = false;
    float sun[3] = {0.0f, 1.0f, 0.0f};
    float colour[3] = {255.0f, 255.0f, 255.0f};
    std::vector<std::string> positional;
    // Arguments are read left to right and the first error ends the run, so --help helps only if
    // nothing before it failed. A lone "-" counts as a positional name.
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
                if (!ParseSeed(value, g_seed))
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
        // Recipe mode takes exactly one positional, the output file; a height map and base name
        // given as well are refused.
        if (positional.size() != 1)
            return Fail("--recipe N takes one output file");
        if (seeded && !library.empty())
            return Fail("--seed and --library exclude each other");
        return WriteRecipe(recipe, positional[0], library, seeded);
    }
    // A seed has no use outside recipe mode.
    if (seeded)
        return Fail("--seed goes with --recipe");
    if (positional.size() != 2)
        return Fail("give a height map and a base name (see --help)");
    return BuildTerrain(positional[0], positional[1], sun, colour, library);
}

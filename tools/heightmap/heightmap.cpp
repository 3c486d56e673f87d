// heightmap: makes a terrain height map with one of the height field's
// generator recipes and writes it as an 8-bit grey bitmap.
//
// The generators device is loaded by file name at run time, as the game
// loads it: Zet_GEN.so next to this program first, then in the current
// folder, or the file given with --library.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "generators/zetgendevice.h"
#include "greybitmap.h"
#include "math/zetvector.h"
#include "gfx/terrain/heightmapfile.h"
#include "gfx/terrain/recipes.h"
#include "generatorsdevice.h"

namespace
{

// Printed to standard output by --help or -h; the error messages point the user here.
const char* const kUsage = "Usage: heightmap [options] OUTPUT.bmp\n"
                           "\n"
                           "Makes a height map with the generators device and writes it as an 8-bit\n"
                           "grey bitmap (rows in map order, first row first, as the engine writes them).\n"
                           "\n"
                           "Options:\n"
                           "  --recipe N     recipe 1 to 25: type (N-1)/5+1, kind (N-1)%5+1, the\n"
                           "                 numbers terrainbuild --recipe takes (default 16)\n"
                           "  --type T       generator: 1 midpoint (open border), 2 midpoint (zero\n"
                           "                 border), 3 spectral synthesis, 4 ridged multifractal,\n"
                           "                 5 hybrid multifractal (default 4)\n"
                           "  --kind K       post-processing variant 1 to 5 of the type (default 1)\n"
                           "  --size N       map width; types 1 to 3 need a power of two from 128 to\n"
                           "                 32768 and make a square map, types 4 and 5 take 1 to\n"
                           "                 16384 (default 4096, the size terrainbuild needs)\n"
                           "  --height N     map height for types 4 and 5, 1 to 16384 (default: the\n"
                           "                 width)\n"
                           "  --value V      scale of type 3 kind 2 and type 5 kind 5 (default 100)\n"
                           "  --exponent E   power of type 3 kind 2 (default 1)\n"
                           "  --shaded       write the height field's lit shading instead of plain\n"
                           "                 heights\n"
                           "  --seed S       seed 0 to 4294967295: the same seed always gives the\n"
                           "                 same map (made by the generators built into this\n"
                           "                 program, not by the library)\n"
                           "  --library FILE the generators library to load (default Zet_GEN.so next\n"
                           "                 to this program, then in the current folder)\n"
                           "  --help         show this text\n"
                           "\n"
                           "Plain heights map the map's range linearly onto 0 to 255. The shaded\n"
                           "form quantises heights to 0 to 223 and multiplies by the light of the\n"
                           "surface normal under a sun from (1, 1, 1).\n"
                           "\n"
                           "Types 1 to 3 with kind 5 and type 3 kind 5 (always 4096 x 4096) are the\n"
                           "rough variants. Without --seed the device seeds its random numbers from\n"
                           "the clock, so every run gives a different map.\n";

// The multifractals take any size; this caps a map at 1 GiB of heights (and
// a 256 MiB bitmap), where a typing mistake would otherwise ask for tens.
constexpr int kMaxMultifractalSide = 16384;

// Filled and checked by ParseArguments; main reads it only after that returns 0.
struct Options
{
    // By default the size of a terrain's height map, so that terrainbuild
    // takes what heightmap makes.
    Options() { recipe.sizeX = recipe.sizeY = zet_terrain::kHeightMapSide; }

    // Holds every recipe setting; --recipe sets type and kind together, and because arguments are
    // read in order, a later --type or --kind overrides it.
    zet_terrain::RecipeArguments recipe;
    // Without --height the height follows --size instead of keeping the constructor's side length.
    bool heightSet = false;
    bool shaded = false;
    // Selects the built-in seeded generators; it is refused together with --library.
    bool seeded = false;
    std::uint32_t seed = 0;
    // Empty unless --library was given; passed to Load unchanged.
    std::string library;
    // The one positional argument; a second one is refused.
    std::string output;
};

// Base 10 only: empty text or trailing characters ("12x") fail, as does a value below -2147483647
// or above 2147483647.
bool ParseInt(const char* text, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < -2147483647L || v > 2147483647L)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Also rejects infinity and NaN, so an overflow such as "1e50" fails.
bool ParseFloat(const char* text, float& out)
{
    char* end = nullptr;
    out = std::strtof(text, &end);
    return end != text && *end == '\0' && std::isfinite(out);
}

// 0 to go on, otherwise the exit status.
int ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(kUsage, stdout);
            // Negative means stop without error; main turns it into exit status 0.
            return -1;
        }
        // Tested before the generic branch because it is the only long option that takes no value.
        if (arg == "--shaded")
        {
            options.shaded = true;
            continue;
        }
        // A lone "--" or a single-dash word other than -h falls through and becomes the output
        // name.
        if (arg.size() > 2 && arg.substr(0, 2) == "--")
        {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "heightmap: %s needs a value\n", argv[i]);
                return 2;
            }
            // i now points at the value, so the messages below name the option as argv[i - 1]; an
            // unknown option has already consumed the argument after it.
            const char* value = argv[++i];
            int number = 0;
            bool ok = true;
            // The assignments inside the && chains run only after the value has parsed, and they
            // always yield true (number > 0 for type and kind). --type and --kind take any
            // positive number here; their 1 to 5 range is checked after the loop.
            if (arg == "--recipe")
                ok = ParseInt(value, number) &&
                     zet_tools::RecipeFromNumber(number, options.recipe.type, options.recipe.kind);
            else if (arg == "--seed")
                ok = zet_tools::ParseSeed(value, options.seed) && (options.seeded = true);
            else if (arg == "--type")
                ok = ParseInt(value, number) && number > 0 &&
                     (options.recipe.type = static_cast<unsigned>(number));
            else if (arg == "--kind")
                ok = ParseInt(value, number) && number > 0 &&
                     (options.recipe.kind = static_cast<unsigned>(number));
            else if (arg == "--size")
                ok = ParseInt(value, options.recipe.sizeX) && options.recipe.sizeX > 0;
            else if (arg == "--height")
                ok = ParseInt(value, options.recipe.sizeY) && options.recipe.sizeY > 0 &&
                     (options.heightSet = true);
            else if (arg == "--value")
                ok = ParseInt(value, options.recipe.value);
            else if (arg == "--exponent")
                ok = ParseFloat(value, options.recipe.exponent);
            else if (arg == "--library")
                options.library = value;
            else
            {
                std::fprintf(stderr, "heightmap: unknown option %s (see --help)\n", argv[i - 1]);
                return 2;
            }
            if (!ok)
            {
                std::fprintf(stderr, "heightmap: bad value '%s' for %s\n", value, argv[i - 1]);
                return 2;
            }
            continue;
        }
        if (!options.output.empty())
        {
            std::fprintf(stderr, "heightmap: more than one output file given\n");
            return 2;
        }
        options.output = argv[i];
    }
    if (options.output.empty())
    {
        std::fprintf(stderr, "heightmap: no output file given (see --help)\n");
        return 2;
    }
    // With --seed main never loads a library, so naming one as well is refused.
    if (options.seeded && !options.library.empty())
    {
        std::fprintf(stderr, "heightmap: --seed and --library exclude each other\n");
        return 2;
    }
    // Checked after parsing so that --recipe, --type and --kind may come in any order.
    if (options.recipe.type < 1 || options.recipe.type > 5 || options.recipe.kind < 1 ||
        options.recipe.kind > 5)
    {
        std::fprintf(stderr, "heightmap: type and kind run from 1 to 5\n");
        return 2;
    }
    // --size changes only sizeX, so --size 2048 alone gives 2048 x 2048.
    if (!options.heightSet)
        options.recipe.sizeY = options.recipe.sizeX;
    // Types 1 to 3 need a size that LevelOfSize accepts (a nonzero result); type 3 kind 5 is
    // exempt, and the usage text gives it as always 4096 x 4096.
    const bool square = options.recipe.type <= 3;
    if (square && !(options.recipe.type == 3 && options.recipe.kind == 5) &&
        zet_terrain::LevelOfSize(options.recipe.sizeX) == 0)
    {
        std::fprintf(stderr, "heightmap: type %u needs a size that is a power of two from 128 to 32768\n",
                     options.recipe.type);
        return 2;
    }
    // The lower bounds already hold: parsing refused sizes that are not positive, and an unset
    // height copies the width.
    if (!square && (options.recipe.sizeX > kMaxMultifractalSide || options.recipe.sizeY > kMaxMultifractalSide))
    {
        std::fprintf(stderr, "heightmap: type %u takes a width and height from 1 to %d (given %d x %d)\n",
                     options.recipe.type, kMaxMultifractalSide, options.recipe.sizeX, options.recipe.sizeY);
        return 2;
    }
    return 0;
}


// The height field's shading: heights quantised to 0 .. 223 and lit by the
// sun record it uses when it generates.
std::vector<std::uint8_t> ShadedHeights(IZetGENDevice& device)
{
    // Takes the device's sizes, not the requested ones, so the buffer matches what the generator
    // made.
    const int w = device.GetSizeX();
    const int h = device.GetSizeY();
    const float minimum = device.GetMin();
    // On a flat map the range is 0, so index stays 0 and every pixel becomes 0 without a division
    // by zero.
    const float range = std::fabs(device.GetMax() - minimum);
    // 10 / sqrt(300) = 1 / sqrt(3), about 0.577, which makes (unit, unit, unit) the unit vector
    // towards (1, 1, 1).
    const float unit = 10.0f / std::sqrt(300.0f);
    ZetLight sun{unit, unit, unit, 0.4f, 0.95f, 1.8f, 0.4f, 40.0f};
    // Row-major: cell (x, y) sits at y * w + x, and the size is computed in size_t.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float index = 0.0f;
            // Rounded and capped: the top height gives 224.5, which truncates to 224 and clamps to
            // 223; a height halfway up gives 112.5, so 112.
            if (range != 0.0f)
                index = std::clamp(std::trunc((device.GetValue(x, y) - minimum) / range * 224.0f + 0.5f),
                                   0.0f, 223.0f);
            ZetVector normal;
            device.GetNormal(x, y, &normal);
            const float light = device.CalcLight(&sun, &normal);
            // A light factor above 1 can lift the value past 223, hence the clamp: 200 x 1.3 = 260
            // becomes 255.
            const float grey = std::clamp(std::trunc(index * light), 0.0f, 255.0f);
            pixels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(grey);
        }
    return pixels;
}

} // namespace

// Exit status is 0 on success or --help, 2 on a usage error, and 1 when loading, generating or
// writing fails.
int main(int argc, char** argv)
{
    Options options;
    if (const int status = ParseArguments(argc, argv, options); status != 0)
        return status < 0 ? 0 : status;

    std::string error;
    zet_tools::GeneratorsDevice generators;
    // With --seed no library is touched; otherwise a load failure ends the run before any
    // generation.
    if (options.seeded)
        generators.UseSeed(options.seed);
    else if (!generators.Load(options.library, error))
    {
        std::fprintf(stderr, "heightmap: %s\n", error.c_str());
        return 1;
    }
    // The device stays owned by generators, which releases it when main returns.
    IZetGENDevice* device = generators.Get();

    int status = 0;
    // GetData is asked only after RunRecipe succeeds, and a null map also counts as failure. The
    // message gives the requested size.
    if (!zet_terrain::RunRecipe(*device, options.recipe) || !device->GetData())
    {
        std::fprintf(stderr, "heightmap: the generator failed (size %d x %d)\n", options.recipe.sizeX,
                     options.recipe.sizeY);
        status = 1;
    }
    else
    {
        // The multifractals leave the range to the caller.
        device->UpdateRange();
        // Both conversions rely on the range that UpdateRange has just set.
        const std::vector<std::uint8_t> pixels =
            options.shaded ? ShadedHeights(*device) : zet_tools::PlainHeights(*device);
        // Passing the device's sizes keeps them equal to the pixel count that WriteGreyBitmap
        // checks; on success the report numbers the recipe, type 4 kind 1 being 16.
        if (!zet_tools::WriteGreyBitmap(options.output, device->GetSizeX(), device->GetSizeY(), pixels,
                                        error))
        {
            std::fprintf(stderr, "heightmap: %s\n", error.c_str());
            status = 1;
        }
        else
            std::printf("heightmap: wrote %s (recipe %d, %d x %d, heights %g to %g)\n", options.output.c_str(),
                        zet_tools::RecipeNumber(options.recipe.type, options.recipe.kind), device->GetSizeX(),
                        device->GetSizeY(), static_cast<double>(device->GetMin()),
                        static_cast<double>(device->GetMax()));
    }
    return status;
}

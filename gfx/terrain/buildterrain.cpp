/*
 * Runs the offline terrain build in a fixed order. The height map is loaded and checked, every
 * page's light map is baked and then smoothed as a whole, and page patches are set up. Two passes
 * then link, tessellate and mesh every page, the high-detail threshold first. The data files are
 * committed as one set, after which page textures and blend bitmaps are made; their failure only
 * sets error. A PhaseClock lap closes each phase into times, and BuildTerrainFiles turns an
 * allocation failure anywhere into OutOfMemory.
 */
#include "gfx/terrain/buildterrain.h"

#include <chrono>
#include <new>

#include "gfx/terrain/heightfield.h"
#include "gfx/terrain/heightmapfile.h"
#include "gfx/terrain/terrainio.h"
#include "gfx/terrain/textureblender.h"

namespace zet_terrain
{
namespace
{

// Lap returns the milliseconds since construction or since the previous Lap and restarts the
// count, so each phase's time covers only the work since the last lap. times.pages therefore
// includes the light-map smoothing.
class PhaseClock
{
public:
    double Lap()
    {
        const auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - m_start).count();
        m_start = now;
        return ms;
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Truncates: 1999 ms is logged as 1.
int Seconds(double ms)
{
    return static_cast<int>(ms / 1000.0);
}

BuildResult Build(const BuildRequest& request, IZetTextLog* log, BuildPhaseTimes& times, std::string& error)
{
    PhaseClock clock;
    const std::string narrowName = NarrowFromWide(request.name);
    // B + ".bmp" is the source only when no other height map is given.
    const std::wstring mapPath = request.heightMap.empty() ? request.name + L".bmp" : request.heightMap;
    const std::string mapName = NarrowFromWide(mapPath);
    BitmapPixels map;
    if (!LoadBitmapPixels(mapPath, map))
    {
        error = "cannot load the height map " + mapName;
        return BuildResult::NoHeightMap;
    }
    if (map.bitsPerPixel != 8 || map.width != kHeightMapSide || map.height != kHeightMapSide)
    {
        // The page table, the data files and the display hold 4 x 4 pages.
        error = "height map " + mapName + " is " + std::to_string(map.width) + " x " +
                std::to_string(map.height) + " with " + std::to_string(map.bitsPerPixel) +
                " bits per pixel; a terrain needs 8 bits and 4096 x 4096";
        LogLine(log, "TERRAIN: %s\n", error.c_str());
        return BuildResult::WrongHeightMap;
    }
    const int pagesPerSide = map.width / kPageSide;
    TerrainBuilder builder(std::move(map.samples), kHeightMapSide, request.settings, log);
    LogLine(log, "Lightmap created sizeof(%i)\n", pagesPerSide * pagesPerSide * 1025 * 1025);
    times.load = clock.Lap();
    LogLine(log, "Heightmap geladen, Speicher reserviert Zeit :%d\n", Seconds(times.load));

    auto progress = [&](const char* phase, int page) {
        if (request.progress != nullptr)
            request.progress(request.progressContext, phase, page);
    };
    // Smoothing runs over the whole light map, so every page is baked before it, and patches are
    // set up only after it.
    for (int i = 0; i < pagesPerSide; ++i)
        for (int j = 0; j < pagesPerSide; ++j)
            builder.BakePage(i, j);
    builder.SmoothLightMap();
    times.pages = clock.Lap();
    for (int i = 0; i < pagesPerSide; ++i)
        for (int j = 0; j < pagesPerSide; ++j)
        {
            builder.InitialisePagePatches(i, j);
            progress("pages", i * pagesPerSide + j);
        }
    times.variance = clock.Lap();
    LogLine(log, "Created %d PageObjekts \n", pagesPerSide * pagesPerSide);
    LogLine(log, " Zeit :%d\n", Seconds(times.pages + times.variance));

    // Each pass links and tessellates afresh. The pool is reset only after the high pass, so the
    // low pass starts from an empty pool, and its own pool is left for FinishBuild.
    for (const bool high : {true, false})
    {
        const float threshold = high ? kHighDetailThreshold : kLowDetailThreshold;
        builder.LinkPatches();
        builder.Tessellate(threshold);
        (high ? times.highTessellation : times.lowTessellation) = clock.Lap();
        LogLine(log, high ? "Linking and Triangulation HighPoly with %d elements\n"
                          : "Linking and Triangulation LowPoly with %d elements\n",
                static_cast<int>(builder.Pool().Count()));
        for (int i = 0; i < pagesPerSide; ++i)
            for (int j = 0; j < pagesPerSide; ++j)
            {
                LogLine(log, high ? "Create HighPoly VertexBuffer of Page[%d]: \n"
                                  : "Create LowPoly VertexBuffer of Page[%d]: \n",
                        i * pagesPerSide + j);
                builder.BuildPageMesh(i, j, threshold);
                progress(high ? "high detail" : "low detail", i * pagesPerSide + j);
            }
        (high ? times.highMesh : times.lowMesh) = clock.Lap();
        if (high)
        {
            builder.ResetPool();
            LogLine(log, "Linking Triangulierung High Zeit :%d\n", Seconds(times.highTessellation + times.highMesh));
        }
        else
            LogLine(log, "Linking Triangulierung Low Zeit :%d\n", Seconds(times.lowTessellation + times.lowMesh));
    }
    builder.FinishBuild();

    TerrainFileData file = request.file;
    file.pagesPerSide = static_cast<std::uint8_t>(pagesPerSide);
    // Always B + ".bmp", even when the map was read from elsewhere, because those bytes are
    // written under that name below.
    file.heightMapName = request.name + L".bmp";
    // The page files and the terrain file replace an earlier terrain of the
    // name together or not at all: all are written beside their names first.
    FileSet files;
    for (int i = 0; i < pagesPerSide; ++i)
        for (int j = 0; j < pagesPerSide; ++j)
            files.Add(PageFileName(request.name, i, j, L".MTD"), EncodePageFile(builder.Page(i, j)));
    if (!request.heightMap.empty())
    {
        // 4096 x 4096 bytes, a palette and the headers.
        constexpr std::size_t kHeightMapFileLimit = 64u << 20;
        std::vector<std::uint8_t> bytes;
        // The limit is 64 MiB (64 << 20 bytes). A failure here returns before Commit, so nothing
        // of the set is written even though all meshes were built.
        if (!ReadWholeFile(mapPath, bytes, kHeightMapFileLimit))
        {
            error = "cannot read the height map " + mapName;
            return BuildResult::NoHeightMap;
        }
        files.Add(request.name + L".bmp", bytes);
    }
    files.Add(request.name + L".MTD", EncodeTerrainFile(file));
    if (!request.script.empty())
        files.Add(request.name + L".ss", std::vector<std::uint8_t>(request.script.begin(), request.script.end()));
    // After a failed commit, times.files and the later phase times stay as they were.
    if (!files.Commit())
    {
        LogLine(log, "SaveData error\n");
        error = "cannot write the terrain's files: " + files.Error();
        return BuildResult::TerrainFileNotWritten;
    }
    LogLine(log, "Data saved\n");
    times.files = clock.Lap();
    LogLine(log, "Save Zeit :%d\n", Seconds(times.files));

    if (request.generators != nullptr)
    {
        CHeightfield heightfield(request.generators);
        // Page textures are made only with a generator device; a return of 1 is success.
        if (heightfield.BakePageTextures(narrowName.c_str()) != 1)
            error = "cannot write the page textures " + narrowName + "ij.png";
    }
    times.pageTextures = clock.Lap();
    CTextureBlender blender;
    // The blend bitmaps are made even without generators. Their failure replaces a page-texture
    // error, so error names only the last failure.
    if (blender.Blender(request.name.c_str(), request.blendParameters[0], request.blendParameters[1],
                        request.blendParameters[2]) != 1)
        error = "cannot write the blend bitmaps " + narrowName + "ij.bmp";
    if (!error.empty())
        LogLine(log, "TERRAIN: %s\n", error.c_str());
    times.blendBitmaps = clock.Lap();
    // Built is returned even when error is set, because the data files are already committed.
    return BuildResult::Built;
}

} // namespace

// Only std::bad_alloc is caught; other exceptions reach the caller. times keeps the phases
// finished before the failure.
BuildResult BuildTerrainFiles(const BuildRequest& request, IZetTextLog* log, BuildPhaseTimes& times,
                              std::string& error)
{
    try
    {
        return Build(request, log, times, error);
    }
    catch (const std::bad_alloc&)
    {
        error = "not enough memory for the build";
        LogLine(log, "TERRAIN: %s\n", error.c_str());
        return BuildResult::OutOfMemory;
    }
}

} // namespace zet_terrain

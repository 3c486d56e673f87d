// The terrain build of a 4096 x 4096 map from the ridged multifractal recipe
// (fixed seed): the whole build with its files, and the two mesh passes on
// their own.
//
// Counters: one per phase in milliseconds of the last iteration (pages and
// light map, variance, tessellation and mesh of both passes, files, page
// textures, blend bitmaps); peak_MiB is how far the process's peak resident
// memory rose during the benchmark.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "generators/zetgenerators.h"
#include "gfx/terrain/buildterrain.h"
#include "gfx/terrain/heightmapfile.h"
#include "gfx/terrain/recipes.h"
#include "peakmemory.h"

namespace
{

std::uint32_t FixedTicks()
{
    return 20240601u;
}

std::vector<std::uint8_t> RecipeMap(CZetGenerators& generators)
{
    zet_terrain::RecipeArguments recipe;
    recipe.type = 4;
    recipe.kind = 1;
    recipe.sizeX = 4096;
    recipe.sizeY = 4096;
    zet_terrain::RunRecipe(generators, recipe);
    generators.UpdateRange();
    const float minimum = generators.GetMin();
    const float range = std::fabs(generators.GetMax() - minimum);
    const float* data = generators.GetData();
    std::vector<std::uint8_t> map(4096u * 4096u);
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<std::uint8_t>(range > 0 ? (data[i] - minimum) / range * 255.0f : 0.0f);
    return map;
}

// The map as an 8-bit bitmap in a folder of its own.
class BenchFolder
{
public:
    explicit BenchFolder(const std::vector<std::uint8_t>& map)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zet-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        std::ofstream out(m_path / "t.bmp", std::ios::binary);
        auto u32 = [&](std::uint32_t v) {
            for (int k = 0; k < 4; ++k)
                out.put(static_cast<char>(v >> (8 * k)));
        };
        auto u16 = [&](std::uint16_t v) {
            out.put(static_cast<char>(v));
            out.put(static_cast<char>(v >> 8));
        };
        out.put('B');
        out.put('M');
        u32(1078 + 4096u * 4096u);
        u32(0);
        u32(1078);
        u32(40);
        u32(4096);
        u32(4096);
        u16(1);
        u16(8);
        for (int k = 0; k < 6; ++k)
            u32(k == 4 ? 256 : 0);
        for (std::uint32_t i = 0; i < 256; ++i)
            u32(i * 0x010101u);
        out.write(reinterpret_cast<const char*>(map.data()), static_cast<std::streamsize>(map.size()));
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::wstring Base() const { return L"Z:" + (m_path / "t").wstring(); }

private:
    std::filesystem::path m_path;
};

void BM_TerrainFullBuild(benchmark::State& state)
{
    CZetGenerators generators(FixedTicks);
    BenchFolder folder(RecipeMap(generators));
    zet_terrain::BuildPhaseTimes times;
    const long start = StartPeakMeasure();
    for (auto _ : state)
    {
        zet_terrain::BuildRequest request;
        request.name = folder.Base();
        request.generators = &generators;
        std::string error;
        if (zet_terrain::BuildTerrainFiles(request, nullptr, times, error) != zet_terrain::BuildResult::Built)
            state.SkipWithError(error.c_str());
    }
    ReportPeak(state, start);
    state.counters["pages_ms"] = times.pages;
    state.counters["variance_ms"] = times.variance;
    state.counters["high_tessellation_ms"] = times.highTessellation;
    state.counters["high_mesh_ms"] = times.highMesh;
    state.counters["low_tessellation_ms"] = times.lowTessellation;
    state.counters["low_mesh_ms"] = times.lowMesh;
    state.counters["files_ms"] = times.files;
    state.counters["page_textures_ms"] = times.pageTextures;
    state.counters["blend_bitmaps_ms"] = times.blendBitmaps;
}
BENCHMARK(BM_TerrainFullBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Both passes in memory, without files: what the build spends on meshes.
void BM_TerrainMeshPasses(benchmark::State& state)
{
    CZetGenerators generators(FixedTicks);
    const std::vector<std::uint8_t> map = RecipeMap(generators);
    const long start = StartPeakMeasure();
    std::size_t vertices = 0;
    for (auto _ : state)
    {
        zet_terrain::TerrainBuilder builder(map, 4096, zet_terrain::TerrainBuildSettings{}, nullptr);
        builder.BuildAll();
        vertices = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                vertices += builder.Page(i, j).vertices.size();
    }
    ReportPeak(state, start);
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_TerrainMeshPasses)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
BENCHMARK_MAIN();

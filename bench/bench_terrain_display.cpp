// The terrain display's cost on the default terrain, from a fixed camera at
// 1024 x 768: terrainview itself, headless, at the high and the low level of
// detail (frames per second measured by the program from the end of its
// first frame, triangles per frame, time inside the terrain's Render, and
// the memory of the loaded terrain from the engine log), and the culling
// alone on the default terrain's page files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "d3dx/d3dx9.h"
#include "gfx/core/frustum.h"
#include "gfx/terrain/pagefile.h"
#include "gfx/terrain/terraindisplay.h"
#include "math/zetplane.h"

namespace
{
constexpr int kFrames = 300;
const char* const kCamera = "--eye 3000,1000,3000 --look 3000,0,3000.5";

std::string Run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    pclose(pipe);
    return output;
}

void BM_TerrainView(benchmark::State& state)
{
    const bool low = state.range(0) != 0;
    const std::string command = std::string("env -u ZET_MSGBOX_ANSWER '") + TERRAINVIEW_PATH +
                                "' -headless -width:1024 -height:768 -quitafterframe:" + std::to_string(kFrames) +
                                " " + kCamera + (low ? " --low" : "") + " 2>/dev/null";
    double fps = 0.0;
    long long triangles = 0;
    double renderMs = 0.0;
    for (auto _ : state)
    {
        const std::string output = Run(command);
        long long frames = 0;
        const std::size_t at = output.find("terrainview: ");
        if (at == std::string::npos ||
            std::sscanf(output.c_str() + at, "terrainview: %lld frames, %lf fps, %lld triangles per frame, %lf ms",
                        &frames, &fps, &triangles, &renderMs) != 4)
        {
            state.SkipWithError("terrainview did not run");
            return;
        }
        state.SetIterationTime(static_cast<double>(frames - 1) / fps);
    }
    state.counters["fps"] = fps;
    state.counters["triangles/frame"] = static_cast<double>(triangles);
    state.counters["Render ms/frame"] = renderMs;
    // The loaded terrain's memory, as the terrain logged it.
    std::ifstream log(std::string(ZET_BIN_DIR) + "/logs/Zet-Engine.log");
    std::string line;
    while (std::getline(log, line))
    {
        unsigned long long buffers = 0;
        unsigned long long textures = 0;
        if (std::sscanf(line.c_str(), "Terrain memory: %llu bytes of vertex and index buffers, %llu", &buffers,
                        &textures) == 2)
        {
            state.counters["buffer MB"] = static_cast<double>(buffers) / (1024.0 * 1024.0);
            state.counters["texture MB"] = static_cast<double>(textures) / (1024.0 * 1024.0);
        }
    }
}

// The two culling steps of Render for the benchmark camera, on the 16 pages
// read from the default terrain's files; no drawing.
void BM_TerrainCulling(benchmark::State& state)
{
    static zet_terrain::PageFileData pages[16];
    static bool loaded = false;
    if (!loaded)
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (!zet_terrain::ReadPageFile(std::wstring(ZET_BIN_DIR_WIDE) + L"/Media/Terrain/t0001", i, j,
                                               pages[i * 4 + j], nullptr))
                {
                    state.SkipWithError("the default terrain is not built");
                    return;
                }
        loaded = true;
    }
    D3DXMATRIX view;
    D3DXMATRIX projection;
    const D3DXVECTOR3 eye(3000.0f, 1000.0f, 3000.0f);
    const D3DXVECTOR3 at(3000.0f, 0.0f, 3000.5f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, 1024.0f, 768.0f, 0.0f, 0.0f, 5000.0f);
    ZetPlane frustum[6];
    ZetExtractFrustum(view, projection, frustum);
    const zet_terrain::DisplaySettings settings; // stretch 2, height scale 1.2
    int visible = 0;
    for (auto _ : state)
    {
        zet_terrain::RenderCounts counts;
        visible = 0;
        for (const zet_terrain::PageFileData& page : pages)
            visible += zet_terrain::CTerrainDisplay::CountVisiblePatches(page, settings, frustum, counts);
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible patches"] = visible;
}
} // namespace

BENCHMARK(BM_TerrainView)->Arg(0)->Arg(1)->ArgName("low")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainCulling)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

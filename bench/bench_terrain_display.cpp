// The terrain display's cost on the default terrain, from fixed cameras at
// 1024 x 768: terrainview itself, headless, at the high and the low level of
// detail (frames per second measured by the program from the end of its
// first frame, triangles per frame, time inside the terrain's Render, the
// processor time of all threads per frame, and the memory of the loaded
// terrain from the engine log), and the culling alone on the default
// terrain's page files with the program's perspective.
//
// Cameras: 0 looks straight down from 1000 units (about 1000 x 750 units of
// ground in view); 1 is the program's default, looking down ahead over the
// land (about five times the ground).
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
constexpr int kFrames = 150;
struct Camera
{
    const char* arguments;
    D3DXVECTOR3 eye;
    D3DXVECTOR3 look;
};
const Camera kCameras[] = {
    {"--eye 3000,1000,3000 --look 3000,0,3000.5", {3000.0f, 1000.0f, 3000.0f}, {3000.0f, 0.0f, 3000.5f}},
    {"--eye 2000,1200,2000 --look 2800,0,2800", {2000.0f, 1200.0f, 2000.0f}, {2800.0f, 0.0f, 2800.0f}},
};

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
    const Camera& camera = kCameras[state.range(0)];
    const bool low = state.range(1) != 0;
    const std::string command = std::string("env -u ZET_MSGBOX_ANSWER '") + TERRAINVIEW_PATH +
                                "' -headless -width:1024 -height:768 -quitafterframe:" + std::to_string(kFrames) +
                                " " + camera.arguments + (low ? " --low" : "") + " 2>/dev/null";
    double fps = 0.0;
    long long triangles = 0;
    double renderMs = 0.0;
    double processorMs = 0.0;
    for (auto _ : state)
    {
        const std::string output = Run(command);
        long long frames = 0;
        const std::size_t figures = output.find(" frames, ");
        const std::size_t at = figures == std::string::npos ? figures : output.rfind("terrainview: ", figures);
        if (at == std::string::npos ||
            std::sscanf(output.c_str() + at,
                        "terrainview: %lld frames, %lf fps, %lld triangles per frame, %lf ms in Render per frame, "
                        "%lf ms",
                        &frames, &fps, &triangles, &renderMs, &processorMs) != 5)
        {
            state.SkipWithError("terrainview did not run");
            return;
        }
        state.SetIterationTime(static_cast<double>(frames - 1) / fps);
    }
    state.counters["fps"] = fps;
    state.counters["triangles/frame"] = static_cast<double>(triangles);
    state.counters["Render ms/frame"] = renderMs;
    state.counters["CPU ms/frame"] = processorMs;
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

// The two culling steps of Render for a benchmark camera, on the 16 pages
// read from the default terrain's files; no drawing.
void BM_TerrainCulling(benchmark::State& state)
{
    static zet_terrain::PageFileData pages[16];
    static zet_terrain::PageBounds bounds[16];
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
        for (int k = 0; k < 16; ++k)
            bounds[k] = zet_terrain::CTerrainDisplay::ComputeBounds(pages[k], zet_terrain::BuildPageSkirts(pages[k]));
        loaded = true;
    }
    const Camera& camera = kCameras[state.range(0)];
    D3DXMATRIX view;
    D3DXMATRIX projection;
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &camera.eye, &camera.look, &up);
    // terrainview's projection.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, 1024.0f / 768.0f, 4.0f, 16000.0f);
    ZetPlane frustum[6];
    ZetExtractFrustum(view, projection, frustum);
    const zet_terrain::DisplaySettings settings; // stretch 2, height scale 1.2
    int visible = 0;
    for (auto _ : state)
    {
        zet_terrain::RenderCounts counts;
        visible = 0;
        for (int k = 0; k < 16; ++k)
            visible += zet_terrain::CTerrainDisplay::CountVisiblePatches(pages[k], bounds[k], settings, frustum, counts);
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible patches"] = visible;
}
} // namespace

BENCHMARK(BM_TerrainView)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"camera", "low"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainCulling)->Arg(0)->Arg(1)->ArgName("camera")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

// The terrain editor's frame on the default terrain, headless at 1024 x 768,
// seen from above as terrainedit shows it: "EditorFrame" is the editor's
// frame-render callback (terrain, water, status line, panel picture,
// previews and panel) with the present; "TerrainFrame" draws the same
// terrain and water with the status line alone, so the difference is what
// the panel adds. Heap allocations per warm frame should be 0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "dxut/dxut.h"
#include "gfx/device/zet.h"
#include "gfx/include/zetcamcontroller.h"
#include "gfx/include/zetterrainmanager.h"
#include "gfx/terrain/editor/terraineditor.h"
#include "platformdrawcounters.h"

namespace
{

CZet* g_device = nullptr;

HRESULT OnCreated(int, int)
{
    return g_device->CreateManagers(nullptr);
}

HRESULT OnReset(int width, int height)
{
    return g_device->OnResetDevice(width, height);
}

// The device with the default terrain loaded and the editor's panel made,
// once per process.
CZet* StartEditor()
{
    static bool tried = false;
    if (tried)
        return g_device;
    tried = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The default terrain's files are named from the program folder.
    std::filesystem::current_path(ZET_BIN_DIR);
    static CZet device;
    g_device = &device;
    if (FAILED(DXUTInitWithArgs({"-headless", "-noerrormsgboxes"})))
        return g_device = nullptr;
    device.SetCallbackDeviceCreated(&OnCreated);
    device.SetCallbackDeviceReset(&OnReset);
    int font = -1;
    if (device.CreateMainWindow(L"terrain editor bench", nullptr, nullptr, nullptr, 0, 0) != S_OK ||
        device.CreateDevice(true, 1024, 768, 0) != 0 ||
        FAILED(device.CreateFont(15, 0, 700, false, L"Arial", &font)))
        return g_device = nullptr;
    IZetTerrainManager* terrain = device.GetTerrainManager();
    terrain->SetBufferFlag(0);
    if (!terrain->LoadScript("Media/Terrain/t0001.ss", true))
        return g_device = nullptr;
    // From 1000 units above (1024, 1024), looking straight down.
    IZetCamController* camera = device.GetCamera();
    camera->SetPosition(ZetVector(1024.0f, 1000.0f, 1024.0f));
    camera->Turn(0.0f, -1.5707f);
    camera->UpdateView(0.0f);
    GetTerrainEditorInstance().CreatePanel();
    return g_device;
}

void RunFrames(benchmark::State& state, bool editor)
{
    CZet* device = StartEditor();
    if (device == nullptr)
    {
        state.SkipWithError("no headless device with the default terrain");
        return;
    }
    IZetTerrainManager* terrain = device->GetTerrainManager();
    ZetVector origin(0.0f, 0.0f, 0.0f);
    WarmFrames warm;
    double time = 0.0;
    int triangles = 0;
    for (auto _ : state)
    {
        time += 0.016;
        if (editor)
            CZetTerrainEditor::OnFrameRender(time, 0.016f);
        else
        {
            device->BeginRendering(true, true, false);
            device->QueueText(0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f, "TriangleCount:%d", triangles);
            triangles = terrain->Render(&origin, 0, 0, false, 0);
            terrain->RenderWater(0, 0.016f);
            device->Render2D();
            device->EndRendering();
        }
        device->GetDevice()->Present(nullptr, nullptr, nullptr, nullptr);
        warm.FrameDone();
    }
    warm.Report(state);
    state.counters["triangles/frame"] =
        editor ? GetTerrainEditorInstance().GetLastTriangleCount() : static_cast<double>(triangles);
}

void BM_TerrainFrame(benchmark::State& state)
{
    RunFrames(state, false);
}
void BM_EditorFrame(benchmark::State& state)
{
    RunFrames(state, true);
}

} // namespace

BENCHMARK(BM_TerrainFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The device goes while the framework it was made with is still there.
    if (g_device != nullptr)
        g_device->Shutdown();
    return 0;
}

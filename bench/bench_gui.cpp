// The demo's panel drawn by the dialog kit, headless at 1024 x 768: the two
// radio buttons, the slider and the check box of the game, at their places.
// "Panel" draws a cleared frame with the panel, "Empty" the same frame
// without it; their difference is what the panel adds to the demo's frame
// (compare with bench_demo's ms/frame). Heap allocations per warm frame
// should be 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "dxut/dxut.h"
#include "dxut/dxutgui.h"
#include "platformdrawcounters.h"


namespace
{
bool StartDevice()
{
    static bool started = false;
    if (started)
        return true;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (FAILED(DXUTInitWithArgs({"-headless", "-noerrormsgboxes"})) || FAILED(DXUTCreateWindow(L"gui bench")) ||
        FAILED(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 1024, 768)))
        return false;
    started = true;
    return true;
}

void RunFrames(benchmark::State& state, bool withPanel)
{
    if (!StartDevice())
    {
        state.SkipWithError("no headless device");
        return;
    }
    CDXUTDialog panel;
    const std::wstring skin = L"Z:" + std::filesystem::path(ZET_BENCH_SKIN).wstring();
    panel.Init(nullptr, skin.c_str());
    panel.SetSize(1024, 768);
    panel.AddRadioButton(10010, 10000, L" brute force", 10, 10, 200, 20, false);
    panel.AddRadioButton(10020, 10000, L" recursive dimensional clustering", 10, 30, 200, 20, true);
    panel.AddSlider(10030, 400, 10, 200, 20, 10, 500, 1);
    panel.AddCheckBox(10040, L"B\u00E4lle sichtbar", 700, 10, 300, 20, true);
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    WarmFrames warm;
    for (auto _ : state)
    {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFD9D9D9u, 1.0f, 0);
        if (withPanel)
            panel.OnRender(0.016f);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        warm.FrameDone();
    }
    warm.Report(state);
}

void BM_PanelFrame(benchmark::State& state)
{
    RunFrames(state, true);
}
void BM_EmptyFrame(benchmark::State& state)
{
    RunFrames(state, false);
}
} // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PanelFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_MAIN();

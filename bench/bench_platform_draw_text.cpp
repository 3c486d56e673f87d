// Text through the d3dx stand-in: eleven lines like the demo's statistics
// drawn by one ID3DXFont into one sprite batch per frame, headless, with the
// same counters as the other ways ("allocs/frame", "cpu_us/frame"). Two
// kinds of frame: "Text/unchanged", the same lines every frame (the font
// reuses their kept layouts; a warm frame allocates nothing), and
// "Text/changing", numbers that change every frame (laid out anew).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "benchdevice.h"
#include "d3d9/d3d9.h"
#include "d3dx/d3dx9.h"
#include "platformdrawcounters.h"

namespace
{
using zet_bench::BenchDevice;

constexpr int kLines = 11;

void TextDraw(benchmark::State& state)
{
    const bool changing = state.range(0) != 0;
    const BenchDevice bench;
    if (bench.Error() != nullptr)
        return state.SkipWithError(bench.Error());
    IDirect3DDevice9* device = bench.Device();
    ID3DXFont* font = nullptr;
    ID3DXSprite* sprite = nullptr;
    if (FAILED(D3DXCreateFontA(device, 15, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial", &font)) ||
        FAILED(D3DXCreateSprite(device, &sprite)))
        return state.SkipWithError("no font");

    char lines[kLines][128];
    WarmFrames warm;
    long frame = 0;
    for (auto _ : state)
    {
        const long value = changing ? frame : 0;
        for (int i = 0; i < kLines; ++i)
            std::snprintf(lines[i], sizeof(lines[i]), "Durchschnittskollisionen:%ld pro Frame, Zeile %d",
                          value * 7 + i, i);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
        for (int i = 0; i < kLines; ++i)
        {
            RECT rect{10, 60 + 20 * i, 0, 0};
            font->DrawTextA(sprite, lines[i], -1, &rect, DT_NOCLIP, 0xFFFFFFFF);
        }
        sprite->End();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        bench.Finish();
        warm.FrameDone();
        ++frame;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    warm.Report(state);

    sprite->Release();
    font->Release();
}
} // namespace

BENCHMARK(TextDraw)
    ->Name("Text")
    ->ArgName("changing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(1.0);

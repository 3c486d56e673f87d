// The platform drawing benchmark: 500 textured 12 x 12 quads per frame at
// 1024 x 768, alpha blended, headless. RawGL is the floor (rawglquads.h: one
// dynamic buffer written in place, one draw call, straight OpenGL);
// DrawPrimitive is the same picture through the d3d9 stand-in from a dynamic vertex buffer (XYZRHW | DIFFUSE | TEX1).
// The ID3DXSprite way lives in bench_platform_draw_sprite.cpp (benchmark
// "Sprite") and joins this executable when present.
//
// Frames end with glFinish so the time covers the GPU work (the offscreen
// window swaps nothing). A counting operator new gives the heap allocations
// per frame once warm ("allocs/frame", which should be 0); "cpu_us/frame" is
// the processor time of all threads per warm frame (platformdrawcounters.h).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "benchdevice.h"
#include "d3d9/d3d9.h"
#include "platformdrawcounters.h"
#include "rawglquads.h"

namespace
{
using namespace zet_bench;

void RawGL(benchmark::State& state)
{
    RawGlQuads quads;
    if (quads.Error() != nullptr)
        return state.SkipWithError(quads.Error());
    WarmFrames warm;
    for (auto _ : state)
    {
        quads.Frame();
        warm.FrameDone();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    warm.Report(state);
}

void DrawPrimitive(benchmark::State& state)
{
    const BenchDevice bench;
    if (bench.Error() != nullptr)
        return state.SkipWithError(bench.Error());
    IDirect3DDevice9* device = bench.Device();

    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(kDrawQuadSize, kDrawQuadSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < kDrawQuadSize; ++y)
        for (int x = 0; x < kDrawQuadSize; ++x)
            reinterpret_cast<DWORD*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch)[x] =
                Texel(x, y);
    texture->UnlockRect(0);
    IDirect3DVertexBuffer9* buffer = nullptr;
    constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    device->CreateVertexBuffer(sizeof(DrawVertex) * kDrawQuads * 6, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvf,
                               D3DPOOL_DEFAULT, &buffer, nullptr);
    // The same pipeline as the raw GL floor: no culling (as ID3DXSprite
    // draws), texture times vertex colour in alpha as in colour, blending
    // source over destination.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);

    WarmFrames warm;
    for (auto _ : state)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        void* data = nullptr;
        buffer->Lock(0, 0, &data, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK);
        WriteQuads(static_cast<DrawVertex*>(data));
        buffer->Unlock();
        device->SetFVF(kFvf);
        device->SetStreamSource(0, buffer, 0, sizeof(DrawVertex));
        device->SetTexture(0, texture);
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kDrawQuads * 2);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        bench.Finish();
        warm.FrameDone();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    warm.Report(state);

    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
    texture->Release();
}

} // namespace

BENCHMARK(RawGL)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(DrawPrimitive)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
// The third way, ID3DXSprite ("Sprite"), registers itself from
// bench_platform_draw_sprite.cpp.

BENCHMARK_MAIN();

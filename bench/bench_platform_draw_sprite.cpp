// The ID3DXSprite way of the platform drawing benchmark: 500 textured
// 12 x 12 quads per frame at 1024 x 768, alpha blended, drawn headless.
// Frames end with Present and glFinish so the time covers the GPU work (the
// offscreen window swaps nothing); heap allocations and processor time per
// warm frame are counted as there. The quads, texels and frame are those of
// the RawGL and DrawPrimitive ways in bench_platform_draw.cpp; the sprite
// draws each quad with its own Draw call, as the engine's sprite batches do.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "benchdevice.h"
#include "d3d9/d3d9.h"
#include "d3dx/d3dx9.h"
#include "platformdrawcounters.h"
#include "rawglquads.h"

namespace
{
using namespace zet_bench;

void SpriteDraw(benchmark::State& state)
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
    ID3DXSprite* sprite = nullptr;
    D3DXCreateSprite(device, &sprite);

    std::vector<D3DXVECTOR3> positions;
    for (int i = 0; i < kDrawQuads; ++i)
    {
        float x = 0.0f, y = 0.0f;
        QuadPosition(i, x, y);
        positions.emplace_back(x, y, 0.0f);
    }
    WarmFrames warm;
    for (auto _ : state)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        for (const D3DXVECTOR3& position : positions)
            sprite->Draw(texture, nullptr, nullptr, &position, 0xFFFFFFFF);
        sprite->End();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        bench.Finish();
        warm.FrameDone();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    warm.Report(state);

    sprite->Release();
    texture->Release();
}
} // namespace

BENCHMARK(SpriteDraw)->Name("Sprite")->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

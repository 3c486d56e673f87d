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

#include <GL/glcorearb.h>
#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "d3d9/d3d9.h"
#include "platformdrawcounters.h"
#include "rawglquads.h"
#include "support/headlessdevice.h"
#include "win32/handles.h"


namespace
{
using namespace zet_bench;

struct Window
{
    SDL_Window* window = nullptr;
    Window()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            window = SDL_CreateWindow("bench", 0, 0, kDrawWidth, kDrawHeight,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    ~Window()
    {
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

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
    Window w;
    if (w.window == nullptr)
        return state.SkipWithError("no window");
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS parameters =
        zet_test::WindowedParameters(win32::HwndOf(w.window), kDrawWidth, kDrawHeight, false);
    if (d3d == nullptr ||
        FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.hDeviceWindow,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device)))
        return state.SkipWithError("no device");
    auto glFinish = reinterpret_cast<PFNGLFINISHPROC>(SDL_GL_GetProcAddress("glFinish"));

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
        glFinish();
        warm.FrameDone();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    warm.Report(state);

    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
    texture->Release();
    device->Release();
    d3d->Release();
    win32::ForgetWindow(parameters.hDeviceWindow);
}

} // namespace

BENCHMARK(RawGL)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(DrawPrimitive)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
// The third way, ID3DXSprite ("Sprite"), registers itself from
// bench_platform_draw_sprite.cpp.

BENCHMARK_MAIN();

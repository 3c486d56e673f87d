// The unit library's hot paths: 1000 instances of the default unit moved,
// animated and drawn per frame on a headless 1024 x 768 device (compare the
// demo's 500 balls), and loading a 64-frame unit archive. Heap allocations
// per warm frame are counted; they should be 0.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "d3d9/d3d9.h"
#include "misc/draw2d/texturetable.h"
#include "misc/eventlogger.h"
#include "units/kxdev.h"
#include "units/sprite.h"
#include "allocationcounter.h"
#include "platformdrawcounters.h"
#include "units/texturepool.h"
#include "units/unitmanager.h"
#include "win32/handles.h"


namespace
{
constexpr UINT kWidth = 1024, kHeight = 768;
constexpr int kInstances = 1000;

// A headless device with the unit library's services bound to it.
struct SBenchDevice
{
    SBenchDevice()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = kWidth;
        parameters.BackBufferHeight = kHeight;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = win32::HwndOf(window);
        parameters.Windowed = TRUE;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (window != nullptr && d3d != nullptr)
            d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.hDeviceWindow,
                              D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device);
        hwnd = parameters.hDeviceWindow;
        finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        if (device != nullptr)
        {
            GetUnitTexturePool()->SetDevice(device);
            GetUnitSprite()->SetDevice(device);
        }
    }
    ~SBenchDevice()
    {
        GetUnitTexturePool()->ReleaseDevice();
        GetUnitSprite()->Release();
        if (device != nullptr)
            device->Release();
        if (d3d != nullptr)
            d3d->Release();
        win32::ForgetWindow(hwnd);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    HWND hwnd = nullptr;
    void (*finish)() = nullptr;
};

// Units1000's frame rate and processor time per frame (all threads), for
// the peer's ratios.
double g_UnitsFps = 0.0;
double g_UnitsCpuMs = 0.0;

int Quiet(int, int, int, int, void*)
{
    return 0;
}

void UnitsFrame(benchmark::State& state)
{
    SBenchDevice bench;
    if (bench.device == nullptr)
        return state.SkipWithError("no device");
    CEventLogger log; // closed: the library's messages cost nothing here
    CUnitManager manager(SUnitServices{&log, GetUnitTexturePool(), GetUnitSprite()});
    int prototype = -1;
    if (!manager.LoadPrototype(&prototype, ZET_DEFAULT_UNIT, &Quiet))
        return state.SkipWithError("no default unit archive");
    manager.SetPrototypeMobile(&prototype, true);
    std::vector<int> instances(kInstances);
    const char* const walks[] = {"walk_N", "walk_NE", "walk_E", "walk_SE", "walk_S", "walk_SW", "walk_W", "walk_NW"};
    for (int i = 0; i < kInstances; ++i)
    {
        manager.CreateInstance(&instances[static_cast<std::size_t>(i)], &prototype);
        const CVector3D at(static_cast<float>(20 + (i * 37) % (kWidth - 40)),
                           static_cast<float>(30 + (i * 53) % (kHeight - 60)), 0.0f);
        manager.SetInstancePosition(&instances[static_cast<std::size_t>(i)], &at);
        manager.SetInstanceEvent(&instances[static_cast<std::size_t>(i)], 0, walks[i % 8]);
        manager.SetInstanceEvent(&instances[static_cast<std::size_t>(i)], 1, "shadow");
        // Far targets: they keep walking for the whole run.
        const CVector3D target(at.x + 1.0e6f, at.y, 0.0f);
        manager.MoveInstanceTo(&instances[static_cast<std::size_t>(i)], &target);
    }
    CSprite& sprite = *GetUnitSprite();
    const float elapsed = 1.0f / 60.0f;
    long frames = 0;
    WarmFrames warm;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        manager.MoveInstances(elapsed, 1);
        bench.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF507040, 1.0f, 0);
        bench.device->BeginScene();
        // Two layers each: 2000 sprites, drawn in two flushes of the
        // 1000-sprite batch.
        for (int half = 0; half < 2; ++half)
        {
            for (int i = half * kInstances / 2; i < (half + 1) * kInstances / 2; ++i)
                manager.SetInstanceDrawRequest(&instances[static_cast<std::size_t>(i)], true);
            manager.RenderAll(elapsed);
            sprite.Flush();
        }
        bench.device->EndScene();
        bench.device->Present(nullptr, nullptr, nullptr, nullptr);
        bench.finish();
        ++frames;
        warm.FrameDone();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    g_UnitsFps = static_cast<double>(frames) /
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    warm.Report(state);
    g_UnitsCpuMs = state.counters["cpu_us/frame"] / 1000.0;
}

#ifdef PEER2D_PATH
// The peer engine's 1000 units: its program draws the same 2000 sprites from
// one atlas in one batch, in a window of its own (the peer has no headless
// mode), and says how long its frames took. "fps" is the peer's;
// "units_ratio" is Units1000's frame rate over it, "units_cpu_ratio" the
// peer's processor time per frame over Units1000's.
void PeerAtlasBatch(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return state.SkipWithError("the peer needs a display (run under xvfb-run)");
    double frames = 0.0, seconds = 0.0, cpuSeconds = 0.0;
    for (auto _ : state)
    {
        FILE* pipe = popen("'" PEER2D_PATH "' --atlas --frames 40 2>/dev/null", "r");
        if (pipe == nullptr)
            return state.SkipWithError("the peer's program did not start");
        int f = 0;
        double s = 0.0, c = 0.0;
        const int fields = std::fscanf(pipe, "frames=%d seconds=%lf cpu_seconds=%lf", &f, &s, &c);
        if (pclose(pipe) != 0 || fields != 3 || f <= 0)
            return state.SkipWithError("the peer's program failed");
        state.SetIterationTime(s / f);
        frames += f;
        seconds += s;
        cpuSeconds += c;
    }
    state.counters["fps"] = frames / seconds;
    state.counters["cpu_ms/frame"] = cpuSeconds * 1000.0 / frames;
    if (g_UnitsFps > 0.0)
        state.counters["units_ratio"] = g_UnitsFps / (frames / seconds);
    // The peer's processor time over ours: on a busy machine steadier than
    // the frame rates.
    if (g_UnitsCpuMs > 0.0)
        state.counters["units_cpu_ratio"] = cpuSeconds * 1000.0 / frames / g_UnitsCpuMs;
}
#endif

// A 64-frame archive of 64 x 64 frames, written once per run.
std::filesystem::path MakeArchive(CUnitManager& manager, IDirect3DDevice9* device)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "zet_bench_64frames.kxu";
    int prototype = -1, layer = -1;
    manager.CreatePrototype(&prototype, &Quiet);
    manager.AddLayer(&prototype, &layer, "body");
    int path = manager.AddAnimationPath(&prototype, &layer, "all");
    std::vector<DWORD> pixels(64 * 64);
    for (int f = 0; f < 64; ++f)
    {
        for (std::size_t p = 0; p < pixels.size(); ++p)
            pixels[p] = 0xFF000000u | static_cast<DWORD>(p * 2654435761u + static_cast<unsigned>(f) * 40503u);
        IDirect3DTexture9* texture = CZetTextureTable::CreateFilledTexture(
            device, D3DFMT_A8R8G8B8, reinterpret_cast<const BYTE*>(pixels.data()), 64, 64, 4);
        const std::string name = "bench frame " + std::to_string(f);
        TextureParams params{name.c_str(), nullptr, 1.0f, texture, true, nullptr, 64.0f, 64.0f, true};
        int frame = -1;
        manager.AddFrame(&prototype, &layer, &path, &frame, &params);
    }
    manager.SavePrototype(&prototype, file.c_str());
    manager.ReleasePrototype(&prototype);
    GetUnitTexturePool()->ReleaseAllTextures();
    return file;
}

void LoadArchive(benchmark::State& state)
{
    SBenchDevice bench;
    if (bench.device == nullptr)
        return state.SkipWithError("no device");
    CEventLogger log;
    CUnitManager manager(SUnitServices{&log, GetUnitTexturePool(), GetUnitSprite()});
    const std::filesystem::path file = MakeArchive(manager, bench.device);
    const std::string name = "Z:" + file.string();
    for (auto _ : state)
    {
        int prototype = -1;
        if (!manager.LoadPrototype(&prototype, name.c_str(), &Quiet))
            return state.SkipWithError("the archive does not load");
        state.PauseTiming();
        manager.ReleasePrototype(&prototype);
        // Released prototypes keep their frames' textures in the pool.
        GetUnitTexturePool()->ReleaseAllTextures();
        state.ResumeTiming();
    }
    std::filesystem::remove(file);
}
// An archive of count one-pixel frames and count events: the cost per item
// must not grow with the count (names are found by hash; a scan per item
// made the 64 000-frame archive take a minute).
void LoadLargeArchive(benchmark::State& state)
{
    SBenchDevice bench;
    if (bench.device == nullptr)
        return state.SkipWithError("no device");
    const int count = static_cast<int>(state.range(0));
    CEventLogger log;
    CUnitManager manager(SUnitServices{&log, GetUnitTexturePool(), GetUnitSprite()});
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zet_bench_" + std::to_string(count) + "items.kxu");
    {
        int prototype = -1, layer = -1;
        manager.CreatePrototype(&prototype, &Quiet);
        manager.AddLayer(&prototype, &layer, "body");
        int path = manager.AddAnimationPath(&prototype, &layer, "all");
        const DWORD pixel = 0xFFFF0000u;
        for (int f = 0; f < count; ++f)
        {
            IDirect3DTexture9* texture = CZetTextureTable::CreateFilledTexture(
                bench.device, D3DFMT_A8R8G8B8, reinterpret_cast<const BYTE*>(&pixel), 1, 1, 4);
            const std::string name = "bench pixel " + std::to_string(f);
            TextureParams params{name.c_str(), nullptr, 1.0f, texture, true, nullptr, 1.0f, 1.0f, true};
            int frame = -1;
            manager.AddFrame(&prototype, &layer, &path, &frame, &params);
        }
        for (int e = 0; e < count; ++e)
            manager.AddEvent(&prototype, ("e" + std::to_string(e)).c_str(), 2, layer, path, 0, 0, 0, 0, 1);
        manager.SavePrototype(&prototype, file.c_str());
        manager.ReleasePrototype(&prototype);
        GetUnitTexturePool()->ReleaseAllTextures();
    }
    const std::string name = "Z:" + file.string();
    for (auto _ : state)
    {
        int prototype = -1;
        if (!manager.LoadPrototype(&prototype, name.c_str(), &Quiet))
            return state.SkipWithError("the archive does not load");
        state.PauseTiming();
        manager.ReleasePrototype(&prototype);
        GetUnitTexturePool()->ReleaseAllTextures();
        state.ResumeTiming();
    }
    // Seconds per frame or event: the same at every count when loading is linear.
    state.counters["s/item"] = benchmark::Counter(2.0 * count, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
    std::filesystem::remove(file);
}
} // namespace

BENCHMARK(UnitsFrame)->Name("Units1000")->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
#ifdef PEER2D_PATH
BENCHMARK(PeerAtlasBatch)->Name("PeerAtlas2000")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3);
#endif
BENCHMARK(LoadArchive)->Name("Load64FrameArchive")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadLargeArchive)
    ->Name("LoadFramesAndEvents")
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_MAIN();

// The live graph's cost, in-process and headless at 1024 x 768 with the
// engine's own sprite manager: "Frame" is the game's collision frame (move,
// timed pass, response, one ball sprite each, the batch flushed) on a
// cleared back buffer; "FrameWithGraph" the same with the graph recording,
// sending its picture and queueing its sprites into the same batch. Both
// report allocations per warm frame (which should be 0) and processor time
// per frame; FrameWithGraph also reports "graph_share", its extra time over
// Frame's. This frame is the game's lightest (no text, no panel), so the
// share is far above the program's; bench_demo's DemoGraph gives the share
// of the whole frame, which is what the graph is held to. The graph's labels
// go to a device that only takes text: they cost their formatting here,
// nothing of the text renderer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dxut/dxut.h"
#include "game/balls/ballfield.h"
#include "game/balls/gamelayout.h"
#include "game/measures/framegraph.h"
#include "game/measures/passclock.h"
#include "game/recordinggfxdevice.h"
#include "gfx/services/spritemanager.h"
#include "gfx/services/texturemanager.h"
#include "platformdrawcounters.h"

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

double g_FrameCpuMicroseconds[2] = {0.0, 0.0};

struct SEngine
{
    bool ready = false;
    int ballTexture = -1;
    int graphTexture = -1;
    int graphPicture = -1; // the graph's history, as the game keeps it
    D3DXMATRIX projection{};
    D3DXMATRIX view{};
};

SEngine& Engine()
{
    static SEngine engine;
    if (engine.ready)
        return engine;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (FAILED(DXUTInitWithArgs({"-headless", "-noerrormsgboxes"})) || FAILED(DXUTCreateWindow(L"graph bench")) ||
        FAILED(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, kWidth, kHeight)))
        return engine;
    CZetTexturePool* textures = GetTexturePoolInstance();
    CZetSpriteManager* sprites = GetSpriteManagerInstance();
    textures->SetDevice(DXUTGetD3DDevice());
    sprites->SetTexturePool(textures);
    if (sprites->Init(DXUTGetD3DDevice(), &engine.projection, &engine.view) != 0 || sprites->OnResetDevice() != 0)
        return engine;
    // Id 0 is never drawn; the game's first texture (the arrow) takes it, so
    // a filler does here, or the balls would not be drawn at all.
    const DWORD filler = 0xFFFFFFFFu;
    textures->CreateTextureFromPixels(&filler, 1, 1);
    const std::string ball = "Z:" + std::filesystem::path(ZET_BENCH_BALL).string();
    engine.ballTexture = textures->LoadTexture(ball.c_str(), nullptr, 1.0f, nullptr, 1, nullptr, 0.0f, 0.0f, 1);
    const DWORD white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    engine.graphTexture = textures->CreateTextureFromPixels(white, 2, 2);
    const std::vector<DWORD> clear(static_cast<std::size_t>(CFrameGraph::kFrames) * CFrameGraph::kHeight, 0u);
    engine.graphPicture = textures->CreateTextureFromPixels(clear.data(), CFrameGraph::kFrames, CFrameGraph::kHeight);
    engine.ready = engine.ballTexture > 0 && engine.graphTexture > 0 && engine.graphPicture > 0;
    return engine;
}

void RunFrames(benchmark::State& state, bool withGraph)
{
    const SEngine& engine = Engine();
    if (!engine.ready)
        return state.SkipWithError("no headless device or no ball picture");
    const int balls = static_cast<int>(state.range(0));
    CBallField field;
    CreateGameLayout(field, balls);
    CFrameGraph graph;
    graph.SetVisible(withGraph);
    graph.SetPicture(GetTexturePoolInstance(), engine.graphPicture);
    CRecordingGFXDevice textOnly;
    CZetSpriteManager& sprites = *GetSpriteManagerInstance();
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    const double microsecondsPerTick = PassClockMicrosecondsPerTick();

    WarmFrames warm;
    for (auto _ : state)
    {
        graph.SendPicture();
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFD9D9D9u, 1.0f, 0);
        sprites.Flush();
        int collisions = 0;
        field.MoveBalls(1.0f / 60.0f, collisions);
        struct SContext
        {
            CZetSpriteManager* sprites;
            int texture;
        } context{&sprites, engine.ballTexture};
        field.CollisionFrame(
            collisions,
            [](const CBall_Object& ball, void* data)
            {
                const auto* ctx = static_cast<const SContext*>(data);
                ctx->sprites->AddSpriteTextureSize(ctx->texture, ZetVector(ball.m_fX, ball.m_fY, 0.0f), nullptr, 0);
            },
            &context);
        if (withGraph)
        {
            graph.AddFrame(static_cast<double>(field.GetLastPassTicks()) * microsecondsPerTick,
                           field.GetLastPairTests());
            graph.Draw(sprites, textOnly, engine.graphTexture, 0, kWidth, kHeight, DefaultBroadPhaseMethod());
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        warm.FrameDone();
    }
    warm.Report(state);
    const double cpu = state.counters["cpu_us/frame"];
    g_FrameCpuMicroseconds[withGraph ? 1 : 0] = cpu;
    if (withGraph && g_FrameCpuMicroseconds[0] > 0.0)
        state.counters["graph_share"] = (cpu - g_FrameCpuMicroseconds[0]) / g_FrameCpuMicroseconds[0];
}

void BM_Frame(benchmark::State& state)
{
    RunFrames(state, false);
}
void BM_FrameWithGraph(benchmark::State& state)
{
    RunFrames(state, true);
}
} // namespace

// Each count runs without and then with the graph, so the share compares
// neighbours.
BENCHMARK(BM_Frame)->Arg(100)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_FrameWithGraph)->Arg(100)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Frame)->Arg(500)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_FrameWithGraph)->Arg(500)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();

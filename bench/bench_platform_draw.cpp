// The platform drawing benchmark: 500 textured 12 x 12 quads per frame at
// 1024 x 768, alpha blended, headless. RawGL is the floor (one dynamic buffer
// written in place, one draw call, straight OpenGL); DrawPrimitive is the same picture through
// the d3d9 stand-in from a dynamic vertex buffer (XYZRHW | DIFFUSE | TEX1).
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
#include "win32/handles.h"

namespace
{
std::atomic<long> g_Allocations{0};
} // namespace

long CountedAllocations()
{
    return g_Allocations.load();
}

// The replacements below pair malloc with free themselves; GCC sees only the
// free inlined into callers of delete and would flag it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    ++g_Allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kQuads = 500;
constexpr int kQuadSize = 12;

struct Vertex
{
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

// The same quads and texture for every way of drawing them.
void QuadPosition(int i, float& x, float& y)
{
    x = static_cast<float>((i * 37) % (kWidth - kQuadSize));
    y = static_cast<float>((i * 53) % (kHeight - kQuadSize));
}

DWORD Texel(int x, int y)
{
    return 0x80FF8000u | static_cast<DWORD>(x * 20) | static_cast<DWORD>(y * 10) << 8;
}

void WriteQuads(Vertex* out)
{
    for (int i = 0; i < kQuads; ++i)
    {
        float x, y;
        QuadPosition(i, x, y);
        const float x0 = x - 0.5f, y0 = y - 0.5f, x1 = x0 + kQuadSize, y1 = y0 + kQuadSize;
        const DWORD c = 0xFFFFFFFF;
        Vertex* v = out + i * 6;
        v[0] = {x0, y0, 0, 1, c, 0, 0};
        v[1] = {x1, y0, 0, 1, c, 1, 0};
        v[2] = {x1, y1, 0, 1, c, 1, 1};
        v[3] = v[2];
        v[4] = {x0, y1, 0, 1, c, 0, 1};
        v[5] = v[0];
    }
}

struct Window
{
    SDL_Window* window = nullptr;
    Window()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    ~Window()
    {
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

template <class T> T Load(const char* name)
{
    return reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}

void RawGL(benchmark::State& state)
{
    Window w;
    if (w.window == nullptr)
        return state.SkipWithError("no window");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(w.window);
    if (context == nullptr)
        return state.SkipWithError("no GL context");
    SDL_GL_SetSwapInterval(0);

    auto glCreateShader = Load<PFNGLCREATESHADERPROC>("glCreateShader");
    auto glShaderSource = Load<PFNGLSHADERSOURCEPROC>("glShaderSource");
    auto glCompileShader = Load<PFNGLCOMPILESHADERPROC>("glCompileShader");
    auto glCreateProgram = Load<PFNGLCREATEPROGRAMPROC>("glCreateProgram");
    auto glAttachShader = Load<PFNGLATTACHSHADERPROC>("glAttachShader");
    auto glLinkProgram = Load<PFNGLLINKPROGRAMPROC>("glLinkProgram");
    auto glUseProgram = Load<PFNGLUSEPROGRAMPROC>("glUseProgram");
    auto glGetUniformLocation = Load<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation");
    auto glUniform2f = Load<PFNGLUNIFORM2FPROC>("glUniform2f");
    auto glGenVertexArrays = Load<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays");
    auto glBindVertexArray = Load<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray");
    auto glGenBuffers = Load<PFNGLGENBUFFERSPROC>("glGenBuffers");
    auto glBindBuffer = Load<PFNGLBINDBUFFERPROC>("glBindBuffer");
    auto glBufferData = Load<PFNGLBUFFERDATAPROC>("glBufferData");
    auto glBufferSubData = Load<PFNGLBUFFERSUBDATAPROC>("glBufferSubData");
    auto glVertexAttribPointer = Load<PFNGLVERTEXATTRIBPOINTERPROC>("glVertexAttribPointer");
    auto glEnableVertexAttribArray = Load<PFNGLENABLEVERTEXATTRIBARRAYPROC>("glEnableVertexAttribArray");
    auto glGenTextures = Load<PFNGLGENTEXTURESPROC>("glGenTextures");
    auto glBindTexture = Load<PFNGLBINDTEXTUREPROC>("glBindTexture");
    auto glTexImage2D = Load<PFNGLTEXIMAGE2DPROC>("glTexImage2D");
    auto glTexParameteri = Load<PFNGLTEXPARAMETERIPROC>("glTexParameteri");
    auto glEnable = Load<PFNGLENABLEPROC>("glEnable");
    auto glBlendFunc = Load<PFNGLBLENDFUNCPROC>("glBlendFunc");
    auto glViewport = Load<PFNGLVIEWPORTPROC>("glViewport");
    auto glClearColor = Load<PFNGLCLEARCOLORPROC>("glClearColor");
    auto glClear = Load<PFNGLCLEARPROC>("glClear");
    auto glDrawArrays = Load<PFNGLDRAWARRAYSPROC>("glDrawArrays");
    auto glFinish = Load<PFNGLFINISHPROC>("glFinish");

    const char* vertexSource =
        "#version 330 core\n"
        "layout(location = 0) in vec4 position;\n"
        "layout(location = 1) in vec4 colour;\n"
        "layout(location = 2) in vec2 uv;\n"
        "uniform vec2 scale;\n"
        "out vec4 v_colour;\nout vec2 v_uv;\n"
        "void main() {\n"
        "    gl_Position = vec4((position.x + 0.5) * scale.x - 1.0, 1.0 - (position.y + 0.5) * scale.y,"
        " position.z, 1.0);\n"
        "    v_colour = colour;\n    v_uv = uv;\n}\n";
    const char* fragmentSource =
        "#version 330 core\n"
        "in vec4 v_colour;\nin vec2 v_uv;\nuniform sampler2D tex;\nout vec4 colour;\n"
        "void main() { colour = texture(tex, v_uv) * v_colour; }\n";
    const GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(vs, 1, &vertexSource, nullptr);
    glShaderSource(fs, 1, &fragmentSource, nullptr);
    glCompileShader(vs);
    glCompileShader(fs);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "scale"), 2.0f / kWidth, 2.0f / kHeight);

    GLuint vao = 0, vbo = 0, texture = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizeiptr bytes = sizeof(Vertex) * kQuads * 6;
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(20));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    std::vector<DWORD> texels(kQuadSize * kQuadSize);
    for (int y = 0; y < kQuadSize; ++y)
        for (int x = 0; x < kQuadSize; ++x)
            texels[y * kQuadSize + x] = Texel(x, y);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kQuadSize, kQuadSize, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    std::vector<Vertex> vertices(kQuads * 6);

    WarmFrames warm;
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        WriteQuads(vertices.data());
        // The previous frame ended with glFinish, so nothing reads the
        // buffer any more: writing in place is the cheapest streaming there
        // is (the d3d9 stand-in's DISCARD does the same once a frame is done).
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
        glDrawArrays(GL_TRIANGLES, 0, kQuads * 6);
        SDL_GL_SwapWindow(w.window);
        glFinish();
        warm.FrameDone();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    warm.Report(state);
    SDL_GL_DeleteContext(context);
}

void DrawPrimitive(benchmark::State& state)
{
    Window w;
    if (w.window == nullptr)
        return state.SkipWithError("no window");
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = kWidth;
    parameters.BackBufferHeight = kHeight;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = win32::HwndOf(w.window);
    parameters.Windowed = TRUE;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (d3d == nullptr ||
        FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.hDeviceWindow,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device)))
        return state.SkipWithError("no device");
    auto glFinish = Load<PFNGLFINISHPROC>("glFinish");

    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(kQuadSize, kQuadSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < kQuadSize; ++y)
        for (int x = 0; x < kQuadSize; ++x)
            reinterpret_cast<DWORD*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch)[x] =
                Texel(x, y);
    texture->UnlockRect(0);
    IDirect3DVertexBuffer9* buffer = nullptr;
    constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    device->CreateVertexBuffer(sizeof(Vertex) * kQuads * 6, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvf,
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
        WriteQuads(static_cast<Vertex*>(data));
        buffer->Unlock();
        device->SetFVF(kFvf);
        device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
        device->SetTexture(0, texture);
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kQuads * 2);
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

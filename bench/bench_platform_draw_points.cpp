// 50 000 textured point sprites per frame at 1024 x 768, additive, headless,
// three ways that join the platform drawing benchmark:
//   RawGLPoints       the floor: one buffer written in place, one GL_POINTS draw,
//                     straight OpenGL;
//   ParticleRender    the same particles drawn by the graphics library's
//                     particle systems through the d3d9 stand-in (chunks of 512
//                     points from a ring of dynamic vertex buffer);
//   ParticleFrame     update and draw, as an application's frame does;
// and ParticleUpdate, the update alone without a device ("update/particle",
// processor time of the updating thread per particle).
//
// All ways draw the particles one emitter holds after a second of fountain
// (gravity, air drag, a bouncing ground plane); the floor copies their
// positions and colours. Frames end with glFinish; "allocs/frame" (which
// should be 0) and "cpu_us/frame" as in platformdrawcounters.h.
#include <benchmark/benchmark.h>

#include <GL/glcorearb.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "d3d9/d3d9.h"
#include "d3dx/d3dx9.h"
#include "gfx/particles/particlesystemmanager.h"
#include "platformdrawcounters.h"
#include "win32/handles.h"

namespace
{
// The frame size is shared by the offscreen window, the d3d9 back buffer, the GL viewport and the
// projection's aspect ratio, 1024 / 768 = 1.333.
constexpr int kWidth = 1024, kHeight = 768;
// Used both as the emitter's capacity and as its release count, so a single release fills it.
constexpr int kParticles = 50000;
// One simulated step; MakeFountain runs 60 of them for its second of fountain, and each updating
// frame advances by one.
constexpr float kStep = 1.0f / 60.0f;
// The emitter's point size; the raw GL vertex shader writes the same 4.0 as a literal into
// gl_PointSize.
constexpr float kPointSize = 4.0f;
constexpr int kSpriteSize = 8;

// A soft white dot, brightest in the middle, as the sprite of every way.
DWORD SpriteTexel(int x, int y)
{
    // dx and dy are doubled offsets from the centre, odd values from -7 to 7 for a size of 8, so
    // the four middle texels are equally bright. The squared distance is scaled by 255 / 128:
    // texel (3, 3) gets 255 - 2 * 255 / 128 = 252 and corner (0, 0) gets 255 - 98 * 255 / 128 =
    // 60.
    const int dx = 2 * x + 1 - kSpriteSize, dy = 2 * y + 1 - kSpriteSize;
    const int fall = 255 - (dx * dx + dy * dy) * 255 / (2 * kSpriteSize * kSpriteSize);
    const DWORD c = static_cast<DWORD>(fall < 0 ? 0 : fall);
    // Packed as 0xAARRGGBB with full alpha and one value in red, green and blue, so brightness
    // falls off while opacity stays full.
    return 0xFF000000u | c << 16 | c << 8 | c;
}

// The sprite as a 24-bit bitmap file, for the emitter's texture loader.
std::filesystem::path WriteSpriteFile()
{
    // A fixed name in the temporary directory, overwritten on every call; if it cannot be opened
    // an empty path is returned.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zet-bench-particle.bmp";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return {};
    // 8 texels of 3 bytes make a 24-byte row, already a multiple of four, so no row padding is
    // written; the pixel data is 192 bytes.
    const int rowBytes = kSpriteSize * 3, pixelBytes = rowBytes * kSpriteSize;
    unsigned char header[54] = {'B', 'M'};
    auto put32 = [&](int at, unsigned value)
    {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    // Fields of the standard bitmap header, little-endian: file size (54 + 192 = 246), offset of
    // the pixels, size of the 40-byte info header, width and height; header[26] is the plane count
    // and header[28] the bits per pixel.
    put32(2, 54 + pixelBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, kSpriteSize);
    put32(22, kSpriteSize);
    header[26] = 1;
    header[28] = 24;
    put32(34, pixelBytes);
    std::fwrite(header, 1, sizeof header, file);
    for (int y = kSpriteSize - 1; y >= 0; --y) // bottom row first
        for (int x = 0; x < kSpriteSize; ++x)
        {
            const DWORD t = SpriteTexel(x, y);
            // SpriteTexel gives 0xAARRGGBB while the file stores blue, green, red, so the low byte
            // goes first and alpha is dropped.
            const unsigned char bgr[3] = {static_cast<unsigned char>(t), static_cast<unsigned char>(t >> 8),
                                          static_cast<unsigned char>(t >> 16)};
            std::fwrite(bgr, 1, 3, file);
        }
    std::fclose(file);
    return path;
}

// One emitter holding 50 000 living particles: all released at once from
// ten metres ahead of the eye, then a second of fountain.
std::unique_ptr<CParticleSystemManager> MakeFountain(IDirect3DDevice9* device, int* emitter)
{
    // With a null device InitEmitter is skipped, which is how the raw GL floor and the update-only
    // benchmark build the fountain without any d3d9 device.
    auto manager = std::make_unique<CParticleSystemManager>();
    manager->SetDevice(device);
    const int e = manager->CreateEmitter();
    manager->SetMaxParticles(e, kParticles);
    manager->SetReleaseCount(e, kParticles);
    manager->SetReleaseInterval(e, 0.0f);
    manager->SetLifetime(e, 1.0e6f);
    manager->SetPointSize(e, kPointSize);
    manager->SetColor(e, 0.2f, 0.15f, 0.1f, 1.0f);
    manager->SetEmitPosition(e, ZetVector(0.0f, 0.0f, 10.0f));
    manager->SetEmitVelocity(e, ZetVector(0.0f, 4.0f, 0.0f));
    manager->SetVelocitySpread(e, 3.0f);
    manager->SetGravity(e, ZetVector(0.0f, -9.81f, 0.0f));
    manager->SetWind(e, ZetVector(0.5f, 0.0f, 0.0f));
    manager->AddCollisionPlane(e, ZetVector(0.0f, 1.0f, 0.0f), ZetVector(0.0f, -3.0f, 0.0f), 0.9f,
                               ZET_COLLISION_BOUNCE);
    // The path returned by WriteSpriteFile is a temporary destroyed at the end of this statement,
    // so the pointer handed over is valid only during this call.
    manager->SetTextureFile(e, WriteSpriteFile().c_str());
    if (device != nullptr)
        manager->InitEmitter(e);
    // 60 steps of kStep advance the particles by one second before timing starts, so every
    // benchmark begins from a fountain already spread out.
    for (int i = 0; i < 60; ++i)
        manager->UpdateEmitter(e, kStep);
    *emitter = e;
    return manager;
}

// The camera: the eye at the origin looking along +z, 45 degrees high.
D3DXMATRIX Projection()
{
    D3DXMATRIX projection;
    // A 45-degree vertical field of view at aspect 1.333, with near and far planes at 0.5 and 100
    // enclosing the emitter ten units ahead.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, static_cast<float>(kWidth) / kHeight, 0.5f,
                               100.0f);
    return projection;
}

struct OffscreenWindow
{
    // Stays null when SDL video start-up or window creation fails; every benchmark checks it
    // before going on.
    SDL_Window* window = nullptr;
    OffscreenWindow()
    {
        // The last argument 0 keeps an SDL_VIDEODRIVER already set in the environment, so the
        // offscreen driver is used only when none was chosen.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // SDL_InitSubSystem returns 0 on success; the window is hidden and made with the OpenGL
        // flag so a GL context can be created on it.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    ~OffscreenWindow()
    {
        if (window != nullptr)
            SDL_DestroyWindow(window);
        // Called whether or not the window was made, pairing the init call the constructor always
        // makes.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

template <class T> T GlFunction(const char* name)
{
    // Converts SDL's untyped function pointer to the GL prototype type T; SDL returns null for
    // names it cannot find.
    return reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}

void ReportFrames(benchmark::State& state, const WarmFrames& warm)
{
    // kIsRate divides the iteration count by the measured time, giving frames per second; the
    // drawing ways register UseRealTime, so that time is wall-clock.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    warm.Report(state);
}

void RawGLPoints(benchmark::State& state)
{
    // The fountain runs without a device; its particles are copied once, and the same snapshot is
    // uploaded every frame, so this floor times upload and drawing only.
    int emitter = -1;
    const std::unique_ptr<CParticleSystemManager> fountain = MakeFountain(nullptr, &emitter);
    std::vector<CParticleEmitter::Vertex> vertices;
    // Active particles form a list linked through next and ending at null; every vertex gets the
    // same packed emitter colour.
    for (const CParticleEmitter::Particle* p = fountain->GetEmitter(emitter)->GetFirstActive(); p != nullptr;
         p = p->next)
        vertices.push_back({p->position.x, p->position.y, p->position.z,
                            CParticleEmitter::PackColour(fountain->GetColor(emitter), 0.0f, false)});

    OffscreenWindow w;
    if (w.window == nullptr)
        return state.SkipWithError("no window");
    // A 3.3 core context matches the #version 330 core shaders below; these attributes take effect
    // only if set before the context is created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(w.window);
    if (context == nullptr)
        return state.SkipWithError("no GL context");
    // Swap interval 0 stops waiting for vertical sync, so frames are not capped at the display
    // rate.
    SDL_GL_SetSwapInterval(0);
    auto glCreateShader = GlFunction<PFNGLCREATESHADERPROC>("glCreateShader");
    auto glShaderSource = GlFunction<PFNGLSHADERSOURCEPROC>("glShaderSource");
    auto glCompileShader = GlFunction<PFNGLCOMPILESHADERPROC>("glCompileShader");
    auto glCreateProgram = GlFunction<PFNGLCREATEPROGRAMPROC>("glCreateProgram");
    auto glAttachShader = GlFunction<PFNGLATTACHSHADERPROC>("glAttachShader");
    auto glLinkProgram = GlFunction<PFNGLLINKPROGRAMPROC>("glLinkProgram");
    auto glUseProgram = GlFunction<PFNGLUSEPROGRAMPROC>("glUseProgram");
    auto glGetUniformLocation = GlFunction<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation");
    auto glUniformMatrix4fv = GlFunction<PFNGLUNIFORMMATRIX4FVPROC>("glUniformMatrix4fv");
    auto glGenVertexArrays = GlFunction<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays");
    auto glBindVertexArray = GlFunction<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray");
    auto glGenBuffers = GlFunction<PFNGLGENBUFFERSPROC>("glGenBuffers");
    auto glBindBuffer = GlFunction<PFNGLBINDBUFFERPROC>("glBindBuffer");
    auto glBufferData = GlFunction<PFNGLBUFFERDATAPROC>("glBufferData");
    auto glBufferSubData = GlFunction<PFNGLBUFFERSUBDATAPROC>("glBufferSubData");
    auto glVertexAttribPointer = GlFunction<PFNGLVERTEXATTRIBPOINTERPROC>("glVertexAttribPointer");
    auto glEnableVertexAttribArray =
        GlFunction<PFNGLENABLEVERTEXATTRIBARRAYPROC>("glEnableVertexAttribArray");
    auto glGenTextures = GlFunction<PFNGLGENTEXTURESPROC>("glGenTextures");
    auto glBindTexture = GlFunction<PFNGLBINDTEXTUREPROC>("glBindTexture");
    auto glTexImage2D = GlFunction<PFNGLTEXIMAGE2DPROC>("glTexImage2D");
    auto glTexParameteri = GlFunction<PFNGLTEXPARAMETERIPROC>("glTexParameteri");
    auto glEnable = GlFunction<PFNGLENABLEPROC>("glEnable");
    auto glBlendFunc = GlFunction<PFNGLBLENDFUNCPROC>("glBlendFunc");
    auto glViewport = GlFunction<PFNGLVIEWPORTPROC>("glViewport");
    auto glClearColor = GlFunction<PFNGLCLEARCOLORPROC>("glClearColor");
    auto glClear = GlFunction<PFNGLCLEARPROC>("glClear");
    auto glDrawArrays = GlFunction<PFNGLDRAWARRAYSPROC>("glDrawArrays");
    auto glFinish = GlFunction<PFNGLFINISHPROC>("glFinish");

    const char* vertexSource = "#version 330 core\n"
                               "layout(location = 0) in vec3 position;\n"
                               "layout(location = 1) in vec4 colour;\n"
                               "uniform mat4 projection;\n"
                               "out vec4 v_colour;\n"
                               "void main() {\n"
                               "    gl_Position = projection * vec4(position, 1.0);\n"
                               "    gl_PointSize = 4.0;\n"
                               "    v_colour = colour;\n}\n";
    const char* fragmentSource = "#version 330 core\n"
                                 "in vec4 v_colour;\nuniform sampler2D tex;\nout vec4 colour;\n"
                                 "void main() { colour = texture(tex, gl_PointCoord) * v_colour; }\n";
    const GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(vs, 1, &vertexSource, nullptr);
    glShaderSource(fs, 1, &fragmentSource, nullptr);
    glCompileShader(vs);
    glCompileShader(fs);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The sampler uniform tex keeps its default of texture unit 0, where the sprite texture is
    // bound below.
    glUseProgram(program);
    // A row-major Direct3D matrix read column-major is its transpose: GL's
    // M * v is Direct3D's v * M.
    const D3DXMATRIX projection = Projection();
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE, &projection.m[0][0]);

    GLuint vao = 0, vbo = 0, texture = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(sizeof(CParticleEmitter::Vertex) * vertices.size());
    // Storage is allocated once without data; each frame's glBufferSubData then overwrites all of
    // it in place.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(CParticleEmitter::Vertex), nullptr);
    // With size GL_BGRA and normalised unsigned bytes, GL reads the colour bytes in Direct3D's
    // blue, green, red, alpha order, starting 12 bytes in, after the three position floats.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(CParticleEmitter::Vertex),
                          reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    std::vector<DWORD> texels(kSpriteSize * kSpriteSize);
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x)
            texels[y * kSpriteSize + x] = SpriteTexel(x, y);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV reads each DWORD as 0xAARRGGBB, the packing
    // SpriteTexel returns, whatever the machine's byte order.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSpriteSize, kSpriteSize, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_BLEND);
    // GL_ONE, GL_ONE adds each point's colour to what is already in the frame, the additive
    // blending named for every way.
    glBlendFunc(GL_ONE, GL_ONE);
    // Without GL_PROGRAM_POINT_SIZE the gl_PointSize written by the vertex shader would be ignored
    // in favour of the fixed point size.
    glEnable(GL_PROGRAM_POINT_SIZE);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);

    WarmFrames warm;
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(vertices.size()));
        // Swapping before glFinish means glFinish waits for the whole frame, so each timed frame
        // includes its GPU work.
        SDL_GL_SwapWindow(w.window);
        glFinish();
        warm.FrameDone();
    }
    ReportFrames(state, warm);
    state.counters["points"] = static_cast<double>(vertices.size());
    SDL_GL_DeleteContext(context);
}

// The particle systems on a d3d9 stand-in device; update set or not.
void ParticleDraw(benchmark::State& state, bool update)
{
    OffscreenWindow w;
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
    // The device is bound to the SDL window's handle from win32::HwndOf; that handle is passed to
    // win32::ForgetWindow once the device is released.
    parameters.hDeviceWindow = win32::HwndOf(w.window);
    parameters.Windowed = TRUE;
    // Immediate presentation keeps Present from waiting for vertical sync, as swap interval 0 does
    // in the raw GL way.
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (d3d == nullptr ||
        FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.hDeviceWindow,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device)))
        return state.SkipWithError("no device");
    auto glFinish = GlFunction<PFNGLFINISHPROC>("glFinish");
    {
        int emitter = -1;
        // The fountain lives in this inner block so the manager and its resources are destroyed
        // before device->Release below.
        std::unique_ptr<CParticleSystemManager> fountain = MakeFountain(device, &emitter);
        const D3DXMATRIX projection = Projection();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // An identity view with Projection gives the camera the raw GL shader uses, which applies
        // the projection alone.
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);

        WarmFrames warm;
        for (auto _ : state)
        {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            device->BeginScene();
            // ParticleRender draws the same frozen particles every frame; ParticleFrame steps them
            // by kStep first, so the two differ by the update's cost within a frame.
            if (update)
                fountain->UpdateAll(kStep);
            fountain->RenderEmitter(emitter, false, true);
            device->EndScene();
            device->Present(nullptr, nullptr, nullptr, nullptr);
            glFinish();
            warm.FrameDone();
        }
        ReportFrames(state, warm);
        state.counters["points"] = fountain->GetActiveCount(emitter);
    }
    device->Release();
    d3d->Release();
    win32::ForgetWindow(parameters.hDeviceWindow);
}

void ParticleRender(benchmark::State& state)
{
    ParticleDraw(state, false);
}

void ParticleFrame(benchmark::State& state)
{
    ParticleDraw(state, true);
}

void ParticleUpdate(benchmark::State& state)
{
    int emitter = -1;
    // No device is made, so only the simulation runs; without UseRealTime the timing is the
    // calling thread's processor time.
    const std::unique_ptr<CParticleSystemManager> fountain = MakeFountain(nullptr, &emitter);
    WarmFrames warm;
    for (auto _ : state)
    {
        fountain->UpdateAll(kStep);
        warm.FrameDone();
    }
    // Per particle, in the processor time of the updating thread.
    state.counters["update/particle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * fountain->GetActiveCount(emitter),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    warm.Report(state);
    state.counters["points"] = fountain->GetActiveCount(emitter);
}

} // namespace

// UseRealTime makes the drawing ways report wall-clock time, which includes the wait in glFinish;
// ParticleUpdate keeps processor time.
BENCHMARK(RawGLPoints)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ParticleRender)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ParticleFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ParticleUpdate)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

/*
 * Draws the drawing benchmarks' reference picture with raw OpenGL 3.3 core through SDL. The
 * constructor starts SDL video on the offscreen driver, makes a hidden window and context,
 * compiles a shader that maps pixels to clip space, and sets up one stream buffer, one texture and
 * alpha blending. Each Frame then rewrites every vertex into that buffer and draws them with one
 * call. QuadPosition, Texel and WriteQuads give any drawing path the same quads and texture. Frame
 * needs a constructor that left Error null, because m_Gl is made only once the context exists.
 */
#include "rawglquads.h"

#include <GL/glcorearb.h>

#include <chrono>
#include <cstdlib>

namespace zet_bench
{

void QuadPosition(int i, float& x, float& y)
{
    // The modulo keeps each quad wholly on screen; for i = 30, x = 1110 % 1012 = 98 and y = 1590 %
    // 756 = 78.
    x = static_cast<float>((i * 37) % (kDrawWidth - kDrawQuadSize));
    y = static_cast<float>((i * 53) % (kDrawHeight - kDrawQuadSize));
}

std::uint32_t Texel(int x, int y)
{
    // With 12 x 12 texels, x * 20 reaches at most 220 and y * 10 at most 110, so each stays within
    // its own byte before being ORed over the constant.
    return 0x80FF8000u | static_cast<std::uint32_t>(x * 20) | static_cast<std::uint32_t>(y * 10) << 8;
}

void WriteQuads(DrawVertex* out)
{
    for (int i = 0; i < kDrawQuads; ++i)
    {
        float x, y;
        QuadPosition(i, x, y);
        // The vertex shader adds the half pixel back, so the left edge lands exactly on pixel
        // column x.
        const float x0 = x - 0.5f, y0 = y - 0.5f, x1 = x0 + kDrawQuadSize, y1 = y0 + kDrawQuadSize;
        const std::uint32_t c = 0xFFFFFFFF;
        // The output must hold kDrawQuads * 6 = 3000 vertices.
        DrawVertex* v = out + i * 6;
        v[0] = {x0, y0, 0, 1, c, 0, 0};
        v[1] = {x1, y0, 0, 1, c, 1, 0};
        v[2] = {x1, y1, 0, 1, c, 1, 1};
        // The second triangle reuses the corners at x1,y1 and x0,y0.
        v[3] = v[2];
        v[4] = {x0, y1, 0, 1, c, 0, 1};
        v[5] = v[0];
    }
}

namespace
{
template <class T> T Load(const char* name)
{
    // The cast address is only usable with a GL context current, which is why Gl and the set-up
    // loads are made after SDL_GL_CreateContext.
    return reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}
} // namespace

// The entry points a frame needs; the set-up ones are loaded where used.
struct RawGlQuads::Gl
{
    PFNGLCLEARPROC Clear = Load<PFNGLCLEARPROC>("glClear");
    PFNGLBUFFERSUBDATAPROC BufferSubData = Load<PFNGLBUFFERSUBDATAPROC>("glBufferSubData");
    PFNGLDRAWARRAYSPROC DrawArrays = Load<PFNGLDRAWARRAYSPROC>("glDrawArrays");
    PFNGLFINISHPROC Finish = Load<PFNGLFINISHPROC>("glFinish");
};

RawGlQuads::RawGlQuads()
{
    // With overwrite 0, a driver already named in the environment takes precedence.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        m_Error = "no video";
        return;
    }
    // Recorded so the destructor quits the subsystem only if it was started; every early return
    // leaves the fields consistent for the destructor.
    m_VideoStarted = true;
    m_Window = SDL_CreateWindow("bench", 0, 0, kDrawWidth, kDrawHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (m_Window == nullptr)
    {
        m_Error = "no window";
        return;
    }
    // These attributes apply to contexts created afterwards, so they must come before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    m_Context = SDL_GL_CreateContext(m_Window);
    if (m_Context == nullptr)
    {
        m_Error = "no GL context";
        return;
    }
    // No wait for vertical sync, so the display's refresh does not cap the frame rate.
    SDL_GL_SetSwapInterval(0);
    m_Gl = std::make_unique<Gl>();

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
    // For a width of 1024, x = 0 gives (0.5) * 2/1024 - 1 ≈ -0.999, and y is flipped so pixel row
    // 0 is at the top.
    glUniform2f(glGetUniformLocation(program, "scale"), 2.0f / kDrawWidth, 2.0f / kDrawHeight);

    GLuint vao = 0, vbo = 0, texture = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // 28 bytes per vertex (seven 4-byte members) * 3000 = 84000 bytes, allocated once with no
    // data.
    m_Bytes = static_cast<long>(sizeof(DrawVertex)) * kDrawQuads * 6;
    glBufferData(GL_ARRAY_BUFFER, m_Bytes, nullptr, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), nullptr);
    // The size GL_BGRA makes GL read the packed colour's bytes as B, G, R, A. Offset 16 follows
    // the four position floats, and uv follows at 20.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex), reinterpret_cast<void*>(16));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(20));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The texture is the size of a quad, so each quad shows it once.
    std::vector<std::uint32_t> texels(kDrawQuadSize * kDrawQuadSize);
    for (int y = 0; y < kDrawQuadSize; ++y)
        for (int x = 0; x < kDrawQuadSize; ++x)
            texels[y * kDrawQuadSize + x] = Texel(x, y);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDrawQuadSize, kDrawQuadSize, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kDrawWidth, kDrawHeight);
    glClearColor(0, 0, 0, 1);
    // Sized once here, so Frame writes into existing storage and allocates nothing.
    m_Vertices.resize(kDrawQuads * 6);
}

RawGlQuads::~RawGlQuads()
{
    // Teardown runs in reverse of creation: the function table, then the context, the window, and
    // last the video subsystem.
    m_Gl.reset();
    if (m_Context != nullptr)
        SDL_GL_DeleteContext(m_Context);
    if (m_Window != nullptr)
        SDL_DestroyWindow(m_Window);
    if (m_VideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RawGlQuads::Frame()
{
    m_Gl->Clear(GL_COLOR_BUFFER_BIT);
    WriteQuads(m_Vertices.data());
    // The previous frame ended with glFinish, so nothing reads the buffer any
    // more: writing in place is the cheapest streaming there is (the d3d9
    // stand-in's DISCARD does the same once a frame is done).
    m_Gl->BufferSubData(GL_ARRAY_BUFFER, 0, m_Bytes, m_Vertices.data());
    // One call draws all 500 quads as 3000 vertices.
    m_Gl->DrawArrays(GL_TRIANGLES, 0, kDrawQuads * 6);
    SDL_GL_SwapWindow(m_Window);
    // Frame returns only when the rasteriser is done, which also frees the buffer for the next
    // in-place write.
    m_Gl->Finish();
}

double RawGlQuadsFps(double seconds)
{
    RawGlQuads quads;
    // A negative result tells callers no GL window could be made.
    if (quads.Error() != nullptr)
        return -1.0;
    // Twenty untimed frames warm up the driver and caches before measuring.
    for (int i = 0; i < 20; ++i)
        quads.Frame();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long frames = 0;
    double elapsed = 0.0;
    // The do-while runs at least one frame, so elapsed is positive; 600 frames in 1.002 s returns
    // about 598.8.
    do
    {
        quads.Frame();
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return static_cast<double>(frames) / elapsed;
}

} // namespace zet_bench

// The raw OpenGL floor of the drawing benchmarks: 500 textured 12 x 12 quads
// per frame at 1024 x 768, alpha blended, from one dynamic buffer written in
// place and drawn with one call, on a hidden offscreen SDL window. Nothing
// cheaper draws the same picture, so the engine's drawing paths are measured
// against it (bench_platform_draw's ways, bench_demo's frame rate).
//
// Ownership: the object owns its window, GL context and GL objects; it lives
// on one thread and keeps SDL's video subsystem started while it exists.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace zet_bench
{

constexpr int kDrawWidth = 1024, kDrawHeight = 768;
constexpr int kDrawQuads = 500;
constexpr int kDrawQuadSize = 12;

// The vertex of every way: XYZRHW | DIFFUSE | TEX1.
struct DrawVertex
{
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};

// The same quads and texture for every way of drawing them.
void QuadPosition(int i, float& x, float& y);
std::uint32_t Texel(int x, int y);
// Six vertices per quad, two triangles, left and top edges half a pixel back.
void WriteQuads(DrawVertex* out);

class RawGlQuads
{
public:
    RawGlQuads();
    ~RawGlQuads();
    RawGlQuads(const RawGlQuads&) = delete;
    RawGlQuads& operator=(const RawGlQuads&) = delete;

    // Null when the window and context are ready, else what failed.
    const char* Error() const { return m_Error; }

    // One frame: clear, write and draw the quads, swap, and wait for the
    // rasteriser (glFinish), so the time covers the drawing itself.
    void Frame();

private:
    struct Gl;

    const char* m_Error = nullptr;
    bool m_VideoStarted = false;
    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
    std::unique_ptr<Gl> m_Gl;
    std::vector<DrawVertex> m_Vertices;
    long m_Bytes = 0;
};

// Frames per second of the floor over about the given wall-clock time, after
// a few warm-up frames; negative when no GL window could be made.
double RawGlQuadsFps(double seconds);

} // namespace zet_bench

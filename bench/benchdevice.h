// The window and device the platform drawing benchmarks draw through: a
// hidden kDrawWidth x kDrawHeight window of SDL's offscreen driver (unless
// another driver is asked for) and a windowed device on it, made with the
// test devices' presentation parameters.
//
// Ownership: the object owns SDL's video subsystem for its life, the window,
// the Direct3D object and the device; it releases them in reverse order and
// forgets the window's handle. Release what was made on the device first.
#pragma once

#include <SDL2/SDL.h>

#include "d3d9/d3d9.h"

namespace zet_bench
{

class BenchDevice
{
public:
    BenchDevice();
    ~BenchDevice();
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    // Null when the device is ready, else what failed.
    const char* Error() const { return m_Error; }
    IDirect3DDevice9* Device() const { return m_Device; }
    // Waits for the rasteriser (glFinish), so a frame's time covers its drawing.
    void Finish() const;

private:
    const char* m_Error = nullptr;
    bool m_VideoStarted = false;
    SDL_Window* m_Window = nullptr;
    IDirect3D9* m_Direct3D = nullptr;
    IDirect3DDevice9* m_Device = nullptr;
    HWND m_Handle = nullptr;
    void (*m_Finish)() = nullptr;
};

} // namespace zet_bench

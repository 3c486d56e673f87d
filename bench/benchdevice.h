// The window and device the platform drawing benchmarks draw through: the
// tests' headless device (a hidden window of SDL's offscreen driver, unless
// another driver is asked for) at kDrawWidth x kDrawHeight, without depth,
// and a way to wait for the rasteriser.
//
// Ownership: the object owns the headless device for its life; release what
// was made on the device first.
#pragma once

#include "support/headlessdevice.h"

namespace zet_bench
{

class BenchDevice
{
public:
    BenchDevice();
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    // Null when the device is ready, else what failed.
    const char* Error() const { return m_Headless.Ok() ? nullptr : m_Headless.Error().c_str(); }
    IDirect3DDevice9* Device() const { return m_Headless.Device(); }
    // Waits for the rasteriser (glFinish), so a frame's time covers its drawing.
    void Finish() const;

private:
    zet_test::HeadlessDevice m_Headless;
    void (*m_Finish)() = nullptr;
};

} // namespace zet_bench

/*
 * Opens the headless device and looks up glFinish only when the device is ready; Finish calls it
 * if found, else does nothing.
 */
#include "benchdevice.h"

#include "rawglquads.h"

namespace zet_bench
{

BenchDevice::BenchDevice() : m_Headless(kDrawWidth, kDrawHeight, false)
{
    if (m_Headless.Ok())
        m_Finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
}

void BenchDevice::Finish() const
{
    if (m_Finish != nullptr)
        m_Finish();
}

} // namespace zet_bench

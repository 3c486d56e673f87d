#include "benchdevice.h"

#include <cstdlib>

#include "rawglquads.h"
#include "support/headlessdevice.h"
#include "win32/handles.h"

namespace zet_bench
{

BenchDevice::BenchDevice()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    m_VideoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!m_VideoStarted)
    {
        m_Error = "no video";
        return;
    }
    m_Window = SDL_CreateWindow("bench", 0, 0, kDrawWidth, kDrawHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    m_Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (m_Window == nullptr || m_Direct3D == nullptr)
    {
        m_Error = "no window";
        return;
    }
    D3DPRESENT_PARAMETERS parameters =
        zet_test::WindowedParameters(win32::HwndOf(m_Window), kDrawWidth, kDrawHeight, false);
    m_Handle = parameters.hDeviceWindow;
    if (FAILED(m_Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.hDeviceWindow,
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_Device)))
    {
        m_Device = nullptr;
        m_Error = "no device";
        return;
    }
    m_Finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
}

BenchDevice::~BenchDevice()
{
    if (m_Device != nullptr)
        m_Device->Release();
    if (m_Direct3D != nullptr)
        m_Direct3D->Release();
    if (m_Handle != nullptr)
        win32::ForgetWindow(m_Handle);
    if (m_Window != nullptr)
        SDL_DestroyWindow(m_Window);
    if (m_VideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BenchDevice::Finish() const
{
    if (m_Finish != nullptr)
        m_Finish();
}

} // namespace zet_bench

/*
 * Implements the one sample host of the process. Load makes the executable's folder current, loads
 * Zet_DX.dll and creates the graphics device through its exported factory; LoadGenerators does the
 * same for Zet_GEN.dll. Run copies the sample's callbacks into g_callbacks and registers wrappers
 * for creation, reset, loss and messages: each does the host's work on the device reached through
 * SampleHost(), then calls the sample's callback when it is set. Move, render, keyboard and mouse
 * callbacks go to the device unwrapped. After the main loop, Release hands back the device and the
 * generators through the libraries' release functions.
 */
#include "samples/common/samplehost.h"

#include <cstring>

#include "win32/files.h"
#include "win32/library.h"
#include "win32/messagebox.h"

namespace
{
SSampleCallbacks g_callbacks;

// Cuts the file name off the executable's path at the last backslash.
void MakeProgramFolderCurrent()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A zero length means the call failed, and MAX_PATH or more means the path was cut short;
    // either way, as with no backslash, the current folder stays as it was.
    if (length == 0 || length >= MAX_PATH)
        return;
    char* lastSeparator = std::strrchr(path, '\\');
    if (lastSeparator == nullptr)
        return;
    *lastSeparator = '\0';
    SetCurrentDirectoryA(path);
}

HRESULT OnCreated(int width, int height)
{
    IZetGFXDevice* device = SampleHost().Device();
    // The managers get the generators device, which is null when LoadGenerators was not called or
    // failed, before the sample's own created callback runs.
    device->CreateManagers(SampleHost().Generators());
    return g_callbacks.created != nullptr ? g_callbacks.created(width, height) : S_OK;
}

HRESULT OnReset(int width, int height)
{
    SampleHost().Device()->OnResetDevice(width, height);
    return g_callbacks.reset != nullptr ? g_callbacks.reset(width, height) : S_OK;
}

void OnLost()
{
    SampleHost().Device()->OnLostDevice();
    if (g_callbacks.lost != nullptr)
        g_callbacks.lost();
}

LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing)
{
    // The device is shut down on WM_DESTROY before the sample sees the message.
    if (message == WM_DESTROY)
        SampleHost().Device()->Shutdown();
    return g_callbacks.message != nullptr ? g_callbacks.message(window, message, wParam, lParam, noFurtherProcessing)
                                          : 0;
}
} // namespace

CSampleHost& SampleHost()
{
    static CSampleHost host;
    return host;
}

CSampleHost::~CSampleHost()
{
    Release();
}

void CSampleHost::Release()
{
    // Clearing m_device below makes a second call (Run, then the destructor) return here; the
    // generators are only released together with a live device.
    if (m_device == nullptr)
        return;
    m_device->ReleaseResources();
    if (m_release != nullptr)
        m_release(&m_device);
    m_device = nullptr;
    if (m_generators != nullptr && m_releaseGenerators != nullptr)
        m_releaseGenerators(&m_generators);
    m_generators = nullptr;
}

bool CSampleHost::LoadGenerators()
{
    HMODULE library = LoadLibraryExA("Zet_GEN.dll", nullptr, 0);
    if (library == nullptr)
        return false;
    using CreateFunction = int (*)(void*, IZetGENDevice**);
    auto create = reinterpret_cast<CreateFunction>(GetProcAddress(library, "CreateGENDevice"));
    m_releaseGenerators = reinterpret_cast<int (*)(IZetGENDevice**)>(GetProcAddress(library, "ReleaseGENDevice"));
    // A missing export or a negative result from the factory leaves m_generators null, so the
    // answer is false.
    if (create == nullptr || m_releaseGenerators == nullptr || create(library, &m_generators) < 0)
        m_generators = nullptr;
    return m_generators != nullptr;
}

bool CSampleHost::Load()
{
    MakeProgramFolderCurrent();
    HMODULE library = LoadLibraryExA("Zet_DX.dll", nullptr, 0);
    if (library == nullptr)
    {
        MessageBoxA(nullptr, "Loading Zet_DX.dll failed.", "Zet-Engine sample", MB_OK | MB_ICONERROR);
        return false;
    }
    auto create = reinterpret_cast<PFN_CreateGFXDevice>(GetProcAddress(library, "CreateGFXDevice"));
    m_release = reinterpret_cast<PFN_ReleaseGFXDevice>(GetProcAddress(library, "ReleaseGFXDevice"));
    // A negative result and a null device both count as failure.
    if (create == nullptr || m_release == nullptr || create(library, &m_device) < 0 || m_device == nullptr)
    {
        MessageBoxA(nullptr, "The graphics device could not be created.", "Zet-Engine sample",
                    MB_OK | MB_ICONERROR);
        m_device = nullptr;
        return false;
    }
    return true;
}

int CSampleHost::Run(const wchar_t* title, const SSampleCallbacks& callbacks)
{
    // The wrappers reach the sample's callbacks only through this copy, so it is set before any
    // callback is registered.
    g_callbacks = callbacks;
    m_device->SetCallbackDeviceCreated(&OnCreated);
    m_device->SetCallbackDeviceReset(&OnReset);
    m_device->SetCallbackDeviceLost(&OnLost);
    m_device->SetCallbackFrameMove(callbacks.move);
    m_device->SetCallbackFrameRender(callbacks.render);
    m_device->SetCallbackMsgProc(&OnMessage);
    if (callbacks.keyboard != nullptr)
        m_device->SetCallbackKeyboard(callbacks.keyboard);
    if (callbacks.mouse != nullptr)
        m_device->SetCallbackMouse(callbacks.mouse, true);
    if (FAILED(m_device->CreateMainWindow(title, GetModuleHandleA(nullptr), nullptr, nullptr, 0, 0)) ||
        m_device->CreateDevice(true, m_width, m_height, 0) != ZET_OK)
    {
        MessageBoxA(nullptr, "The window or the Direct3D device could not be created.", "Zet-Engine sample",
                    MB_OK | MB_ICONERROR);
        return 1;
    }
    m_device->MainLoop(nullptr);
    // Read after the loop ends and before Release drops the device.
    const int exitCode = m_device->GetExitCode();
    // Handed back while the library's own objects still exist: at the very
    // end of the process they would be gone first.
    Release();
    return exitCode;
}

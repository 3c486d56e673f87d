/*
 * Loads the engine's graphics device from a library, runs its window and frame loop, and passes
 * the framework's events on to the callbacks a program gives Run. Load checks the engine's data
 * files first and turns a missing file or a library that will not load into a message box naming
 * the file and its folder. The framework's callbacks carry no context, so Run stores the host in
 * g_running before registering the free functions below, and each of them reads it without a
 * check. When the loop ends, Run releases the device and clears g_running, so a later Run loads
 * the library again.
 */
#include "host/include/zethost.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "win32/files.h"
#include "win32/library.h"
#include "win32/messagebox.h"
#include "win32/paths.h"

namespace
{
constexpr const char* kCaption = "Zet-Engine";
constexpr const char* kGraphicsLibrary = "Zet_DX.dll";
// The engine's data every program needs, relative to the program's folder:
// the device's base shaders and the dialog kit's skin. Without them the
// device cannot be made, and the failure would not say why.
constexpr const char* kEngineData[] = {"Shader\\Base3T.vsh", "Shader\\Base3T.psh", "..\\UI\\Zet-CONTROL.dds"};

// The host Run is running, for the framework's callbacks, which carry no
// context of their own. A plain pointer: nothing here outlives main.
CZetHost* g_running = nullptr;

// The program's folder as the engine names it ("C:\bin").
std::string ProgramFolder()
{
    // A path that fills the buffer may have been cut short, so a length of MAX_PATH or more counts
    // as failure, as does 0; both give an empty string.
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    // Cutting at the last backslash drops the executable's name, so "C:\bin\game.exe" becomes
    // "C:\bin" with no trailing separator, which is why callers add "\\" themselves.
    char* lastSeparator = std::strrchr(path, '\\');
    if (lastSeparator == nullptr)
        return {};
    *lastSeparator = '\0';
    return path;
}

// The Linux path users know a file by.
std::string LinuxPath(const std::string& windowsPath)
{
    // When win32::ToHostPath cannot convert, the Windows path is returned as given; otherwise
    // lexically_normal folds segments such as "bin/../UI" into "UI", so messages show a plain
    // path.
    std::string hostPath;
    return win32::ToHostPath(windowsPath, hostPath)
               ? std::filesystem::path(hostPath).lexically_normal().string()
               : windowsPath;
}

bool Exists(const std::string& windowsPath)
{
    return GetFileAttributesA(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The first of the engine's data files missing from the run tree, as "file
// is missing from folder"; empty when all are there.
std::string MissingEngineData()
{
    // Each entry is joined to the program folder, so "..\UI\Zet-CONTROL.dds" is looked for beside
    // that folder, not inside it.
    const std::string folder = ProgramFolder();
    for (const char* relative : kEngineData)
    {
        const std::string windowsPath = folder + "\\" + relative;
        if (!Exists(windowsPath))
        {
            const std::filesystem::path path = LinuxPath(windowsPath);
            return "The engine's data file " + path.filename().string() + " is missing from " +
                   path.parent_path().string() + ".";
        }
    }
    return {};
}

void Tell(const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONERROR);
}

// Why a library the engine loads by name could not be loaded, naming the file
// and the folder it was looked for in.
std::string LibraryFailure(const char* windowsName)
{
    const std::string file = win32::HostLibraryName(windowsName);
    const std::string folder = LinuxPath(ProgramFolder());
    // Separates a missing file from a file that is present but failed to load; only the second
    // case points at a dependency or damage.
    if (!Exists(ProgramFolder() + "\\" + file))
        return "The graphics library " + file + " is missing from " + folder + ".";
    return "The graphics library " + folder + "/" + file +
           " could not be loaded: a library it needs is missing or it is damaged (ZET_DEBUG_OUTPUT=1 in the "
           "environment prints the loader's reason).";
}

HRESULT OnCreated(int width, int height)
{
    // Stores the size the framework reports before the device makes its managers from the
    // generators; with no program callback the answer is S_OK.
    CZetHost& host = *g_running;
    host.SetSize(width, height);
    host.Device()->CreateManagers(host.Generators());
    return host.Callbacks().created != nullptr ? host.Callbacks().created(host, width, height) : S_OK;
}

HRESULT OnReset(int width, int height)
{
    CZetHost& host = *g_running;
    host.SetSize(width, height);
    host.Device()->OnResetDevice(width, height);
    return host.Callbacks().reset != nullptr ? host.Callbacks().reset(host, width, height) : S_OK;
}

void OnLost()
{
    CZetHost& host = *g_running;
    host.Device()->OnLostDevice();
    if (host.Callbacks().lost != nullptr)
        host.Callbacks().lost(host);
}

void OnMove(double time, float elapsed)
{
    if (g_running->Callbacks().move != nullptr)
        g_running->Callbacks().move(*g_running, time, elapsed);
}

void OnRender(double time, float elapsed)
{
    if (g_running->Callbacks().render != nullptr)
        g_running->Callbacks().render(*g_running, time, elapsed);
}

void OnKeyboard(UINT key, bool down, bool altDown)
{
    if (g_running->Callbacks().keyboard != nullptr)
        g_running->Callbacks().keyboard(*g_running, key, down, altDown);
}

void OnMouse(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y)
{
    if (g_running->Callbacks().mouse != nullptr)
        g_running->Callbacks().mouse(*g_running, left, right, middle, side1, side2, wheelDelta, x, y);
}

LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing)
{
    CZetHost& host = *g_running;
    if (message == WM_DESTROY)
        host.Device()->Shutdown();
    return host.Callbacks().message != nullptr
               ? host.Callbacks().message(host, window, message, wParam, lParam, noFurtherProcessing)
               : 0;
}
} // namespace

CZetHost::~CZetHost()
{
    // By the time a host that ran is destroyed, Run has already called Release, which leaves both
    // pointers null, so this call then does nothing.
    Release();
}

void CZetHost::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

void CZetHost::Release()
{
    // The device frees its resources before the library's release export gets the slot; m_device
    // is cleared here even when there is no export.
    if (m_device != nullptr)
    {
        m_device->ReleaseResources();
        if (m_release != nullptr)
            m_release(&m_device);
        m_device = nullptr;
    }
    if (m_generators != nullptr && m_releaseGenerators != nullptr)
        m_releaseGenerators(&m_generators);
    m_generators = nullptr;
}

bool CZetHost::LoadGenerators()
{
    if (m_generators != nullptr)
        return true;
    HMODULE library = LoadLibraryExA("Zet_GEN.dll", nullptr, 0);
    if (library == nullptr)
        return false;
    using CreateFunction = int (*)(void*, IZetGENDevice**);
    auto create = reinterpret_cast<CreateFunction>(GetProcAddress(library, "CreateGENDevice"));
    m_releaseGenerators =
        reinterpret_cast<int (*)(IZetGENDevice**)>(GetProcAddress(library, "ReleaseGENDevice"));
    // A failed lookup or a negative result from the create export leaves m_generators null, so the
    // return value alone tells the caller whether generators exist.
    if (create == nullptr || m_releaseGenerators == nullptr || create(library, &m_generators) < 0)
        m_generators = nullptr;
    return m_generators != nullptr;
}

bool CZetHost::Load()
{
    if (m_device != nullptr)
        return true;
    const std::string folder = ProgramFolder();
    // Relative engine paths, such as those in kEngineData, then resolve against the program
    // folder; when the folder is unknown, the current directory stays as it is.
    if (!folder.empty())
        SetCurrentDirectoryA(folder.c_str());
    // The data is checked before the library is loaded, so a missing shader is reported by name
    // instead of showing up as a failed device.
    if (const std::string missing = MissingEngineData(); !missing.empty())
    {
        Tell(missing);
        return false;
    }
    HMODULE library = LoadLibraryExA(kGraphicsLibrary, nullptr, 0);
    if (library == nullptr)
    {
        Tell(LibraryFailure(kGraphicsLibrary));
        return false;
    }
    auto create = reinterpret_cast<PFN_CreateGFXDevice>(GetProcAddress(library, "CreateGFXDevice"));
    m_release = reinterpret_cast<PFN_ReleaseGFXDevice>(GetProcAddress(library, "ReleaseGFXDevice"));
    // A negative result and a null device both count as failure; m_device is reset in case the
    // export wrote to it.
    if (create == nullptr || m_release == nullptr || create(library, &m_device) < 0 || m_device == nullptr)
    {
        Tell("The graphics device could not be created.");
        m_device = nullptr;
        return false;
    }
    return true;
}

int CZetHost::Run(const wchar_t* title, const SZetHostCallbacks& callbacks)
{
    // A device already made by Load is reused; otherwise a failed Load, which has already shown
    // its message, ends the run with 1.
    if (m_device == nullptr && !Load())
        return 1;
    m_callbacks = callbacks;
    // Set before the callbacks are registered, since each of them reaches the host only through
    // g_running.
    g_running = this;
    m_device->SetCallbackDeviceCreated(&OnCreated);
    m_device->SetCallbackDeviceReset(&OnReset);
    m_device->SetCallbackDeviceLost(&OnLost);
    m_device->SetCallbackFrameMove(&OnMove);
    m_device->SetCallbackFrameRender(&OnRender);
    m_device->SetCallbackMsgProc(&OnMessage);
    // The framework sends keys and pointer moves only to programs that ask.
    if (callbacks.keyboard != nullptr)
        m_device->SetCallbackKeyboard(&OnKeyboard);
    if (callbacks.mouse != nullptr)
        m_device->SetCallbackMouse(&OnMouse, true);
    int exitCode = 0;
    const HRESULT window =
        m_device->CreateMainWindow(title, GetModuleHandleA(nullptr), nullptr, nullptr, 0, 0);
    if (window == S_FALSE)
    {
        // --help: the framework printed its switches and made no window.
    }
    else if (FAILED(window) || m_device->CreateDevice(true, m_width, m_height, 0) != ZET_OK)
    {
        Tell("The window or the graphics device could not be created.");
        exitCode = 1;
    }
    else
    {
        // Returns when the loop ends; the exit code is read from the device before Release
        // destroys it.
        m_device->MainLoop(nullptr);
        exitCode = m_device->GetExitCode();
    }
    Release();
    g_running = nullptr;
    return exitCode;
}

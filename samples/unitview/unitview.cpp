// unitview: shows a unit archive through the unit-manager device, as a game
// would use it. A few instances stand in a row; a click with the primary
// button walks them to the pointer (their walk animation follows the
// heading), both buttons test the pointer against their layers and report
// the hits, keys 1 to 9 play the prototype's events, R restarts them.
//
//   unitview [framework switches] [ARCHIVE]   view (the default unit without ARCHIVE)
//   unitview --info ARCHIVE                   describe the prototype and exit
//   unitview --resave IN OUT                  load and save again
//
// Headless runs end after frame 3 unless -quitafterframe says otherwise; a
// screenshot (-screenshotafterframe:N) is written as unitview.png into the
// folder the program was started from.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "d3dx/d3dx9.h"
#include "dxut/dxut.h"
#include "samples/unitview/unitinfo.h"
#include "units/event.h"
#include "units/kxdevice.h"
#include "win32/codepage.h"
#include "win32/headless.h"
#include "win32/library.h"
#include "win32/messagebox.h"
#include "win32/paths.h"

namespace
{
constexpr int kInstanceCount = 5;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
const char* const kDefaultArchive = "..\\media\\units\\walker.kxu";

struct SView
{
    IKXDevice* device = nullptr;
    PFN_ReleaseKXDevice release = nullptr;
    std::string archive = kDefaultArchive;
    std::string screenshot;
    int prototype = -1;
    int instances[kInstanceCount] = {};
    CVector3D targets[kInstanceCount];
    bool walking[kInstanceCount] = {};
    ID3DXFont* font = nullptr;
    std::string lastHit = "no hit yet";
    bool loaded = false;
    bool failed = false;
};
SView g_view;

// A user's Linux path as the engine's Windows name, absolute, so it keeps
// its meaning after the device makes the program's folder current.
std::string EnginePath(const std::string& path)
{
    return win32::ToWindowsPath(std::filesystem::absolute(path).lexically_normal().string());
}

bool HasEvent(const char* name)
{
    for (int i = 0; i < g_view.device->GetEventCount(&g_view.prototype); ++i)
        if (const CEvent* event = g_view.device->GetEventAt(&g_view.prototype, i))
            if (std::strcmp(event->m_name, name) == 0)
                return true;
    return false;
}

// The compass event of a walking direction: the twelve directions folded
// onto eight headings.
const char* WalkEvent(int direction)
{
    static const char* const names[12] = {"walk_N", "walk_NW", "walk_NE", "walk_E", "walk_NE", "walk_SE",
                                          "walk_S", "walk_SE", "walk_SW", "walk_W", "walk_NW", "walk_SW"};
    return direction >= 0 && direction < 12 ? names[direction] : "walk_S";
}

int SlotOf(int instance)
{
    for (int i = 0; i < kInstanceCount; ++i)
        if (g_view.instances[i] == instance)
            return i;
    return -1;
}

int OnUnit(int instance, int layer, int code, int param, void*)
{
    const int slot = SlotOf(instance);
    if (code == 9000 && slot >= 0)
    {
        if (HasEvent(WalkEvent(param)))
            g_view.device->SetInstanceEvent(&instance, 0, WalkEvent(param));
        g_view.walking[slot] = true;
        std::printf("unitview: instance %d walks %s\n", instance, WalkEvent(param) + 5);
        std::fflush(stdout);
    }
    else if (code == 9002 || code == 9003)
    {
        char text[128];
        std::snprintf(text, sizeof(text), "hit: instance %d, layer %d, %s button", instance, layer,
                      code == 9002 ? "first" : "second");
        g_view.lastHit = text;
        std::printf("unitview: %s\n", text);
        std::fflush(stdout);
    }
    return 0;
}

void Stand(int slot)
{
    int instance = g_view.instances[slot];
    if (HasEvent("stand"))
        g_view.device->SetInstanceEvent(&instance, 0, "stand");
    g_view.walking[slot] = false;
    const CVector3D at = g_view.device->GetInstancePosition(&instance);
    std::printf("unitview: instance %d stands at (%.0f, %.0f)\n", instance, static_cast<double>(at.x),
                static_cast<double>(at.y));
    std::fflush(stdout);
}

void OnDestroyed();

HRESULT OnCreated(int, int)
{
    IKXDevice& kx = *g_view.device;
    kx.SetDirect3DDevice(DXUTGetD3DDevice());
    kx.Init();
    D3DXCreateFontW(DXUTGetD3DDevice(), 18, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial", &g_view.font);
    if (!kx.LoadPrototype(&g_view.prototype, g_view.archive.c_str(), &OnUnit))
    {
        MessageBoxA(DXUTGetHWND(), ("The unit archive " + g_view.archive + " cannot be read.").c_str(), "unitview",
                    MB_OK | MB_ICONERROR);
        g_view.failed = true;
        // The framework destroys the device without the destroyed callback
        // when creation fails: what was made for it goes first.
        OnDestroyed();
        DXUTShutdown(1);
        return S_OK;
    }
    g_view.loaded = true;
    kx.SetPrototypeMobile(&g_view.prototype, true);
    const CEvent* first = kx.GetEventAt(&g_view.prototype, 0);
    for (int i = 0; i < kInstanceCount; ++i)
    {
        int& instance = g_view.instances[i];
        kx.CreateInstance(&instance, &g_view.prototype);
        const CVector3D at(160.0f + 120.0f * i, 300.0f, 0.0f);
        kx.SetInstancePosition(&instance, &at);
        g_view.targets[i] = at;
        if (HasEvent("stand"))
            kx.SetInstanceEvent(&instance, 0, "stand");
        else if (first != nullptr)
            kx.SetInstanceEvent(&instance, 0, first->m_name);
        if (HasEvent("shadow"))
            kx.SetInstanceEvent(&instance, 1, "shadow");
    }
    return S_OK;
}

HRESULT OnReset(int, int)
{
    g_view.device->OnResetDevice(0, nullptr);
    if (g_view.font != nullptr)
        g_view.font->OnResetDevice();
    return S_OK;
}

void OnLost()
{
    g_view.device->OnLostDevice();
    if (g_view.font != nullptr)
        g_view.font->OnLostDevice();
}

void OnDestroyed()
{
    if (g_view.font != nullptr)
        g_view.font->Release();
    g_view.font = nullptr;
    g_view.device->ReleaseDeviceObjects();
}

void OnFrameMove(double, float elapsed)
{
    if (!g_view.loaded)
        return;
    g_view.device->MoveInstances(0, &elapsed, 0, 1);
    for (int i = 0; i < kInstanceCount; ++i)
    {
        if (!g_view.walking[i])
            continue;
        const CVector3D at = g_view.device->GetInstancePosition(&g_view.instances[i]);
        const float dx = g_view.targets[i].x - at.x, dy = g_view.targets[i].y - at.y;
        // The walk ends within a unit of the target, or once it is passed
        // (a target off the heading's line is never met).
        const CVector3D heading = g_view.device->GetInstanceHeading(&g_view.instances[i]);
        if (dx * dx + dy * dy <= 2.25f || dx * heading.x + dy * heading.y < 0.0f)
            Stand(i);
    }
}

void OnFrameRender(double time, float elapsed)
{
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF507040, 1.0f, 0);
    if (FAILED(device->BeginScene()))
        return;
    if (g_view.loaded)
    {
        for (int& instance : g_view.instances)
            g_view.device->SetInstanceDrawRequest(&instance, true);
        int all = -1;
        const float now = static_cast<float>(time);
        g_view.device->Render(&all, &now, &elapsed, 0, nullptr);
    }
    if (g_view.font != nullptr)
    {
        RECT line{10, 10, 0, 0};
        g_view.font->DrawTextA(nullptr, "click: walk there    1-9: play an event    R: restart", -1, &line,
                               DT_NOCLIP | DT_LEFT, 0xFFFFFFFF);
        RECT hit{10, 34, 0, 0};
        g_view.font->DrawTextA(nullptr, g_view.lastHit.c_str(), -1, &hit, DT_NOCLIP | DT_LEFT, 0xFFFFE060);
    }
    device->EndScene();
}

void OnMouse(bool left, bool right, bool, bool, bool, int, int x, int y)
{
    if (!g_view.loaded || (!left && !right))
        return;
    for (int& instance : g_view.instances)
    {
        // The library tests a layer's box from the instance position on,
        // while it draws the frame centred there: the pointer is shifted by
        // the instance centre so a hit is where the unit is seen. (This
        // program sets no view offset, which the hit test leaves out as well.)
        const CVector3D centre = g_view.device->GetInstanceCenter(&instance);
        const PointerState pointer{static_cast<float>(x) + centre.x, static_cast<float>(y) + centre.y, left ? 1 : 0,
                                   right ? 1 : 0};
        for (int layer = 0; layer < 2; ++layer)
            g_view.device->HitTestLayer(&instance, &layer, &pointer);
    }
    if (!left)
        return;
    for (int i = 0; i < kInstanceCount; ++i)
    {
        // The row keeps its shape around the click.
        g_view.targets[i] = CVector3D(static_cast<float>(x) + 50.0f * (i - kInstanceCount / 2),
                                      static_cast<float>(y), 0.0f);
        g_view.device->MoveInstanceTo(&g_view.instances[i], &g_view.targets[i]);
    }
}

void OnKeyboard(UINT key, bool down, bool)
{
    if (!down || !g_view.loaded)
        return;
    if (key >= '1' && key <= '9')
    {
        const CEvent* event = g_view.device->GetEventAt(&g_view.prototype, static_cast<int>(key - '1'));
        if (event == nullptr)
            return;
        for (int& instance : g_view.instances)
            g_view.device->SetInstanceEvent(&instance, 0, event->m_name);
    }
    if (key == 'R' || (key >= '1' && key <= '9'))
    {
        int slot = 0;
        for (int& instance : g_view.instances)
            g_view.device->RestartInstanceEvent(&instance, &slot, 0);
    }
}

void OnScreenshot()
{
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(DXUTGetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return;
    const std::wstring file = win32::WideFromUtf8(win32::ToWindowsPath(g_view.screenshot));
    const HRESULT hr = D3DXSaveSurfaceToFileW(file.c_str(), D3DXIFF_PNG, backBuffer, nullptr, nullptr);
    backBuffer->Release();
    if (SUCCEEDED(hr))
        std::printf("unitview: wrote %s\n", g_view.screenshot.c_str());
    else
        MessageBoxA(DXUTGetHWND(), ("The screenshot cannot be written to " + g_view.screenshot + ".").c_str(),
                    "unitview", MB_OK | MB_ICONERROR);
}

LRESULT OnMsg(HWND, UINT message, WPARAM, LPARAM, bool*)
{
    if (message == WM_DESTROY)
        DXUTShutdown();
    return 0;
}

bool HasSwitch(const std::vector<std::string>& args, const char* prefix)
{
    for (const std::string& arg : args)
        if (arg.compare(0, std::strlen(prefix), prefix) == 0)
            return true;
    return false;
}

int Resave(const std::string& in, const std::string& out)
{
    // Named before the device makes the program's folder current.
    const std::string inPath = EnginePath(in);
    const std::string outPath = EnginePath(out);
    // Frames keep their pixels in textures, so a resave needs a device.
    DXUTInitWithArgs({"-headless", "-noerrormsgboxes"});
    if (FAILED(DXUTCreateWindow(L"unitview")) || FAILED(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 64, 64)))
        return 1;
    IKXDevice& kx = *g_view.device;
    kx.SetDirect3DDevice(DXUTGetD3DDevice());
    kx.Init();
    int prototype = -1;
    int result = 0;
    if (!kx.LoadPrototype(&prototype, inPath.c_str(), &OnUnit))
    {
        std::fprintf(stderr, "unitview: cannot read %s\n", in.c_str());
        result = 1;
    }
    else if (!kx.SavePrototype(&prototype, outPath.c_str()))
    {
        std::fprintf(stderr, "unitview: cannot write %s\n", out.c_str());
        result = 1;
    }
    kx.ReleaseDeviceObjects();
    kx.Shutdown();
    DXUTShutdown();
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help")
        {
            std::printf("unitview [framework switches] [ARCHIVE]\nunitview --info ARCHIVE\n"
                        "unitview --resave IN OUT\n\n");
            args.push_back(arg);
        }
        else if (!arg.empty() && arg[0] == '-' && arg != "--info" && arg != "--resave")
            args.push_back(arg);
        else
            plain.push_back(arg);
    }
    if (!plain.empty() && plain[0] == "--info")
    {
        if (plain.size() != 2)
        {
            std::fprintf(stderr, "usage: unitview --info ARCHIVE\n");
            return 2;
        }
        if (!PrintUnitInfo(EnginePath(plain[1]), stdout))
        {
            std::fprintf(stderr, "unitview: cannot read %s\n", plain[1].c_str());
            return 1;
        }
        return 0;
    }

    HMODULE library = LoadLibraryA("KxDev.dll");
    auto create = library != nullptr
                      ? reinterpret_cast<PFN_CreateKXDevice>(GetProcAddress(library, "CreateKXDevice"))
                      : nullptr;
    g_view.release = library != nullptr
                         ? reinterpret_cast<PFN_ReleaseKXDevice>(GetProcAddress(library, "ReleaseKXDevice"))
                         : nullptr;
    if (create == nullptr || g_view.release == nullptr || create(nullptr, &g_view.device) != 0)
    {
        std::fprintf(stderr, "unitview: the unit library KxDev cannot be loaded\n");
        return 1;
    }

    int result = 0;
    if (!plain.empty() && plain[0] == "--resave")
        result = plain.size() == 3 ? Resave(plain[1], plain[2]) : 2;
    else
    {
        if (!plain.empty())
            g_view.archive = EnginePath(plain[0]);
        g_view.screenshot = (std::filesystem::current_path() / "unitview.png").string();
        const bool headless = HasSwitch(args, "-headless") || win32::IsHeadless();
        if (headless && !HasSwitch(args, "-quitafterframe"))
            args.push_back("-quitafterframe:3");
        DXUTInitWithArgs(args);
        DXUTSetCallbackDeviceCreated(&OnCreated);
        DXUTSetCallbackDeviceReset(&OnReset);
        DXUTSetCallbackDeviceLost(&OnLost);
        DXUTSetCallbackDeviceDestroyed(&OnDestroyed);
        DXUTSetCallbackFrameMove(&OnFrameMove);
        DXUTSetCallbackFrameRender(&OnFrameRender);
        DXUTSetCallbackMouse(&OnMouse);
        DXUTSetCallbackKeyboard(&OnKeyboard);
        DXUTSetCallbackMsgProc(&OnMsg);
        DXUTSetScreenshotHook(&OnScreenshot);
        if (FAILED(DXUTCreateWindow(L"unitview")) ||
            FAILED(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, kWidth, kHeight)))
            result = 1;
        else
        {
            DXUTMainLoop();
            DXUTShutdown();
            result = g_view.failed ? 1 : DXUTGetExitCode();
        }
    }
    g_view.device->Shutdown();
    g_view.release(&g_view.device);
    return result;
}

// terrainview: flies the free camera over a terrain drawn by the graphics
// device's terrain manager.
//
//   terrainview [SCRIPT.ss] [--eye X,Y,Z] [--look X,Y,Z] [--walk] [--low]
//               [--nowater] [--grid] [--wireframe] [framework switches]
//
// Without a script the default terrain of the run tree is shown. The view
// is the device's screen projection, one world unit per pixel, so the
// camera looks down on the ground by default.
//
// Keys: W/S forward and back, A/D sideways, R/F up and down, the arrow keys
// turn; 1 wireframe, 2 level of detail, 3 water, 4 grid overlay, G walk on
// the ground. Dragging with the right mouse button turns too. Escape quits.
//
// At the end it prints the frames drawn, frames per second and triangles
// per frame on standard output.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/include/zetcamcontroller.h"
#include "gfx/include/zetgfxdevice.h"
#include "gfx/include/zetterrainmanager.h"
#include "win32/headless.h"
#include "win32/windows.h"

namespace
{

using CreateFunction = HRESULT (*)(HINSTANCE, IZetGFXDevice**);
using ReleaseFunction = HRESULT (*)(IZetGFXDevice**);

constexpr float kMoveSpeed = 400.0f; // world units per second
constexpr float kTurnSpeed = 1.2f;   // radians per second
constexpr float kWalkHeight = 60.0f; // eye above the ground when walking

struct Options
{
    std::string script = "Media/Terrain/t0001.ss";
    bool eyeGiven = false;
    ZetVector eye{1024.0f, 1000.0f, 1024.0f};
    ZetVector look{1024.0f, 0.0f, 1024.5f};
    bool walk = false;
    bool low = false;
    bool water = true;
    bool grid = false;
    bool wireframe = false;
};

struct Viewer
{
    IZetGFXDevice* device = nullptr;
    IZetTerrainManager* terrain = nullptr;
    Options options;
    int font = -1;
    bool loaded = false;
    bool keys[256] = {};
    int lastMouseX = -1;
    int lastMouseY = -1;
    // Figures of the run: frames and triangles, the wall-clock time from the
    // end of the first frame to the end of the last, and the time spent in
    // the terrain's Render.
    long long frames = 0;
    long long triangles = 0;
    std::chrono::steady_clock::time_point firstFrameEnd;
    double seconds = 0.0;
    double renderSeconds = 0.0;
    int lastTriangles = 0;
    // The eye and the ground under it at the last frame.
    ZetVector eye{0.0f, 0.0f, 0.0f};
    float ground = 0.0f;
};
Viewer g_viewer;

bool ParseVector(const char* text, ZetVector& out)
{
    float x = 0, y = 0, z = 0;
    char end = 0;
    if (text == nullptr || std::sscanf(text, "%f,%f,%f%c", &x, &y, &z, &end) != 3)
        return false;
    out = ZetVector(x, y, z);
    return true;
}

// Points the camera from eye towards look.
void PlaceCamera(IZetCamController* camera, const ZetVector& eye, const ZetVector& look)
{
    // The camera turns from its current direction; bring it back to the
    // horizontal forward first, then yaw and pitch towards the target.
    camera->SetPosition(eye);
    const ZetVector was = camera->GetLookAt() - camera->GetPosition();
    const float wasYaw = std::atan2(was.x, was.z);
    const float wasPitch = std::atan2(was.y, std::sqrt(was.x * was.x + was.z * was.z));
    camera->Turn(0.0f, -wasPitch);
    camera->Turn(-wasYaw, 0.0f);
    const ZetVector to = look - eye;
    const float yaw = std::atan2(to.x, to.z);
    const float pitch = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z));
    camera->Turn(yaw, 0.0f);
    camera->Turn(0.0f, pitch);
    camera->UpdateView(0.0f);
}

HRESULT OnCreated(int, int)
{
    Viewer& v = g_viewer;
    if (v.device->CreateManagers(nullptr) != 0)
        return E_FAIL;
    v.device->CreateFont(16, 0, 700, false, L"ARIAL", &v.font);
    v.terrain = v.device->GetTerrainManager();
    if (v.terrain == nullptr)
        return E_FAIL;
    // Read-write buffers: the height grid is sampled from them.
    v.terrain->SetBufferFlag(0);
    v.loaded = v.terrain->LoadScript(v.options.script.c_str(), true);
    if (!v.loaded)
    {
        std::fprintf(stderr, "terrainview: cannot load the terrain script %s\n", v.options.script.c_str());
        return E_FAIL;
    }
    v.terrain->SetLowDetail(v.options.low ? 1 : 0);
    if (IZetCamController* camera = v.device->GetCamera(); camera != nullptr)
        PlaceCamera(camera, v.options.eye, v.options.look);
    return S_OK;
}

HRESULT OnReset(int width, int height)
{
    g_viewer.device->OnResetDevice(width, height);
    g_viewer.device->SetFillMode(g_viewer.options.wireframe ? 0 : 1);
    return S_OK;
}

void OnLost()
{
    g_viewer.device->OnLostDevice();
}

void OnFrameMove(double, float elapsed)
{
    Viewer& v = g_viewer;
    IZetCamController* camera = v.device->GetCamera();
    if (camera == nullptr)
        return;
    const float step = kMoveSpeed * elapsed;
    const auto down = [&](int key) { return v.keys[key & 0xFF]; };
    ZetVector move(0.0f, 0.0f, 0.0f);
    if (down('W'))
        move.z += step;
    if (down('S'))
        move.z -= step;
    if (down('A'))
        move.x += step;
    if (down('D'))
        move.x -= step;
    if (down('R'))
        move.y += step;
    if (down('F'))
        move.y -= step;
    if (move.x != 0.0f || move.y != 0.0f || move.z != 0.0f)
        camera->Move(move);
    const float turn = kTurnSpeed * elapsed;
    float yaw = 0.0f;
    float pitch = 0.0f;
    if (down(VK_LEFT))
        yaw -= turn;
    if (down(VK_RIGHT))
        yaw += turn;
    if (down(VK_UP))
        pitch += turn;
    if (down(VK_DOWN))
        pitch -= turn;
    if (yaw != 0.0f || pitch != 0.0f)
        camera->Turn(yaw, pitch);
    v.eye = camera->GetPosition();
    v.ground = v.terrain->GetHeight(v.eye.x, v.eye.z, nullptr) + v.terrain->GetPosition().y;
    if (v.options.walk)
    {
        camera->Move(ZetVector(0.0f, v.ground + kWalkHeight - v.eye.y, 0.0f));
        v.eye = camera->GetPosition();
    }
    camera->UpdateView(0.0f);
}

void OnFrameRender(double, float elapsed)
{
    Viewer& v = g_viewer;
    if (FAILED(v.device->BeginRendering(true, true, false)))
        return;
    ZetVector origin(0.0f, 0.0f, 0.0f);
    const auto renderStart = std::chrono::steady_clock::now();
    v.lastTriangles = v.terrain->Render(&origin, 0, 0, v.options.grid, 2);
    v.renderSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - renderStart).count();
    if (v.options.water)
        v.terrain->RenderWater(0, elapsed);
    if (v.font >= 0)
    {
        const ZetVector eye = v.device->GetCamera()->GetPosition();
        v.device->QueueText(v.font, 10, 10, 0, 1.0f, 1.0f, 0.6f, 1.0f, "%.1f fps, %d triangles", v.device->GetFPS(),
                            v.lastTriangles);
        v.device->QueueText(v.font, 10, 30, 0, 1.0f, 1.0f, 0.6f, 1.0f, "eye %.0f, %.0f, %.0f%s%s%s", eye.x, eye.y,
                            eye.z, v.options.low ? ", low detail" : "", v.options.walk ? ", walking" : "",
                            v.options.wireframe ? ", wireframe" : "");
    }
    v.device->Render2D();
    v.device->EndRendering();
    ++v.frames;
    v.triangles += v.lastTriangles;
    const auto now = std::chrono::steady_clock::now();
    if (v.frames == 1)
        v.firstFrameEnd = now;
    v.seconds = std::chrono::duration<double>(now - v.firstFrameEnd).count();
}

void OnKeyboard(UINT key, bool keyDown, bool)
{
    Viewer& v = g_viewer;
    v.keys[key & 0xFF] = keyDown;
    if (!keyDown)
        return;
    switch (key)
    {
    case '1':
        v.options.wireframe = !v.options.wireframe;
        v.device->SetFillMode(v.options.wireframe ? 0 : 1);
        break;
    case '2':
        v.options.low = !v.options.low;
        v.terrain->SetLowDetail(v.options.low ? 1 : 0);
        break;
    case '3':
        v.options.water = !v.options.water;
        break;
    case '4':
        v.options.grid = !v.options.grid;
        break;
    case 'G':
        v.options.walk = !v.options.walk;
        break;
    case VK_ESCAPE:
        v.device->Shutdown();
        break;
    default:
        break;
    }
}

void OnMouse(bool, bool right, bool, bool, bool, int, int x, int y)
{
    Viewer& v = g_viewer;
    if (right && v.lastMouseX >= 0)
        v.device->GetCamera()->Turn(static_cast<float>(x - v.lastMouseX) * 0.005f,
                                    static_cast<float>(v.lastMouseY - y) * 0.005f);
    v.lastMouseX = right ? x : -1;
    v.lastMouseY = right ? y : -1;
}

LRESULT OnMsg(HWND, UINT message, WPARAM, LPARAM, bool*)
{
    if (message == WM_DESTROY)
        g_viewer.device->Shutdown();
    return 0;
}

bool ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--eye" || arg == "--look")
        {
            ZetVector& target = arg == "--eye" ? options.eye : options.look;
            if (i + 1 >= argc || !ParseVector(argv[i + 1], target))
            {
                std::fprintf(stderr, "terrainview: %s needs X,Y,Z\n", arg.c_str());
                return false;
            }
            options.eyeGiven = options.eyeGiven || arg == "--eye";
            ++i;
        }
        else if (arg == "--walk")
            options.walk = true;
        else if (arg == "--low")
            options.low = true;
        else if (arg == "--nowater")
            options.water = false;
        else if (arg == "--grid")
            options.grid = true;
        else if (arg == "--wireframe")
            options.wireframe = true;
        else if (arg == "--help")
        {
            std::printf("terrainview [SCRIPT.ss] [--eye X,Y,Z] [--look X,Y,Z] [--walk] [--low] [--nowater] "
                        "[--grid] [--wireframe] [framework switches]\n");
            std::exit(0);
        }
        else if (!arg.empty() && arg[0] != '-')
            options.script = std::filesystem::absolute(arg).string();
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options& options = g_viewer.options;
    if (!ParseArguments(argc, argv, options))
        return 2;
    // The run tree's media are named relative to the program's folder.
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe").parent_path();
    std::filesystem::current_path(program);
    if (!std::filesystem::exists(options.script))
    {
        std::fprintf(stderr, "terrainview: no terrain script %s\n", options.script.c_str());
        return 1;
    }

    HMODULE library = LoadLibraryA("Zet_DX.dll");
    const auto create = library != nullptr ? reinterpret_cast<CreateFunction>(GetProcAddress(library, "CreateGFXDevice")) : nullptr;
    const auto release = library != nullptr ? reinterpret_cast<ReleaseFunction>(GetProcAddress(library, "ReleaseGFXDevice")) : nullptr;
    if (create == nullptr || release == nullptr || FAILED(create(GetModuleHandleA(nullptr), &g_viewer.device)))
    {
        std::fprintf(stderr, "terrainview: cannot load the graphics library Zet_DX\n");
        return 1;
    }
    IZetGFXDevice* device = g_viewer.device;
    device->SetCallbackDeviceCreated(&OnCreated);
    device->SetCallbackDeviceReset(&OnReset);
    device->SetCallbackDeviceLost(&OnLost);
    device->SetCallbackFrameMove(&OnFrameMove);
    device->SetCallbackFrameRender(&OnFrameRender);
    device->SetCallbackKeyboard(&OnKeyboard);
    device->SetCallbackMouse(&OnMouse, true);
    device->SetCallbackMsgProc(&OnMsg);

    int result = 1;
    if (device->CreateMainWindow(L"terrainview", GetModuleHandleA(nullptr), nullptr, nullptr, CW_USEDEFAULT,
                                 CW_USEDEFAULT) == 0 &&
        device->CreateDevice(true, 1024, 768, 0) == 0 && g_viewer.loaded)
    {
        const float sky[4] = {0.45f, 0.6f, 0.8f, 1.0f};
        device->SetClearColor(sky);
        device->MainLoop(nullptr);
        result = device->GetExitCode();
        const Viewer& v = g_viewer;
        const double fps = v.seconds > 0.0 ? static_cast<double>(v.frames - 1) / v.seconds : 0.0;
        std::printf("terrainview: %lld frames, %.1f fps, %lld triangles per frame, %.3f ms in Render per frame\n",
                    v.frames, fps, v.frames > 0 ? v.triangles / v.frames : 0,
                    v.frames > 0 ? 1000.0 * v.renderSeconds / static_cast<double>(v.frames) : 0.0);
        // The device and its terrain are gone by now; the last frame's figures remain.
        std::printf("terrainview: eye at %.1f, %.1f, %.1f over ground at %.1f\n", v.eye.x, v.eye.y, v.eye.z,
                    v.ground);
    }
    device->Shutdown();
    release(&g_viewer.device);
    return result;
}

// terrainview: flies the free camera over a terrain drawn by the graphics
// device's terrain manager, in perspective.
//
//   terrainview [SCRIPT.ss] [--eye X,Y,Z] [--look X,Y,Z] [--walk] [--low]
//               [--global] [--detail DISTANCE] [--nowater] [--water LEVEL]
//               [--grid] [--wireframe] [framework switches]
//
// Without a script the default terrain of the run tree is shown. The camera
// starts high over the land looking down ahead. Patches are drawn at the
// high level of detail near the eye and at the low level beyond the detail
// distance (--detail, world units); --global and key 5 switch to one level
// for the whole land: the whole land at the high level is millions of
// triangles. --low and key 2 choose the low level everywhere, with detail
// by distance too.
//
// Keys: W/S fly forward and back along the view, A/D step sideways, R/F
// climb and sink, the arrow keys turn; 1 wireframe, 2 high or low level,
// 3 water, 4 grid overlay, 5 (or F5) detail by distance or one level,
// G walk on the ground (W/S then walk level and the eye stays above the
// ground). Dragging with the right mouse button turns. Escape quits.
//
// Each toggle and the end of the run are reported on standard output: the
// frames drawn, frames per second, triangles per frame, the time inside the
// terrain's Render and the processor time of all threads per frame, then
// where the camera ended and where it looked.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "d3dx/d3dx9.h"
#include "gfx/include/zetcamcontroller.h"
#include "gfx/include/zetgfxdevice.h"
#include "gfx/include/zetterrainmanager.h"
#include "host/include/zethost.h"
#include "samples/samplehelp.h"
#include "win32/userpath.h"
#include "win32/windows.h"

namespace
{

const char* const kHelp =
    "terrainview [SCRIPT.ss] [switches] [framework switches]\n"
    "Flies the free camera over a terrain in perspective: the default terrain of\n"
    "the run tree, or the terrain script SCRIPT.ss (a Linux path).\n"
    "\n"
    "Keys:\n"
    "  W, S          fly forward and back along the view\n"
    "  A, D          step sideways\n"
    "  R, F          climb and sink\n"
    "  arrows        turn (so does dragging with the right mouse button)\n"
    "  1             wireframe on and off\n"
    "  2             high or low level of detail\n"
    "  3             water on and off\n"
    "  4             height grid on and off\n"
    "  5, F5         detail by distance or one level for the whole land\n"
    "  G             walk on the ground\n"
    "  Escape        quit and print the run's figures\n"
    "\n"
    "Switches:\n"
    "  --eye X,Y,Z   start the camera there (with --look: a fixed camera)\n"
    "  --look X,Y,Z  the point the camera looks at\n"
    "  --walk        start walking on the ground\n"
    "  --low         start at the low level of detail\n"
    "  --detail D    high level of detail within D world units of the eye, low\n"
    "                beyond (default 1100)\n"
    "  --global      one level of detail for the whole land (high, or low with --low)\n"
    "  --nowater     start without water\n"
    "  --water LEVEL the water's height\n"
    "  --grid        start with the height grid\n"
    "  --wireframe   start in wireframe\n"
    "\n";

constexpr float kMoveSpeed = 600.0f;  // world units per second
constexpr float kTurnSpeed = 1.2f;    // radians per second
constexpr float kMouseTurn = 0.005f;  // radians per pixel dragged
constexpr float kWalkHeight = 60.0f;  // eye above the ground when walking
constexpr float kFieldOfView = D3DX_PI / 4.0f;
constexpr float kNearPlane = 4.0f;
constexpr float kFarPlane = 16000.0f; // the default terrain is 8192 units wide
// Within this the high level: the default view then draws about 40 000
// triangles instead of 95 000 at 1500 (half the processor time per frame),
// while the low level's error beyond it (at most about 8 world units of
// height on the default terrain) stays a few pixels at 1024 x 768.
constexpr float kDetailDistance = 1100.0f;

struct Options
{
    // The engine's path of the script; the user's spelling for messages.
    std::string script = "Media/Terrain/t0001.ss";
    std::string shownScript = "Media/Terrain/t0001.ss";
    ZetVector eye{2000.0f, 1200.0f, 2000.0f};
    ZetVector look{2800.0f, 0.0f, 2800.0f};
    bool walk = false;
    bool low = false;
    bool byDistance = true;
    float detailDistance = kDetailDistance;
    bool water = true;
    bool waterLevelGiven = false;
    float waterLevel = 0.0f;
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
    int width = 1024;
    int height = 768;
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
    // Processor time of all the process's threads over the same span: on a
    // machine shared with other work it says more than the frame rate.
    std::clock_t firstFrameClock = 0;
    double cpuSeconds = 0.0;
    double renderSeconds = 0.0;
    int lastTriangles = 0;
    // The camera and the ground under it at the last frame.
    ZetVector eye{0.0f, 0.0f, 0.0f};
    ZetVector lookAt{0.0f, 0.0f, 0.0f};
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

void Report(const char* what, bool on)
{
    std::printf("terrainview: %s %s\n", what, on ? "on" : "off");
    std::fflush(stdout);
}

// Points the camera from eye towards look.
void PlaceCamera(IZetCamController* camera, const ZetVector& eye, const ZetVector& look)
{
    // The camera turns from its current direction; bring it back to the
    // horizontal forward first, then yaw and pitch towards the target.
    camera->SetPosition(eye);
    const ZetVector was = camera->GetLookAt() - camera->GetPosition();
    if (was.x != 0.0f || was.y != 0.0f || was.z != 0.0f)
    {
        const float wasYaw = std::atan2(was.x, was.z);
        const float wasPitch = std::atan2(was.y, std::sqrt(was.x * was.x + was.z * was.z));
        camera->Turn(0.0f, -wasPitch);
        camera->Turn(-wasYaw, 0.0f);
    }
    const ZetVector to = look - eye;
    const float yaw = std::atan2(to.x, to.z);
    const float pitch = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z));
    camera->Turn(yaw, 0.0f);
    camera->Turn(0.0f, pitch);
    camera->UpdateView(0.0f);
}

float GroundUnder(const ZetVector& eye)
{
    IZetTerrainManager* terrain = g_viewer.terrain;
    return terrain->GetHeight(eye.x, eye.z, nullptr) + terrain->GetPosition().y;
}

HRESULT OnCreated(CZetHost&, int, int)
{
    Viewer& v = g_viewer;
    v.device->CreateFont(16, 0, 700, false, L"ARIAL", &v.font);
    v.terrain = v.device->GetTerrainManager();
    if (v.terrain == nullptr)
        return E_FAIL;
    // Read-write buffers: the height grid is sampled from them.
    v.terrain->SetBufferFlag(0);
    v.loaded = v.terrain->LoadScript(v.options.script.c_str(), true);
    if (!v.loaded)
    {
        std::fprintf(stderr, "terrainview: cannot load the terrain script %s\n", v.options.shownScript.c_str());
        return E_FAIL;
    }
    v.terrain->SetLowDetail(v.options.low ? 1 : 0);
    v.terrain->SetDetailDistance(v.options.byDistance ? v.options.detailDistance : 0.0f);
    if (v.options.waterLevelGiven)
        v.terrain->SetWaterLevel(v.options.waterLevel);
    if (IZetCamController* camera = v.device->GetCamera(); camera != nullptr)
        PlaceCamera(camera, v.options.eye, v.options.look);
    std::printf("terrainview: showing %s\n", v.options.shownScript.c_str());
    std::fflush(stdout);
    return S_OK;
}

HRESULT OnReset(CZetHost&, int width, int height)
{
    g_viewer.width = width;
    g_viewer.height = height;
    g_viewer.device->SetFillMode(g_viewer.options.wireframe ? 0 : 1);
    return S_OK;
}

void OnFrameMove(CZetHost&, double, float elapsed)
{
    Viewer& v = g_viewer;
    IZetCamController* camera = v.device->GetCamera();
    if (camera == nullptr || v.terrain == nullptr)
        return;
    const float step = kMoveSpeed * elapsed;
    const auto down = [&](int key) { return v.keys[key & 0xFF]; };
    float forward = 0.0f;
    if (down('W'))
        forward += step;
    if (down('S'))
        forward -= step;
    ZetVector move(0.0f, 0.0f, 0.0f);
    if (down('A'))
        move.x -= step;
    if (down('D'))
        move.x += step;
    if (down('R'))
        move.y += step;
    if (down('F'))
        move.y -= step;
    // Walking keeps to the horizontal; flying follows the view, pitch and all.
    if (v.options.walk)
        move.z += forward;
    else if (forward != 0.0f)
        camera->TurnAndAdvance(0.0f, 0.0f, forward);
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
    v.ground = GroundUnder(v.eye);
    if (v.options.walk)
    {
        camera->Move(ZetVector(0.0f, v.ground + kWalkHeight - v.eye.y, 0.0f));
        v.eye = camera->GetPosition();
    }
    v.lookAt = camera->GetLookAt();
    camera->UpdateView(0.0f);
}

void OnFrameRender(CZetHost&, double, float elapsed)
{
    Viewer& v = g_viewer;
    if (FAILED(v.device->BeginRendering(true, true, false)))
        return;
    // The device keeps its screen projection for the text; the land is seen
    // in perspective and the screen projection comes back for the overlay.
    IDirect3DDevice9* d3d = v.device->GetDevice();
    D3DXMATRIX screen;
    D3DXMATRIX perspective;
    d3d->GetTransform(D3DTS_PROJECTION, &screen);
    D3DXMatrixPerspectiveFovLH(&perspective, kFieldOfView,
                               static_cast<float>(v.width) / static_cast<float>(v.height > 0 ? v.height : 1),
                               kNearPlane, kFarPlane);
    d3d->SetTransform(D3DTS_PROJECTION, &perspective);
    ZetVector origin(0.0f, 0.0f, 0.0f);
    const auto renderStart = std::chrono::steady_clock::now();
    v.lastTriangles = v.terrain->Render(&origin, 0, 0, v.options.grid, 2);
    v.renderSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - renderStart).count();
    if (v.options.water)
        v.terrain->RenderWater(0, elapsed);
    d3d->SetTransform(D3DTS_PROJECTION, &screen);
    if (v.font >= 0)
    {
        v.device->QueueText(v.font, 10, 10, 0, 1.0f, 1.0f, 0.6f, 1.0f, "%.1f fps, %d triangles", v.device->GetFPS(),
                            v.lastTriangles);
        v.device->QueueText(v.font, 10, 30, 0, 1.0f, 1.0f, 0.6f, 1.0f, "eye %.0f, %.0f, %.0f%s%s%s%s%s", v.eye.x,
                            v.eye.y, v.eye.z,
                            v.options.low ? ", low detail"
                                          : (v.options.byDistance ? ", detail by distance" : ", high detail"),
                            v.options.walk ? ", walking" : "",
                            v.options.wireframe ? ", wireframe" : "", v.options.water ? "" : ", no water",
                            v.options.grid ? ", grid" : "");
        v.device->QueueText(v.font, 10, 50, 0, 0.8f, 0.8f, 0.8f, 1.0f,
                            "W/S/A/D/R/F move, arrows or right drag turn, 1 wire, 2 detail, 3 water, 4 grid, "
                            "5 by distance, G walk");
    }
    v.device->Render2D();
    v.device->EndRendering();
    ++v.frames;
    v.triangles += v.lastTriangles;
    const auto now = std::chrono::steady_clock::now();
    const std::clock_t clock = std::clock();
    if (v.frames == 1)
    {
        v.firstFrameEnd = now;
        v.firstFrameClock = clock;
    }
    v.seconds = std::chrono::duration<double>(now - v.firstFrameEnd).count();
    v.cpuSeconds = static_cast<double>(clock - v.firstFrameClock) / CLOCKS_PER_SEC;
}

void OnKeyboard(CZetHost&, UINT key, bool keyDown, bool)
{
    Viewer& v = g_viewer;
    v.keys[key & 0xFF] = keyDown;
    if (!keyDown || v.terrain == nullptr)
        return;
    switch (key)
    {
    case '1':
        v.options.wireframe = !v.options.wireframe;
        v.device->SetFillMode(v.options.wireframe ? 0 : 1);
        Report("wireframe", v.options.wireframe);
        break;
    case '2':
        v.options.low = !v.options.low;
        v.terrain->SetLowDetail(v.options.low ? 1 : 0);
        Report("low detail", v.options.low);
        break;
    case '5':
    case VK_F5:
        v.options.byDistance = !v.options.byDistance;
        v.terrain->SetDetailDistance(v.options.byDistance ? v.options.detailDistance : 0.0f);
        Report("detail by distance", v.options.byDistance);
        break;
    case '3':
        v.options.water = !v.options.water;
        Report("water", v.options.water);
        break;
    case '4':
        v.options.grid = !v.options.grid;
        Report("grid", v.options.grid);
        break;
    case 'G':
        v.options.walk = !v.options.walk;
        Report("walking", v.options.walk);
        break;
    case VK_ESCAPE:
        v.device->Shutdown();
        break;
    default:
        break;
    }
}

void OnMouse(CZetHost&, bool, bool right, bool, bool, bool, int, int x, int y)
{
    Viewer& v = g_viewer;
    if (right && v.lastMouseX >= 0 && v.device->GetCamera() != nullptr)
        v.device->GetCamera()->Turn(static_cast<float>(x - v.lastMouseX) * kMouseTurn,
                                    static_cast<float>(v.lastMouseY - y) * kMouseTurn);
    v.lastMouseX = right ? x : -1;
    v.lastMouseY = right ? y : -1;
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
            ++i;
        }
        else if (arg == "--water")
        {
            char* end = nullptr;
            options.waterLevel = i + 1 < argc ? std::strtof(argv[i + 1], &end) : 0.0f;
            if (end == nullptr || end == argv[i + 1] || *end != '\0')
            {
                std::fprintf(stderr, "terrainview: --water needs a level\n");
                return false;
            }
            options.waterLevelGiven = true;
            ++i;
        }
        else if (arg == "--detail")
        {
            char* end = nullptr;
            options.detailDistance = i + 1 < argc ? std::strtof(argv[i + 1], &end) : 0.0f;
            if (end == nullptr || end == argv[i + 1] || *end != '\0' || !(options.detailDistance > 0.0f))
            {
                std::fprintf(stderr, "terrainview: --detail needs a distance above 0\n");
                return false;
            }
            options.byDistance = true;
            ++i;
        }
        else if (arg == "--global")
            options.byDistance = false;
        else if (arg == "--walk")
            options.walk = true;
        else if (arg == "--low")
        {
            options.low = true;
            options.byDistance = false;
        }
        else if (arg == "--nowater")
            options.water = false;
        else if (arg == "--grid")
            options.grid = true;
        else if (arg == "--wireframe")
            options.wireframe = true;
        else if (!arg.empty() && arg[0] != '-')
        {
            std::string reason;
            if (!win32::EnginePathFromUser(arg, options.script, reason))
            {
                std::fprintf(stderr, "terrainview: %s\n", reason.c_str());
                return false;
            }
            options.shownScript = arg;
        }
    }
    const ZetVector to = options.look - options.eye;
    if (to.x == 0.0f && to.y == 0.0f && to.z == 0.0f)
    {
        std::fprintf(stderr, "terrainview: --look must differ from --eye\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options& options = g_viewer.options;
    if (AsksForHelp(argc, argv))
    {
        // The framework adds its switches and makes no window.
        std::fputs(kHelp, stdout);
        CZetHost host;
        return host.Run(L"terrainview", SZetHostCallbacks{});
    }
    if (!ParseArguments(argc, argv, options))
        return 2;
    CZetHost host;
    if (!host.Load())
        return 1;
    if (GetFileAttributesA(options.script.c_str()) == INVALID_FILE_ATTRIBUTES)
    {
        std::fprintf(stderr, "terrainview: no terrain script %s\n", options.shownScript.c_str());
        host.Release();
        return 1;
    }
    g_viewer.device = host.Device();
    const float sky[4] = {0.45f, 0.6f, 0.8f, 1.0f};
    g_viewer.device->SetClearColor(sky);
    SZetHostCallbacks callbacks;
    callbacks.created = &OnCreated;
    callbacks.reset = &OnReset;
    callbacks.move = &OnFrameMove;
    callbacks.render = &OnFrameRender;
    callbacks.keyboard = &OnKeyboard;
    callbacks.mouse = &OnMouse;
    const int result = host.Run(L"terrainview", callbacks);
    if (!g_viewer.loaded)
        return 1;
    // The device and its terrain are gone by now; the last frame's figures remain.
    const Viewer& v = g_viewer;
    const double fps = v.seconds > 0.0 ? static_cast<double>(v.frames - 1) / v.seconds : 0.0;
    std::printf("terrainview: %lld frames, %.1f fps, %lld triangles per frame, %.3f ms in Render per frame, "
                "%.1f ms processor time per frame\n",
                v.frames, fps, v.frames > 0 ? v.triangles / v.frames : 0,
                v.frames > 0 ? 1000.0 * v.renderSeconds / static_cast<double>(v.frames) : 0.0,
                v.frames > 1 ? 1000.0 * v.cpuSeconds / static_cast<double>(v.frames - 1) : 0.0);
    const ZetVector view = v.lookAt - v.eye;
    std::printf("terrainview: eye at %.1f, %.1f, %.1f over ground at %.1f, looking along %.3f, %.3f, %.3f\n",
                v.eye.x, v.eye.y, v.eye.z, v.ground, view.x, view.y, view.z);
    return result;
}

// terrainedit: the graphics library's terrain editor on the default terrain.
//
//   terrainedit [SCRIPT.ss] [framework switches]
//
// The panel along the bottom loads a terrain script ("Laden"), builds the
// demonstration terrain ("Erstellen"), saves the terrain under a new name
// ("Speichern") and tunes stretch, height scale, water level and texture
// repeats with its sliders; "Blend Textures" bakes the page textures. The
// arrow keys move the height grid's origin. "Beenden" closes the editor and
// leaves the bare terrain; E opens it again, Escape quits and prints what the
// terrain was left at.
//
// Patches are drawn at the high level of detail near the eye and at the low
// level beyond a distance; F5 switches to one level for the whole land and
// back. The panel's "High"/"Low" button chooses the low level everywhere
// (with either) or the high one (near the eye, or everywhere).
//
// It takes the framework's switches (-headless, -quitafterframe:N,
// -constantframetime:S, -screenshotafterframe:N, ...).
#include <cmath>
#include <cstdio>
#include <string>

#include "gfx/include/zetcamcontroller.h"
#include "gfx/include/zetgfxdevice.h"
#include "gfx/include/zetterraineditor.h"
#include "gfx/include/zetterrainmanager.h"
#include "host/include/zethost.h"
#include "samples/samplehelp.h"
#include "win32/keys.h"
#include "win32/userpath.h"

namespace
{

constexpr const char* kDefaultScript = "Media/Terrain/t0001.ss";
// World units from the eye within which patches are drawn at the high level.
constexpr float kDetailDistance = 1100.0f;

const char* const kHelp =
    "terrainedit [SCRIPT.ss] [framework switches]\n"
    "The terrain editor over the default terrain of the run tree, or over the\n"
    "terrain script SCRIPT.ss (a Linux path).\n"
    "\n"
    "The panel: \"Laden\" loads a terrain script, \"Erstellen\" builds the\n"
    "demonstration terrain, \"Speichern\" saves it under a new name, the sliders\n"
    "tune stretch, height scale, water level and texture repeats, \"Blend\n"
    "Textures\" bakes the page textures, \"Beenden\" closes the editor.\n"
    "\n"
    "Keys:\n"
    "  arrows    move the height grid's origin\n"
    "  E         open the editor again after \"Beenden\"\n"
    "  F5        detail by distance or one level for the whole land\n"
    "  Escape    quit and print what the terrain was left at\n"
    "\n";

struct SEditorSample
{
    IZetTerrainEditor* editor = nullptr;
    IZetTerrainManager* terrain = nullptr;
    int font = -1;
    // Set by the sample's own frame, which only runs while the editor is closed.
    bool editorOpen = false;
    bool byDistance = true;
    // The terrain script shown first: the engine's path, and as the user wrote it.
    std::string script = kDefaultScript;
    std::string shownScript = kDefaultScript;
};
SEditorSample g_sample;

// The camera straight above (x, z), so the screen shows the ground one world
// unit per pixel, as the device's projection maps it.
void LookDown(IZetCamController* camera, float x, float z)
{
    camera->SetPosition(ZetVector(x, 1000.0f, z));
    const ZetVector was = camera->GetLookAt() - camera->GetPosition();
    camera->Turn(0.0f, -std::atan2(was.y, std::sqrt(was.x * was.x + was.z * was.z)));
    camera->Turn(-std::atan2(was.x, was.z), 0.0f);
    camera->Turn(0.0f, -1.5707f);
    camera->UpdateView(0.0f);
}

HRESULT OnCreated(CZetHost& host, int, int)
{
    IZetGFXDevice* device = host.Device();
    device->CreateFont(15, 0, 700, false, L"Arial", &g_sample.font);
    g_sample.terrain = device->GetTerrainManager();
    g_sample.editor = device->GetTerrainEditor();
    if (g_sample.terrain == nullptr || g_sample.editor == nullptr)
    {
        std::fprintf(stderr, "terrainedit: the graphics library has no terrain editor\n");
        return E_FAIL;
    }
    // Read-write buffers: the repeat sliders rewrite the vertices.
    g_sample.terrain->SetBufferFlag(0);
    if (!g_sample.terrain->LoadScript(g_sample.script.c_str(), true))
        std::fprintf(stderr, "terrainedit: cannot load the terrain script %s\n", g_sample.shownScript.c_str());
    g_sample.terrain->SetDetailDistance(kDetailDistance);
    if (IZetCamController* camera = device->GetCamera(); camera != nullptr)
        LookDown(camera, 1024.0f, 1024.0f);
    g_sample.editor->CreatePanel();
    g_sample.editor->Activate(true);
    g_sample.editorOpen = true;
    return S_OK;
}

// The frame while the editor is closed: the terrain and a hint.
void OnRender(CZetHost& host, double, float elapsed)
{
    IZetGFXDevice* device = host.Device();
    g_sample.editorOpen = false;
    if (FAILED(device->BeginRendering(true, true, false)))
        return;
    ZetVector origin(0.0f, 0.0f, 0.0f);
    g_sample.terrain->Render(&origin, 0, 0, false, 2);
    g_sample.terrain->RenderWater(0, elapsed);
    device->QueueText(g_sample.font, 10, 10, 0, 1.0f, 1.0f, 0.6f, 1.0f,
                      "E opens the terrain editor, F5 detail by distance, Escape quits");
    device->Render2D();
    device->EndRendering();
}

void OnKey(CZetHost& host, UINT key, bool down, bool)
{
    if (!down)
        return;
    if (key == VK_ESCAPE)
    {
        // What the editor left the terrain at, for whoever ran the program.
        IZetTerrainManager* terrain = g_sample.terrain;
        std::printf(
            "terrainedit: terrain %ls, stretch %.1f, height scale %.1f, water level %.1f, repeats %d %d %d\n",
            terrain->GetTerrainName(), terrain->GetStretch(), terrain->GetHeightScale(),
            terrain->GetWaterLevel(), terrain->GetTexStageLevel(1).u, terrain->GetTexStageLevel(2).u,
            terrain->GetTexStageLevel(3).u);
        std::fflush(stdout);
        host.Device()->Shutdown();
    }
    else if (key == VK_F5)
    {
        g_sample.byDistance = !g_sample.byDistance;
        g_sample.terrain->SetDetailDistance(g_sample.byDistance ? kDetailDistance : 0.0f);
        std::printf("terrainedit: detail by distance %s\n", g_sample.byDistance ? "on" : "off");
        std::fflush(stdout);
    }
    else if (key == 'E' && !g_sample.editorOpen)
    {
        g_sample.editor->Activate(true);
        g_sample.editorOpen = true;
    }
}

LRESULT OnMessage(CZetHost&, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                  bool* noFurtherProcessing)
{
    if (!g_sample.editorOpen || g_sample.editor == nullptr)
        return 0;
    const LRESULT handled = g_sample.editor->MsgProc(window, message, wParam, lParam);
    if (handled != 0 && noFurtherProcessing != nullptr)
        *noFurtherProcessing = true;
    return handled;
}

} // namespace

int main(int argc, char** argv)
{
    if (AsksForHelp(argc, argv))
    {
        // The framework adds its switches and makes no window.
        std::fputs(kHelp, stdout);
        CZetHost host;
        return host.Run(L"terrainedit", SZetHostCallbacks{});
    }
    for (int i = 1; i < argc; ++i)
    {
        if (argv[i][0] != '-' && argv[i][0] != '\0')
        {
            std::string reason;
            if (!win32::EnginePathFromUser(argv[i], g_sample.script, reason))
            {
                std::fprintf(stderr, "terrainedit: %s\n", reason.c_str());
                return 2;
            }
            g_sample.shownScript = argv[i];
        }
    }
    CZetHost host;
    if (!host.Load())
        return 1;
    if (!host.LoadGenerators())
        std::fprintf(stderr,
                     "terrainedit: the generators library Zet_GEN is missing; Blend Textures does nothing\n");
    SZetHostCallbacks callbacks;
    callbacks.created = &OnCreated;
    callbacks.render = &OnRender;
    callbacks.keyboard = &OnKey;
    callbacks.message = &OnMessage;
    return host.Run(L"Zet-Engine: terrainedit", callbacks);
}

// hello: a first game on the Zet Engine. A window with a textured sprite
// drifting across it, a line of text and a button that changes the sprite's
// colour. Escape quits. It takes the framework's switches (--help lists them):
//   hello -headless -constantframetime:0.016 -screenshotafterframe:30 -quitafterframe:30
#include "gfx/include/zetgfxdevice.h"
#include "gfx/include/zetguimanager.h"
#include "gfx/include/zetspritemanager.h"
#include "gfx/include/zettexturemanager.h"
#include "host/include/zethost.h"
#include "win32/keys.h"

namespace
{
constexpr int kColourButton = 1;
const D3DXCOLOR kTints[] = {{1.0f, 1.0f, 1.0f, 1.0f}, {0.3f, 1.0f, 0.4f, 1.0f}, {0.4f, 0.6f, 1.0f, 1.0f}};

// The game's state: ids the engine hands out and plain values, nothing that
// must be released at the end of the process.
struct SHello
{
    int font = -1;
    int disc = -1;   // texture id
    int dialog = -1; // GUI dialog id
    int tint = 0;    // index into kTints, advanced by the button
    float x = 100.0f;
    float speed = 120.0f; // pixels per second, negative to the left
};
SHello g_hello;

// The GUI calls this for every control event.
void OnGUIEvent(UINT event, int control)
{
    if (event == ZET_GUI_BUTTON_CLICKED && control == kColourButton)
        g_hello.tint = (g_hello.tint + 1) % 3;
}

HRESULT OnCreated(CZetHost& host, int width, int height)
{
    IZetGFXDevice* device = host.Device();
    device->CreateFont(32, 0, 700, false, L"Arial", &g_hello.font);
    // Media paths are relative to the program's folder: zet_add_game copied
    // the assets folder there.
    g_hello.disc = device->GetTextureManager()->LoadTexture("assets/disc.png", nullptr, 1.0f, nullptr, 1,
                                                            nullptr, 0.0f, 0.0f, 1);
    IZetGUIManager* gui = device->GetGUIManager();
    gui->CreateDialog(&g_hello.dialog);
    gui->SetSize(g_hello.dialog, width, height);
    gui->SetCallback(g_hello.dialog, &OnGUIEvent);
    gui->AddButton(g_hello.dialog, kColourButton, L"Change colour", 40, height - 80, 200, 40, 0, false);
    const float sky[4] = {0.05f, 0.08f, 0.2f, 1.0f};
    device->SetClearColor(sky);
    return g_hello.disc >= 0 ? S_OK : E_FAIL;
}

void OnMove(CZetHost& host, double, float elapsed)
{
    // Back and forth between the window's edges.
    g_hello.x += g_hello.speed * elapsed;
    if ((g_hello.x < 40.0f && g_hello.speed < 0.0f) ||
        (g_hello.x > host.Width() - 168.0f && g_hello.speed > 0.0f))
        g_hello.speed = -g_hello.speed;
}

void OnRender(CZetHost& host, double, float elapsed)
{
    IZetGFXDevice* device = host.Device();
    if (FAILED(device->BeginRendering(true, true, false)))
        return;
    device->GetSpriteManager()->AddSprite(g_hello.disc, ZetVector(g_hello.x, 200.0f, 1.0f), 128, 128,
                                          &kTints[g_hello.tint], 2);
    device->QueueText(g_hello.font, 40, 40, 0, 1.0f, 1.0f, 1.0f, 1.0f, "Hello, Zet Engine!");
    device->Render2D();
    device->GetGUIManager()->RenderDialog(g_hello.dialog, elapsed);
    device->EndRendering();
}

LRESULT OnMessage(CZetHost& host, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                  bool* noFurtherProcessing)
{
    IZetGUIManager* gui = host.Device() != nullptr ? host.Device()->GetGUIManager() : nullptr;
    if (gui != nullptr && gui->MsgProc(g_hello.dialog, window, message, wParam, lParam) &&
        noFurtherProcessing != nullptr)
        *noFurtherProcessing = true;
    return 0;
}

void OnKey(CZetHost& host, UINT key, bool down, bool)
{
    if (down && key == VK_ESCAPE)
        host.Device()->Shutdown();
}
} // namespace

int main()
{
    CZetHost host; // owns the devices; released before main returns
    if (!host.Load())
        return 1;
    SZetHostCallbacks callbacks;
    callbacks.created = &OnCreated;
    callbacks.move = &OnMove;
    callbacks.render = &OnRender;
    callbacks.message = &OnMessage;
    callbacks.keyboard = &OnKey;
    return host.Run(L"Hello, Zet Engine", callbacks);
}

// The 2D animation sample: three flip-book animations (a spinning coin, a
// pulsing orb, a waving flag) shown on the screen along the top and as
// camera-facing sprites in the world.
//
// The manager steps one animation at a time: the one picked with 1, 2 or 3
// plays (looping), and picking another rewinds the one before to its first
// frame; the others hold their frame. The arrow keys move the free camera
// through the world sprites, page up and down lift and lower it.
#include <cstdio>
#include <string>

#include "d3dx/d3dx9.h"
#include "gfx/include/zetanimationmanager2d.h"
#include "gfx/include/zetcamcontroller.h"
#include "gfx/include/zettexturemanager.h"
#include "host/include/zethost.h"
#include "win32/keys.h"

namespace
{
struct SAnimationKind
{
    const char* name;
    const char* framePattern; // with %i for the frame number
    int frames;
    float frameTime;
};
constexpr SAnimationKind kKinds[] = {
    {"coin", "Media/Anim/coin%i.png", 8, 0.08f},
    {"orb", "Media/Anim/orb%i.png", 6, 0.1f},
    {"flag", "Media/Anim/flag%i.png", 4, 0.15f},
};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

struct SScene
{
    IZetAnimationManager2D* animations = nullptr;
    int ids[kKindCount] = {-1, -1, -1};
    int playing = 0;
    int font = -1;
    ZetVector cameraStep;
};
SScene g_scene;

HRESULT OnCreated(CZetHost& host, int, int)
{
    IZetGFXDevice* device = host.Device();
    device->CreateFont(18, 0, 700, false, L"Arial", &g_scene.font);
    g_scene.animations = device->GetAnimation2DManager();
    if (g_scene.animations == nullptr)
        return E_FAIL;
    IZetTextureManager* textures = device->GetTextureManager();
    // The sprite batch never binds the texture on id 0: a placeholder takes it.
    const DWORD placeholder = 0;
    textures->CreateTextureFromPixels(&placeholder, 1, 1);
    for (int k = 0; k < kKindCount; ++k)
    {
        if (g_scene.animations->FindAnimation(kKinds[k].name) >= 0)
            continue;
        const int id = g_scene.animations->AddAnimation(kKinds[k].name);
        for (int f = 0; f < kKinds[k].frames; ++f)
        {
            char file[64];
            std::snprintf(file, sizeof file, kKinds[k].framePattern, f);
            const int texture = textures->LoadTexture(file, nullptr, 1.0f, nullptr, 0, nullptr, 0, 0, 1);
            // The frame vector says where the frame's centre lies in it.
            const ZetVector centre(32.0f, 32.0f, 0.0f);
            g_scene.animations->AddFrame(id, texture, &centre);
        }
        g_scene.animations->SetFrameTime(id, &kKinds[k].frameTime);
        g_scene.ids[k] = id;
    }
    // Each picks its first frame; the one animated last is the one playing.
    for (int k = kKindCount - 1; k >= 0; --k)
        g_scene.animations->Animate(g_scene.ids[k], ZET_ANIMATION_LOOP);
    IZetCamController* camera = device->GetCamera();
    camera->SetPosition(ZetVector(0.0f, 40.0f, -520.0f));
    camera->Turn(0.0f, 0.0f); // looking along +z
    const float clear[4] = {0.08f, 0.1f, 0.14f, 1.0f};
    device->SetClearColor(clear);
    return S_OK;
}

void OnKey(CZetHost&, UINT key, bool down, bool)
{
    const float step = down ? 200.0f : 0.0f;
    if (key >= '1' && key < '1' + kKindCount && down)
        g_scene.playing = static_cast<int>(key - '1');
    else if (key == VK_LEFT)
        g_scene.cameraStep.x = -step;
    else if (key == VK_RIGHT)
        g_scene.cameraStep.x = step;
    else if (key == VK_UP)
        g_scene.cameraStep.z = step;
    else if (key == VK_DOWN)
        g_scene.cameraStep.z = -step;
    else if (key == VK_PRIOR)
        g_scene.cameraStep.y = step;
    else if (key == VK_NEXT)
        g_scene.cameraStep.y = -step;
}

void OnMove(CZetHost& host, double, float elapsed)
{
    IZetCamController* camera = host.Device()->GetCamera();
    const ZetVector& s = g_scene.cameraStep;
    camera->Move(ZetVector(s.x * elapsed, s.y * elapsed, s.z * elapsed));
}

void OnRender(CZetHost& host, double, float elapsed)
{
    IZetGFXDevice* device = host.Device();
    IDirect3DDevice9* d3d = device->GetDevice();
    IZetAnimationManager2D* animations = g_scene.animations;
    device->GetCamera()->UpdateView(0.0f);
    // World sprites are drawn with the device's projection when the batch is
    // flushed; screen sprites and text come already transformed. World
    // sprites are laid out as screen sprites are, y growing downwards, so the
    // projection turns the world upside down to show them upright and facing.
    D3DXMATRIX perspective, flip;
    D3DXMatrixPerspectiveFovLH(&perspective, D3DX_PI / 4.0f, static_cast<float>(host.Width()) / host.Height(),
                               1.0f, 5000.0f);
    D3DXMatrixScaling(&flip, 1.0f, -1.0f, 1.0f);
    perspective = perspective * flip;
    d3d->SetTransform(D3DTS_PROJECTION, &perspective);

    device->BeginRendering(true, true, false);
    animations->Animate(g_scene.ids[g_scene.playing], ZET_ANIMATION_LOOP);
    for (int k = 0; k < kKindCount; ++k)
    {
        const int id = g_scene.ids[k];
        // Time passes once per frame, with the screen sprite; the world one
        // shows the same frame.
        ZetVector screen(120.0f + 200.0f * k, 60.0f, 10.0f);
        animations->RenderAnimation(id, &screen, k == g_scene.playing ? elapsed : 0.0f, false);
        for (int row = 0; row < 3; ++row)
        {
            ZetVector world(-260.0f + 200.0f * k, 8.0f, 200.0f * row);
            animations->RenderAnimation(id, &world, 0.0f, true);
        }
    }
    device->QueueText(g_scene.font, 10, 10, 0, 1.0f, 1.0f, 1.0f, 1.0f, "Playing: %s",
                      kKinds[g_scene.playing].name);
    device->QueueText(g_scene.font, 10, 740, 0, 0.7f, 0.7f, 0.7f, 1.0f,
                      "1 coin   2 orb   3 flag   arrows, page up and down move the camera");
    device->Render2D();
    device->EndRendering();
}
} // namespace

int main()
{
    CZetHost host;
    if (!host.Load())
        return 1;
    SZetHostCallbacks callbacks;
    callbacks.created = &OnCreated;
    callbacks.move = &OnMove;
    callbacks.render = &OnRender;
    callbacks.keyboard = &OnKey;
    return host.Run(L"Zet-Engine: animation2d", callbacks);
}

// The particle sample: a fountain bouncing on the ground plane, an additive
// fire and smoke drifting with the wind, drawn as point sprites by the
// graphics library's particle systems.
//
// Keys: 1, 2 and 3 switch the fountain, the fire and the smoke on and off;
// space adds another fountain (up to eight); R restarts every emitter. The
// live particle count is shown at the top left.
#include <cstdio>
#include <vector>

#include "d3dx/d3dx9.h"
#include "gfx/include/zetcamcontroller.h"
#include "gfx/include/zetparticlesystem.h"
#include "host/include/zethost.h"
#include "win32/keys.h"

namespace
{
// Caps only the fountains added with space; the first three emitters are not counted.
constexpr int kMaxExtraFountains = 8;

struct SEmitter
{
    int id;
    bool additive;
};

// OnKey maps keys 1 to 3 onto emitters 0 to 2, so OnCreated must add the fountain, the fire and
// the smoke first and in that order.
struct SScene
{
    IZetParticleSystem* particles = nullptr;
    std::vector<SEmitter> emitters; // fountain, fire, smoke, then added fountains
    int font = -1;
    int extraFountains = 0;
};
SScene g_scene;

// Calls one of the particle system's vector setters through a member pointer, building the
// ZetVector from three floats.
void SetVector(void (IZetParticleSystem::*set)(int, ZetVector), int id, float x, float y, float z)
{
    (g_scene.particles->*set)(id, ZetVector(x, y, z));
}

int AddFountain(float x, float z, float red, float green, float blue)
{
    IZetParticleSystem* p = g_scene.particles;
    const int id = p->CreateEmitter();
    // If 6 particles are released every 0.01 s and each lives 4 s, about 2400 are alive at once,
    // which stays within the 3000 cap.
    p->SetMaxParticles(id, 3000);
    p->SetReleaseCount(id, 6);
    p->SetReleaseInterval(id, 0.01f);
    p->SetLifetime(id, 4.0f);
    p->SetPointSize(id, 7.0f);
    p->SetColor(id, red, green, blue, 1.0f);
    SetVector(&IZetParticleSystem::SetEmitPosition, id, x, 0.2f, z);
    SetVector(&IZetParticleSystem::SetEmitVelocity, id, 0.0f, 11.0f, 0.0f);
    SetVector(&IZetParticleSystem::SetGravity, id, 0.0f, -9.81f, 0.0f);
    p->SetAirDrag(id, false);
    p->SetVelocitySpread(id, 2.0f);
    // The plane through the origin with normal +y is the ground; particles that reach it bounce,
    // using the factor 0.55.
    p->AddCollisionPlane(id, ZetVector(0.0f, 1.0f, 0.0f), ZetVector(0.0f, 0.0f, 0.0f), 0.55f,
                         ZET_COLLISION_BOUNCE);
    // InitEmitter is called last, after every setting is in place.
    p->InitEmitter(id);
    // Fountains, the first one and the ones added with space alike, are drawn with additive true.
    g_scene.emitters.push_back({id, true});
    return id;
}

void AddFire()
{
    IZetParticleSystem* p = g_scene.particles;
    const int id = p->CreateEmitter();
    p->SetMaxParticles(id, 1500);
    p->SetReleaseCount(id, 10);
    p->SetReleaseInterval(id, 0.01f);
    p->SetLifetime(id, 1.1f);
    p->SetPointSize(id, 22.0f);
    p->SetColor(id, 1.0f, 0.45f, 0.1f, 1.0f);
    SetVector(&IZetParticleSystem::SetEmitPosition, id, 0.0f, 0.5f, 0.0f);
    SetVector(&IZetParticleSystem::SetEmitVelocity, id, 0.0f, 2.5f, 0.0f);
    SetVector(&IZetParticleSystem::SetGravity, id, 0.0f, 2.0f, 0.0f);
    p->SetAirDrag(id, true); // with no wind the drag pulls the flames together
    p->SetVelocitySpread(id, 1.2f);
    p->InitEmitter(id);
    g_scene.emitters.push_back({id, true});
}

void AddSmoke()
{
    IZetParticleSystem* p = g_scene.particles;
    const int id = p->CreateEmitter();
    p->SetMaxParticles(id, 400);
    p->SetReleaseCount(id, 2);
    p->SetReleaseInterval(id, 0.04f);
    p->SetLifetime(id, 5.0f);
    p->SetPointSize(id, 40.0f);
    p->SetColor(id, 0.75f, 0.75f, 0.75f, 1.0f);
    SetVector(&IZetParticleSystem::SetEmitPosition, id, 9.0f, 0.5f, 0.0f);
    SetVector(&IZetParticleSystem::SetEmitVelocity, id, 0.0f, 2.0f, 0.0f);
    SetVector(&IZetParticleSystem::SetWind, id, 3.0f, 0.8f, 0.0f);
    p->SetAirDrag(id, true);
    p->SetVelocitySpread(id, 0.6f);
    p->SetTextureFile(id, "Media/smoke.png");
    p->InitEmitter(id);
    // The smoke is the only emitter drawn with additive false.
    g_scene.emitters.push_back({id, false});
}

HRESULT OnCreated(CZetHost& host, int, int)
{
    IZetGFXDevice* device = host.Device();
    device->CreateFont(18, 0, 700, false, L"Arial", &g_scene.font);
    g_scene.particles = device->GetParticleSystemManager();
    if (g_scene.particles == nullptr)
        return E_FAIL;
    // Emitters are added only while the list is empty, so a second created callback does not
    // duplicate them.
    if (g_scene.emitters.empty())
    {
        AddFountain(-9.0f, 0.0f, 0.35f, 0.65f, 1.0f);
        AddFire();
        AddSmoke();
    }
    IZetCamController* camera = device->GetCamera();
    camera->SetPosition(ZetVector(0.0f, 7.0f, -30.0f));
    camera->Turn(0.0f, -0.12f);
    const float clear[4] = {0.02f, 0.02f, 0.06f, 1.0f};
    device->SetClearColor(clear);
    return S_OK;
}

void OnKey(CZetHost&, UINT key, bool down, bool)
{
    // Key releases are ignored, and so are keys pressed before the particle system exists.
    if (!down || g_scene.particles == nullptr)
        return;
    IZetParticleSystem* p = g_scene.particles;
    if (key >= '1' && key <= '3')
    {
        // key - '1' gives 0, 1 or 2, which always index the three emitters OnCreated added first.
        const int id = g_scene.emitters[key - '1'].id;
        p->SetEnabled(id, !p->GetEnabled(id));
    }
    else if (key == VK_SPACE && g_scene.extraFountains < kMaxExtraFountains)
    {
        const int n = g_scene.extraFountains++;
        const float hue = static_cast<float>(n) / kMaxExtraFountains;
        // For n = 0 the fountain stands at x = -14 with colour (1, 0.4, 0.5); for n = 7, hue
        // 0.875, it stands at x = 14 with colour (0.125, 0.925, 0.5). Every added fountain stands
        // at z = 8.
        AddFountain(-14.0f + 4.0f * n, 8.0f, 1.0f - hue, 0.4f + 0.6f * hue, 0.5f);
    }
    else if (key == 'R')
    {
        // This covers every emitter, including the fountains added with space.
        for (const SEmitter& e : g_scene.emitters)
            p->RestartEmitter(e.id);
    }
}

void OnMove(CZetHost&, double, float elapsed)
{
    if (g_scene.particles != nullptr)
        g_scene.particles->UpdateAll(elapsed);
}

void OnRender(CZetHost& host, double, float)
{
    IZetGFXDevice* device = host.Device();
    IDirect3DDevice9* d3d = device->GetDevice();
    device->GetCamera()->UpdateView(0.0f);
    // The device keeps a screen projection for 2D; the particles live in a
    // perspective world and put it back for the overlay.
    D3DXMATRIX perspective, screen;
    d3d->GetTransform(D3DTS_PROJECTION, &screen);
    D3DXMatrixPerspectiveFovLH(&perspective, D3DX_PI / 4.0f, static_cast<float>(host.Width()) / host.Height(),
                               1.0f, 500.0f);
    device->BeginRendering(true, true, false);
    d3d->SetTransform(D3DTS_PROJECTION, &perspective);
    // Sums the live particles of every emitter for the counter at the top left.
    int living = 0;
    for (const SEmitter& e : g_scene.emitters)
    {
        g_scene.particles->RenderEmitter(e.id, true, e.additive);
        living += g_scene.particles->GetActiveCount(e.id);
    }
    // The text overlay is placed with the screen projection, not with the particles' perspective
    // one.
    d3d->SetTransform(D3DTS_PROJECTION, &screen);
    device->QueueText(g_scene.font, 10, 10, 0, 1.0f, 1.0f, 1.0f, 1.0f, "Particles: %i", living);
    device->QueueText(g_scene.font, 10, 34, 0, 0.7f, 0.7f, 0.7f, 1.0f,
                      "1 fountain   2 fire   3 smoke   space more fountains   R restart");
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
    return host.Run(L"Zet-Engine: particles", callbacks);
}

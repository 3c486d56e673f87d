// CParticleSystemManager: the graphics library's particle-system manager
// behind IZetParticleSystem.
//
// Emitters are drawn between two of the manager's state blocks: a block of
// every state is captured before, the point-sprite states (normal alpha
// blending, or additive) are applied, and the captured block restores the
// device afterwards, so whatever the caller had set survives a draw.
//
// What it works with is handed in by the graphics device: the Direct3D
// device (SetDevice, with every device creation) and the log that failures go
// to (the engine text log). Without a device InitEmitter fails and nothing
// draws.
//
// Ownership: the graphics device owns the manager. The manager owns its
// emitters and its three state blocks. Vertex buffers and state blocks belong
// to the device's default pool: OnLostDevice drops them and OnResetDevice
// makes them again, so emitters keep drawing across a device reset.
#pragma once

#include <memory>

#include "gfx/include/zetparticlesystem.h"
#include "gfx/particles/particleemitter.h"
#include "misc/memorymanager.h"
#include "misc/textlog.h"

class CParticleSystemManager : public IZetParticleSystem
{
public:
    CParticleSystemManager();
    ~CParticleSystemManager() override;
    CParticleSystemManager(const CParticleSystemManager&) = delete;
    CParticleSystemManager& operator=(const CParticleSystemManager&) = delete;

    int CreateEmitter() override;
    int DeleteEmitter(int emitter) override;
    void SetMaxParticles(int emitter, int maxParticles) override;
    int GetMaxParticles(int emitter) override;
    void SetReleaseCount(int emitter, int count) override;
    int GetReleaseCount(int emitter) override;
    void SetReleaseInterval(int emitter, float seconds) override;
    float GetReleaseInterval(int emitter) override;
    void SetLifetime(int emitter, float seconds) override;
    float GetLifetime(int emitter) override;
    void SetPointSize(int emitter, float size) override;
    float GetPointSize(int emitter) override;
    float GetMaxPointSize(int emitter) override;
    void SetColor(int emitter, float red, float green, float blue, float alpha) override;
    D3DXCOLOR GetColor(int emitter) override;
    void SetEmitPosition(int emitter, ZetVector position) override;
    ZetVector GetEmitPosition(int emitter) override;
    void SetEmitVelocity(int emitter, ZetVector velocity) override;
    ZetVector GetEmitVelocity(int emitter) override;
    void SetGravity(int emitter, ZetVector gravity) override;
    ZetVector GetGravity(int emitter) override;
    void SetWind(int emitter, ZetVector wind) override;
    ZetVector GetWind(int emitter) override;
    void SetAirDrag(int emitter, bool airDrag) override;
    bool GetAirDrag(int emitter) override;
    void SetVelocitySpread(int emitter, float spread) override;
    float GetVelocitySpread(int emitter) override;
    void AddCollisionPlane(int emitter, ZetVector normal, ZetVector point, float restitution,
                           int response) override;
    void SetEnabled(int emitter, bool enabled) override;
    bool GetEnabled(int emitter) override;
    HRESULT InitEmitter(int emitter) override;
    HRESULT UpdateEmitter(int emitter, float elapsedSeconds) override;
    int UpdateAll(float elapsedSeconds) override;
    HRESULT RenderEmitter(int emitter, bool fade, bool additive) override;
    int RenderAll(bool fade, bool additive) override;
    int GetActiveCount(int emitter) override;
    void SetTextureFile(int emitter, const char* fileName) override;
    void RestartEmitter(int emitter) override;

    // Collaborators, handed in by the graphics device.
    void SetDevice(IDirect3DDevice9* device) { m_device = device; }
    void SetLog(IZetTextLog* log) { m_log = log; }
    // Device hooks: drop the default-pool objects, and make them again for
    // every emitter that was initialised and for the state blocks once made.
    void OnLostDevice();
    HRESULT OnResetDevice();
    // Makes every initialised emitter's vertex buffer again; the first failure.
    HRESULT RecreateVertexBuffers();

    int GetEmitterCount() const { return m_emitterCount; }
    // Null for an unknown id.
    CParticleEmitter* GetEmitter(int emitter) const;
    bool HasStateBlocks() const { return !m_stateBlocksPending; }

private:
    HRESULT CreateStateBlocks();
    void ReleaseStateBlocks();
    void RecordPointSpriteStates(bool additive);
    // Draws with the saved, normal or additive blocks around it; the blocks
    // are left out while they do not exist.
    template <typename Draw> HRESULT WithStates(bool additive, Draw draw);

    struct Entry
    {
        CParticleEmitter* emitter;
        // Its drawing failed in the last RenderAll, so a lasting failure is
        // logged once, not every frame.
        bool failing;
    };
    CGrowableArray<Entry> m_emitters;
    int m_emitterCount = 0;
    IDirect3DStateBlock9* m_savedState = nullptr;
    IDirect3DStateBlock9* m_normalState = nullptr;
    IDirect3DStateBlock9* m_additiveState = nullptr;
    bool m_stateBlocksPending = true;
    // Blocks once made are made again after a reset.
    bool m_stateBlocksWanted = false;
    IDirect3DDevice9* m_device = nullptr;
    IZetTextLog* m_log = nullptr;
};

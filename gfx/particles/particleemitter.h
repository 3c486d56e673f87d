// CParticleEmitter: one point-sprite particle emitter of the particle-system
// manager.
//
// Living particles sit in a singly linked list, newest first; dead ones go to
// a free list and are reused before anything new is made, so a warm emitter
// allocates nothing per frame. Particles are made in blocks the emitter owns
// (more particles per block as the emitter grows), never one by one.
//
// Drawing fills a ring of discardSize vertices chunk by chunk: each chunk is
// flushSize vertices, locked without overwrite while the ring has room ahead
// and with discard when it wraps to vertex 0, so the driver never waits for a
// chunk still being drawn.
//
// Ownership: the manager owns its emitters. An emitter owns its particles,
// planes and texture-file name, and one reference to its vertex buffer and its
// texture; the vertex buffer lives in the default pool, so the manager drops
// it when the device is lost (ReleaseDeviceObjects) and makes it again on
// reset (RecreateVertexBuffer). The device is handed in and only borrowed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "d3d9/d3d9.h"
#include "d3dx/d3dx9.h"
#include "win32/types.h"

class CParticleEmitter
{
public:
    // One vertex of the point list: position and packed ARGB colour.
    struct Vertex
    {
        float x, y, z;
        DWORD colour;
    };
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    static constexpr DWORD kUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS;

    struct Particle
    {
        D3DXVECTOR3 position;
        D3DXVECTOR3 velocity;
        float birthTime = 0.0f;
        float age = 0.0f;
        Particle* next = nullptr;
    };
    struct CollisionPlane
    {
        D3DXVECTOR3 normal;
        D3DXVECTOR3 point;
        float restitution = 0.0f;
        int response = 0;
    };

    // The packed colour of a particle t of the way through its life: each
    // channel (int)(c * 255), faded (int)((int)(c * 255) - c * 255 * t).
    static DWORD PackColour(const D3DXCOLOR& colour, float t, bool fade);

    CParticleEmitter();
    ~CParticleEmitter();
    CParticleEmitter(const CParticleEmitter&) = delete;
    CParticleEmitter& operator=(const CParticleEmitter&) = delete;

    // Makes the vertex buffer, reads the point-size caps and loads the
    // texture file. 0, or E_FAIL when the buffer or the texture fails.
    HRESULT Init(IDirect3DDevice9* device);
    // Drops and makes again the default-pool vertex buffer (device loss and
    // reset); the next chunk starts over at the beginning of the ring.
    void ReleaseVertexBuffer();
    HRESULT RecreateVertexBuffer(IDirect3DDevice9* device);
    // Init has made a vertex buffer once, so a reset makes it again.
    bool WasInitialised() const { return m_initialised; }

    // 0, or E_OUTOFMEMORY when no particle could be made.
    HRESULT Update(float elapsedSeconds);
    // Draws the living particles with the device's current states. 0, the
    // first failing lock or draw, or D3DERR_INVALIDCALL before Init.
    HRESULT Render(bool fade);
    void Restart();
    void AddCollisionPlane(const D3DXVECTOR3& normal, const D3DXVECTOR3& point, float restitution,
                           int response);

    int GetActiveCount() const { return m_activeCount; }
    int GetMaxParticles() const { return m_maxParticles; }
    void SetMaxParticles(int count) { m_maxParticles = count; }
    int GetReleaseCount() const { return m_releaseCount; }
    void SetReleaseCount(int count) { m_releaseCount = count; }
    float GetReleaseInterval() const { return m_releaseInterval; }
    void SetReleaseInterval(float seconds) { m_releaseInterval = seconds; }
    float GetLifetime() const { return m_lifetime; }
    void SetLifetime(float seconds) { m_lifetime = seconds; }
    float GetPointSize() const { return m_pointSize; }
    void SetPointSize(float size) { m_pointSize = size; }
    float GetMaxPointSize() const { return m_maxPointSize; }
    bool HasPerVertexPointSize() const { return m_perVertexPointSize; }
    const D3DXCOLOR& GetColour() const { return m_colour; }
    void SetColour(const D3DXCOLOR& colour) { m_colour = colour; }
    const D3DXVECTOR3& GetEmitPosition() const { return m_emitPosition; }
    void SetEmitPosition(const D3DXVECTOR3& position) { m_emitPosition = position; }
    const D3DXVECTOR3& GetEmitVelocity() const { return m_emitVelocity; }
    void SetEmitVelocity(const D3DXVECTOR3& velocity) { m_emitVelocity = velocity; }
    const D3DXVECTOR3& GetGravity() const { return m_gravity; }
    void SetGravity(const D3DXVECTOR3& gravity) { m_gravity = gravity; }
    const D3DXVECTOR3& GetWind() const { return m_wind; }
    void SetWind(const D3DXVECTOR3& wind) { m_wind = wind; }
    bool GetAirDrag() const { return m_airDrag; }
    void SetAirDrag(bool airDrag) { m_airDrag = airDrag; }
    float GetVelocitySpread() const { return m_velocitySpread; }
    void SetVelocitySpread(float spread) { m_velocitySpread = spread; }
    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    void SetTextureFile(const char* fileName) { m_textureFile = fileName != nullptr ? fileName : ""; }

    // For tests: the living particles newest first, the sum of the steps,
    // the first vertex of the chunk filled last, the ring's sizes.
    const Particle* GetFirstActive() const { return m_active; }
    float GetCurrentTime() const { return m_currentTime; }
    UINT GetVertexBufferOffset() const { return m_vbOffset; }
    UINT GetFlushSize() const { return m_flushSize; }
    UINT GetDiscardSize() const { return m_discardSize; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_vertexBuffer; }
    IDirect3DTexture9* GetTexture() const { return m_texture; }
    // Particles made so far, living and free.
    int GetAllocatedCount() const { return m_allocated; }

private:
    // A particle from the free list, or from a new block; null when no
    // block can be made.
    Particle* TakeParticle();
    // Locks the chunk at m_vbOffset; null on failure, with the error in *result.
    Vertex* LockChunk(HRESULT* result);
    HRESULT DrawChunk(UINT count);
    void AdvanceChunk();

    UINT m_vbOffset = 0;
    UINT m_flushSize = 512;
    UINT m_discardSize = 2048;
    Particle* m_active = nullptr;
    Particle* m_free = nullptr;
    std::vector<CollisionPlane> m_planes; // oldest first; tested newest first
    int m_activeCount = 0;
    float m_currentTime = 0.0f;
    float m_lastReleaseTime = 0.0f;
    float m_maxPointSize = 0.0f;
    bool m_perVertexPointSize = false;
    bool m_initialised = false;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
    int m_maxParticles = 1;
    int m_releaseCount = 1;
    float m_releaseInterval = 1.0f;
    float m_lifetime = 1.0f;
    float m_pointSize = 1.0f;
    D3DXCOLOR m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 m_emitPosition;
    D3DXVECTOR3 m_emitVelocity;
    D3DXVECTOR3 m_gravity;
    D3DXVECTOR3 m_wind;
    bool m_airDrag = true;
    float m_velocitySpread = 1.0f;
    std::string m_textureFile = "Media/particle.bmp";
    bool m_enabled = true;

    std::vector<std::unique_ptr<Particle[]>> m_blocks;
    int m_allocated = 0;
};

// The particle-system interface of the graphics device: any number of
// point-sprite emitters, each releasing particles at a fixed interval from
// one position, moving them under gravity and wind, letting them bounce off,
// stick to or die at collision planes, and drawing them as textured point
// sprites whose colour may fade over their lifetime.
//
// Ownership: the graphics device owns the manager (created with its other
// managers, deleted at its cleanup); the manager owns every emitter and its
// particles. Callers keep emitter ids: indices in creation order, so deleting
// an emitter moves every later one down by one id. The slot order of the
// operations is binding: callers in other deliverables use the virtual table.
//
// Vectors are ZetVectors passed by value; w is ignored. An unknown emitter id
// makes a setter do nothing, a getter answer zero (false, a zero vector or
// colour), and an operation with a status answer 8 (index out of range).
#pragma once

#include "d3d9/d3d9.h"
#include "d3dx/d3dx9.h"
#include "math/zetvector.h"
#include "win32/types.h"

// What a particle meets when it passes behind a collision plane.
enum ZetCollisionResponse : int
{
    ZET_COLLISION_BOUNCE = 0,  // back to its last position, the normal part of the velocity reflected
    ZET_COLLISION_STICK = 1,   // back to its last position, at rest
    ZET_COLLISION_RECYCLE = 2, // dies at the next update
};

class IZetParticleSystem
{
public:
    virtual ~IZetParticleSystem() {}

    // The id of a new emitter, or -1 when there is no room for it.
    virtual int CreateEmitter() = 0;
    virtual int DeleteEmitter(int emitter) = 0;

    // Living particles never exceed the maximum (lowering it kills none:
    // releases wait until the count has fallen below it).
    virtual void SetMaxParticles(int emitter, int maxParticles) = 0;
    virtual int GetMaxParticles(int emitter) = 0;
    // Particles per release.
    virtual void SetReleaseCount(int emitter, int count) = 0;
    virtual int GetReleaseCount(int emitter) = 0;
    // Seconds between releases; a release happens once more than this has passed.
    virtual void SetReleaseInterval(int emitter, float seconds) = 0;
    virtual float GetReleaseInterval(int emitter) = 0;
    // Seconds a particle lives.
    virtual void SetLifetime(int emitter, float seconds) = 0;
    virtual float GetLifetime(int emitter) = 0;
    // Sprite size in pixels.
    virtual void SetPointSize(int emitter, float size) = 0;
    virtual float GetPointSize(int emitter) = 0;
    // The device's largest point size, read by InitEmitter.
    virtual float GetMaxPointSize(int emitter) = 0;
    virtual void SetColor(int emitter, float red, float green, float blue, float alpha) = 0;
    virtual D3DXCOLOR GetColor(int emitter) = 0;
    virtual void SetEmitPosition(int emitter, ZetVector position) = 0;
    virtual ZetVector GetEmitPosition(int emitter) = 0;
    virtual void SetEmitVelocity(int emitter, ZetVector velocity) = 0;
    virtual ZetVector GetEmitVelocity(int emitter) = 0;
    // Acceleration, units per second squared.
    virtual void SetGravity(int emitter, ZetVector gravity) = 0;
    virtual ZetVector GetGravity(int emitter) = 0;
    // The air's velocity; with air drag on, particles approach it.
    virtual void SetWind(int emitter, ZetVector wind) = 0;
    virtual ZetVector GetWind(int emitter) = 0;
    virtual void SetAirDrag(int emitter, bool airDrag) = 0;
    virtual bool GetAirDrag(int emitter) = 0;
    // Length of the random vector added to every start velocity.
    virtual void SetVelocitySpread(int emitter, float spread) = 0;
    virtual float GetVelocitySpread(int emitter) = 0;
    // A plane through point with the given normal (unit length); particles
    // are behind it when they cross to the side the normal points away from.
    // restitution scales the reflected normal speed of a bounce; response is
    // a ZetCollisionResponse. Newer planes are tested first.
    virtual void AddCollisionPlane(int emitter, ZetVector normal, ZetVector point, float restitution,
                                   int response) = 0;
    // A disabled emitter neither moves nor draws.
    virtual void SetEnabled(int emitter, bool enabled) = 0;
    virtual bool GetEnabled(int emitter) = 0;

    // Creates the emitter's vertex buffer and loads its texture; call it once
    // the device exists and before drawing, and again to load a new texture.
    // 0, or E_FAIL when the buffer or the texture cannot be made.
    virtual HRESULT InitEmitter(int emitter) = 0;
    // Advances the emitter by elapsedSeconds. 0, or E_OUTOFMEMORY when a new
    // particle cannot be made (those released before stay).
    virtual HRESULT UpdateEmitter(int emitter, float elapsedSeconds) = 0;
    // Every emitter in id order with the same step. 0.
    virtual int UpdateAll(float elapsedSeconds) = 0;
    // Draws one emitter with additive or normal blending, its colour fading
    // to nothing over a particle's life when fade is set; the device's state
    // is as before afterwards. 0 or the first Direct3D error.
    virtual HRESULT RenderEmitter(int emitter, bool fade, bool additive) = 0;
    // Every emitter in id order; failures go to the engine log. 0.
    virtual int RenderAll(bool fade, bool additive) = 0;
    virtual int GetActiveCount(int emitter) = 0;
    // The texture's image file, loaded at the next InitEmitter.
    virtual void SetTextureFile(int emitter, const char* fileName) = 0;
    // Kills every living particle.
    virtual void RestartEmitter(int emitter) = 0;
};

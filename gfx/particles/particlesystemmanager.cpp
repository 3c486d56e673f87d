/*
 * Owns the particle emitters, addresses them by id and wraps their drawing in Direct3D state
 * blocks. CreateEmitter adds an entry and hands out its id, and every other per-id call looks the
 * emitter up and forwards to it. InitEmitter builds the state blocks on first use, then the
 * emitter's buffer and texture. RenderEmitter and RenderAll save the device state, apply the
 * normal or additive point-sprite block, draw, and restore the saved state. OnLostDevice and
 * OnResetDevice drop and remake the state blocks and the emitters' vertex buffers around a device
 * reset.
 */
#include "gfx/particles/particlesystemmanager.h"

#include <bit>
#include <cwchar>
#include <new>

#include "gfx/include/zetgfxdevice.h"

namespace
{
D3DXVECTOR3 ToVector3(const ZetVector& v)
{
    return {v.x, v.y, v.z};
}

ZetVector ToZetVector(const D3DXVECTOR3& v)
{
    return ZetVector(v.x, v.y, v.z);
}

DWORD FloatState(float value)
{
    return std::bit_cast<DWORD>(value);
}
} // namespace

CParticleSystemManager::CParticleSystemManager() = default;

// Each emitter is deleted before the array is emptied, and the state blocks go last.
CParticleSystemManager::~CParticleSystemManager()
{
    for (Entry& entry : m_emitters)
        delete entry.emitter;
    m_emitters.RemoveAll();
    ReleaseStateBlocks();
}

// Every per-id call goes through here and treats a null emitter as an unknown id.
CParticleEmitter* CParticleSystemManager::GetEmitter(int emitter) const
{
    return m_emitters.GetAt(emitter).emitter;
}

// The id is the count before this emitter, so a third emitter gets 2. On either failure nothing is
// kept and the call answers -1.
int CParticleSystemManager::CreateEmitter()
{
    auto* emitter = new (std::nothrow) CParticleEmitter;
    if (emitter == nullptr)
        return -1;
    if (FAILED(m_emitters.Add(Entry{emitter, false})))
    {
        delete emitter;
        return -1;
    }
    ++m_emitterCount;
    return m_emitterCount - 1;
}

// The emitter is deleted before its entry is removed. A null entry answers ZET_INDEX_OUT_OF_RANGE.
int CParticleSystemManager::DeleteEmitter(int emitter)
{
    CParticleEmitter* doomed = GetEmitter(emitter);
    if (doomed == nullptr)
        return ZET_INDEX_OUT_OF_RANGE;
    delete doomed;
    m_emitters.Remove(emitter);
    --m_emitterCount;
    return 0;
}

// The setters and getters: an unknown id does nothing or answers zero.
#define ZET_EMITTER_SET(Name, Type, Call)                                                                    \
    void CParticleSystemManager::Name(int emitter, Type value)                                               \
    {                                                                                                        \
        if (CParticleEmitter* e = GetEmitter(emitter))                                                       \
            e->Call(value);                                                                                  \
    }
#define ZET_EMITTER_GET(Name, Type, Call)                                                                    \
    Type CParticleSystemManager::Name(int emitter)                                                           \
    {                                                                                                        \
        const CParticleEmitter* e = GetEmitter(emitter);                                                     \
        return e != nullptr ? e->Call() : Type{};                                                            \
    }

// Of these, GetMaxPointSize answers 0 until the emitter's Init has read the device caps.
ZET_EMITTER_SET(SetMaxParticles, int, SetMaxParticles)
ZET_EMITTER_GET(GetMaxParticles, int, GetMaxParticles)
ZET_EMITTER_SET(SetReleaseCount, int, SetReleaseCount)
ZET_EMITTER_GET(GetReleaseCount, int, GetReleaseCount)
ZET_EMITTER_SET(SetReleaseInterval, float, SetReleaseInterval)
ZET_EMITTER_GET(GetReleaseInterval, float, GetReleaseInterval)
ZET_EMITTER_SET(SetLifetime, float, SetLifetime)
ZET_EMITTER_GET(GetLifetime, float, GetLifetime)
ZET_EMITTER_SET(SetPointSize, float, SetPointSize)
ZET_EMITTER_GET(GetPointSize, float, GetPointSize)
ZET_EMITTER_GET(GetMaxPointSize, float, GetMaxPointSize)
ZET_EMITTER_GET(GetColor, D3DXCOLOR, GetColour)
ZET_EMITTER_SET(SetAirDrag, bool, SetAirDrag)
ZET_EMITTER_GET(GetAirDrag, bool, GetAirDrag)
ZET_EMITTER_SET(SetVelocitySpread, float, SetVelocitySpread)
ZET_EMITTER_GET(GetVelocitySpread, float, GetVelocitySpread)
ZET_EMITTER_SET(SetEnabled, bool, SetEnabled)
ZET_EMITTER_GET(GetEnabled, bool, GetEnabled)
ZET_EMITTER_GET(GetActiveCount, int, GetActiveCount)
ZET_EMITTER_SET(SetTextureFile, const char*, SetTextureFile)

#undef ZET_EMITTER_SET
#undef ZET_EMITTER_GET

// The vector fields travel as ZetVectors; w is dropped on the way in and 1 on the way out.
#define ZET_EMITTER_VECTOR(Field)                                                                            \
    void CParticleSystemManager::Set##Field(int emitter, ZetVector value)                                    \
    {                                                                                                        \
        if (CParticleEmitter* e = GetEmitter(emitter))                                                       \
            e->Set##Field(ToVector3(value));                                                                 \
    }                                                                                                        \
    ZetVector CParticleSystemManager::Get##Field(int emitter)                                                \
    {                                                                                                        \
        const CParticleEmitter* e = GetEmitter(emitter);                                                     \
        return e != nullptr ? ToZetVector(e->Get##Field()) : ZetVector(0.0f, 0.0f, 0.0f);                    \
    }

ZET_EMITTER_VECTOR(EmitPosition)
ZET_EMITTER_VECTOR(EmitVelocity)
ZET_EMITTER_VECTOR(Gravity)
ZET_EMITTER_VECTOR(Wind)

#undef ZET_EMITTER_VECTOR

void CParticleSystemManager::SetColor(int emitter, float red, float green, float blue, float alpha)
{
    // The components are on the 0 to 1 scale, since PackColour multiplies each by 255.
    if (CParticleEmitter* e = GetEmitter(emitter))
        e->SetColour(D3DXCOLOR(red, green, blue, alpha));
}

void CParticleSystemManager::AddCollisionPlane(int emitter, ZetVector normal, ZetVector point,
                                               float restitution, int response)
{
    if (CParticleEmitter* e = GetEmitter(emitter))
        e->AddCollisionPlane(ToVector3(normal), ToVector3(point), restitution, response);
}

void CParticleSystemManager::RestartEmitter(int emitter)
{
    if (CParticleEmitter* e = GetEmitter(emitter))
        e->Restart();
}

// This is called only between BeginStateBlock and EndStateBlock, so the device records these
// states rather than applying them. Only the additive block records blend factors; the normal
// block leaves whatever blend the device already has. Float states travel as their bits.
void CParticleSystemManager::RecordPointSpriteStates(bool additive)
{
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    m_device->SetRenderState(D3DRS_POINTSIZE_MIN, FloatState(1.0f));
    m_device->SetRenderState(D3DRS_POINTSCALE_A, FloatState(1.0f));
    m_device->SetRenderState(D3DRS_POINTSCALE_B, FloatState(1.0f));
    m_device->SetRenderState(D3DRS_POINTSCALE_C, FloatState(1.0f));
    if (additive)
    {
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }
}

// Records the normal and additive blocks, then a block of all states that holds the caller's state
// while drawing. Once the blocks exist, later calls do nothing. On any failure all three are
// released and pending stays set, so the next InitEmitter tries again. Success marks the blocks as
// wanted, so a device reset builds them again.
HRESULT CParticleSystemManager::CreateStateBlocks()
{
    if (!m_stateBlocksPending)
        return S_OK;
    if (m_device == nullptr)
        return E_FAIL;
    ReleaseStateBlocks();
    HRESULT hr = m_device->BeginStateBlock();
    if (SUCCEEDED(hr))
    {
        RecordPointSpriteStates(false);
        hr = m_device->EndStateBlock(&m_normalState);
    }
    if (SUCCEEDED(hr))
        hr = m_device->BeginStateBlock();
    if (SUCCEEDED(hr))
    {
        RecordPointSpriteStates(true);
        hr = m_device->EndStateBlock(&m_additiveState);
    }
    if (SUCCEEDED(hr))
        hr = m_device->CreateStateBlock(D3DSBT_ALL, &m_savedState);
    if (FAILED(hr))
    {
        ReleaseStateBlocks();
        return hr;
    }
    m_stateBlocksPending = false;
    m_stateBlocksWanted = true;
    return S_OK;
}

// Setting pending makes WithStates draw without blocks and lets CreateStateBlocks build them
// again.
void CParticleSystemManager::ReleaseStateBlocks()
{
    for (IDirect3DStateBlock9** block : {&m_savedState, &m_normalState, &m_additiveState})
    {
        if (*block != nullptr)
            (*block)->Release();
        *block = nullptr;
    }
    m_stateBlocksPending = true;
}

// The state blocks are made by the first InitEmitter that manages to make them.
HRESULT CParticleSystemManager::InitEmitter(int emitter)
{
    CParticleEmitter* e = GetEmitter(emitter);
    if (e == nullptr)
        return ZET_INDEX_OUT_OF_RANGE;
    // A device without state blocks still draws, in whatever state it is in.
    CreateStateBlocks();
    return e->Init(m_device);
}

HRESULT CParticleSystemManager::UpdateEmitter(int emitter, float elapsedSeconds)
{
    CParticleEmitter* e = GetEmitter(emitter);
    if (e == nullptr)
        return ZET_INDEX_OUT_OF_RANGE;
    return e->Update(elapsedSeconds);
}

// Each emitter's error is dropped, and the answer is always 0.
int CParticleSystemManager::UpdateAll(float elapsedSeconds)
{
    for (Entry& entry : m_emitters)
        entry.emitter->Update(elapsedSeconds);
    return 0;
}

// Capture stores the device's current state in the saved block. The chosen point-sprite block is
// then applied, the draw runs, and the saved state is put back, so callers see their own states
// afterwards whatever the draw returns. Without blocks, the draw runs in the current state.
template <typename Draw> HRESULT CParticleSystemManager::WithStates(bool additive, Draw draw)
{
    const bool states = !m_stateBlocksPending;
    if (states)
    {
        m_savedState->Capture();
        (additive ? m_additiveState : m_normalState)->Apply();
    }
    const HRESULT hr = draw();
    if (states)
        m_savedState->Apply();
    return hr;
}

HRESULT CParticleSystemManager::RenderEmitter(int emitter, bool fade, bool additive)
{
    CParticleEmitter* e = GetEmitter(emitter);
    if (e == nullptr)
        return ZET_INDEX_OUT_OF_RANGE;
    return WithStates(additive, [&] { return e->Render(fade); });
}

// A failure is logged only when an emitter starts failing, so one that fails every frame writes
// one line until it draws again. Pos is the emitter's array position. The answer is always 0.
int CParticleSystemManager::RenderAll(bool fade, bool additive)
{
    WithStates(additive,
               [&]
               {
                   for (int i = 0; i < m_emitters.GetSize(); ++i)
                   {
                       Entry& entry = m_emitters[i];
                       const bool failed = FAILED(entry.emitter->Render(fade));
                       if (failed && !entry.failing && m_log != nullptr)
                       {
                           wchar_t line[96];
                           std::swprintf(line, sizeof line / sizeof line[0],
                                         L" CParticleSystemManager::RenderAll() failed in Pos %i\n", i);
                           m_log->WriteText(line);
                       }
                       entry.failing = failed;
                   }
                   return S_OK;
               });
    return 0;
}

// Default-pool buffers and state blocks are dropped before the device is reset.
// m_stateBlocksWanted stays set for OnResetDevice.
void CParticleSystemManager::OnLostDevice()
{
    for (Entry& entry : m_emitters)
        entry.emitter->ReleaseVertexBuffer();
    ReleaseStateBlocks();
}

// Emitters never initialised are skipped and keep no buffer, so their Render answers
// D3DERR_INVALIDCALL until Init. Every other emitter is tried, and the first failure is returned.
HRESULT CParticleSystemManager::RecreateVertexBuffers()
{
    HRESULT first = S_OK;
    for (Entry& entry : m_emitters)
    {
        if (!entry.emitter->WasInitialised())
            continue;
        if (const HRESULT hr = entry.emitter->RecreateVertexBuffer(m_device); FAILED(hr) && SUCCEEDED(first))
            first = hr;
    }
    return first;
}

// A state-block failure is reported ahead of a buffer failure, but the buffers are made either
// way.
HRESULT CParticleSystemManager::OnResetDevice()
{
    HRESULT hr = S_OK;
    if (m_stateBlocksWanted)
        hr = CreateStateBlocks();
    const HRESULT buffers = RecreateVertexBuffers();
    return FAILED(hr) ? hr : buffers;
}

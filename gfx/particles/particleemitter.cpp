/*
 * Simulates and draws the particles of one emitter. Update ages every living particle, moves
 * expired ones to the free list, applies gravity, optional drag toward the wind and the collision
 * planes, then releases a batch once the release interval has passed. Render walks the same list
 * and writes each position and packed colour into the vertex ring, chunk by chunk. Init must
 * succeed before Render, because it makes the buffer and records the device that drawing uses. New
 * particles come from TakeParticle, whose blocks live as long as the emitter.
 */
#include "gfx/particles/particleemitter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "win32/codepage.h"
#include "win32/crt.h"

namespace
{
// Behind a plane means further than this beyond it; closer counts as on it.
constexpr float kPlaneTolerance = 0.001f;
// Particles per block: blocks double with the emitter up to this size.
constexpr int kFirstBlock = 16;
constexpr int kLargestBlock = 4096;

// a + (b - a) * rand() / 32767, the runtime's generator shared by the process.
float Random(float a, float b)
{
    return a + (b - a) * static_cast<float>(crt::rand()) / static_cast<float>(crt::kRandMax);
}

// A z drawn evenly from [-1, 1] and an angle drawn evenly around the axis spread directions evenly
// over the unit sphere. The max keeps rounding from making 1 - z * z slightly negative.
D3DXVECTOR3 RandomUnitVector()
{
    const float z = Random(-1.0f, 1.0f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float t = Random(-3.1415927f, 3.1415927f);
    return {r * std::cos(t), r * std::sin(t), z};
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// (int)value as the engine computes it, kept inside int's range so that a
// wild colour gives a wild byte rather than undefined behaviour.
int Truncate(float value)
{
    // NaN is the only value not equal to itself, and it becomes 0.
    if (!(value == value))
        return 0;
    // The upper bound is the largest float below 2^31, so the cast never overflows.
    return static_cast<int>(std::clamp(value, -2147483648.0f, 2147483520.0f));
}

template <typename T> void ReleaseAndClear(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}
} // namespace

// The channels go alpha, red, green, blue. Example: a channel of 0.5 scales to 127.5 and truncates
// to 127. Unfaded it stays 127; at t = 0.5 it fades to (int)(127 - 63.75) = 63. At t = 1, a
// channel of 1.0 gives 255 - 255 = 0.
DWORD CParticleEmitter::PackColour(const D3DXCOLOR& colour, float t, bool fade)
{
    const float scaled[4] = {colour.a * 255.0f, colour.r * 255.0f, colour.g * 255.0f, colour.b * 255.0f};
    DWORD channel[4];
    for (int i = 0; i < 4; ++i)
    {
        const int whole = Truncate(scaled[i]);
        channel[i] = static_cast<DWORD>(fade ? Truncate(static_cast<float>(whole) - scaled[i] * t) : whole);
    }
    // Unsigned shifts, so out-of-range channels wrap as bytes do (alpha's
    // high bits fall off the word).
    return channel[0] << 24 | (channel[1] & 0xFF) << 16 | (channel[2] & 0xFF) << 8 | (channel[3] & 0xFF);
}

CParticleEmitter::CParticleEmitter() = default;

CParticleEmitter::~CParticleEmitter()
{
    ReleaseAndClear(m_vertexBuffer);
    ReleaseAndClear(m_texture);
}

// The buffer comes first. If it fails, m_initialised stays false, so a device reset makes no
// buffer for this emitter. If the texture fails, the buffer and the flag stay set, yet the call
// answers E_FAIL.
HRESULT CParticleEmitter::Init(IDirect3DDevice9* device)
{
    if (device == nullptr || FAILED(RecreateVertexBuffer(device)))
        return E_FAIL;
    m_initialised = true;
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    m_maxPointSize = caps.MaxPointSize;
    m_perVertexPointSize = (caps.FVFCaps & D3DFVFCAPS_PSIZE) != 0;
    ReleaseAndClear(m_texture);
    const std::wstring file = win32::WideFrom1252(m_textureFile);
    if (FAILED(D3DXCreateTextureFromFileW(device, file.c_str(), &m_texture)))
    {
        m_texture = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

void CParticleEmitter::ReleaseVertexBuffer()
{
    ReleaseAndClear(m_vertexBuffer);
    m_vbOffset = 0;
}

HRESULT CParticleEmitter::RecreateVertexBuffer(IDirect3DDevice9* device)
{
    ReleaseVertexBuffer();
    m_device = device;
    if (m_device == nullptr)
        return E_FAIL;
    // The ring holds m_discardSize vertices, four chunks of 512 with the defaults.
    const HRESULT hr = m_device->CreateVertexBuffer(m_discardSize * sizeof(Vertex), kUsage, kFvf,
                                                    D3DPOOL_DEFAULT, &m_vertexBuffer, nullptr);
    if (FAILED(hr))
        m_vertexBuffer = nullptr;
    return hr;
}

CParticleEmitter::Particle* CParticleEmitter::TakeParticle()
{
    if (m_free == nullptr)
    {
        // Each new block is as large as everything made so far, kept between 16 and 4096. Blocks
        // come as 16, 16, 32, 64 and so on, so the total doubles until each block reaches 4096.
        const int count = std::clamp(m_allocated, kFirstBlock, kLargestBlock);
        std::unique_ptr<Particle[]> block(new (std::nothrow) Particle[count]);
        if (!block)
            return nullptr;
        for (int i = count - 1; i >= 0; --i)
        {
            block[i].next = m_free;
            m_free = &block[i];
        }
        m_blocks.push_back(std::move(block));
        m_allocated += count;
    }
    Particle* particle = m_free;
    m_free = particle->next;
    return particle;
}

HRESULT CParticleEmitter::Update(float elapsedSeconds)
{
    if (!m_enabled)
        return S_OK;
    const float dt = elapsedSeconds;
    m_currentTime += dt;

    const D3DXVECTOR3 gravityStep = m_gravity * dt;
    const CollisionPlane* planesBegin = m_planes.data();
    const CollisionPlane* planesEnd = planesBegin + m_planes.size();
    // link points at whichever pointer holds the current particle, so an expired particle is
    // unlinked without tracking the one before it.
    Particle** link = &m_active;
    while (Particle* particle = *link)
    {
        particle->age = m_currentTime - particle->birthTime;
        // link stays put here, so the next pass looks at the particle that took the expired one's
        // place.
        if (particle->age >= m_lifetime)
        {
            *link = particle->next;
            particle->next = m_free;
            m_free = particle;
            --m_activeCount;
            continue;
        }
        D3DXVECTOR3& velocity = particle->velocity;
        velocity += gravityStep;
        if (m_airDrag)
            velocity += (m_wind - velocity) * dt;
        const D3DXVECTOR3 oldPosition = particle->position;
        particle->position += velocity * dt;
        // Planes are tested newest first. A positive dot means the particle lies against the
        // normal's direction from the plane's point. Example: normal (0, 1, 0) through the origin
        // and y = -0.01 give 0.01, which counts as behind.
        for (const CollisionPlane* plane = planesEnd; plane != planesBegin;)
        {
            --plane;
            if (Dot(plane->point - particle->position, plane->normal) <= kPlaneTolerance)
                continue;
            switch (plane->response)
            {
            // Bounce: the particle goes back to its old position, keeps its tangential part, and
            // has its normal part reversed and scaled by restitution. Example: velocity (2, -4,
            // 0), normal (0, 1, 0) and restitution 0.5 give (2, 2, 0).
            case 0:
            {
                particle->position = oldPosition;
                const D3DXVECTOR3 normalPart = plane->normal * Dot(plane->normal, velocity);
                velocity = (velocity - normalPart) - normalPart * plane->restitution;
                break;
            }
            case 1:
                particle->position = oldPosition;
                velocity = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
                break;
            // Moving the birth time back by a whole lifetime makes the next Update retire the
            // particle.
            case 2:
                particle->birthTime -= m_lifetime;
                break;
            default:
                break;
            }
        }
        link = &particle->next;
    }

    // Strictly more than the interval must pass. With an interval of 1 and steps of 0.5, the first
    // release comes at 1.5, since at 1.0 the difference only equals the interval.
    if (m_currentTime - m_lastReleaseTime > m_releaseInterval)
    {
        m_lastReleaseTime = m_currentTime;
        for (int i = 0; i < m_releaseCount; ++i)
        {
            // At the limit nothing is taken from the free list, so a lowered
            // maximum neither loses particles nor makes new ones.
            if (m_activeCount >= m_maxParticles)
                break;
            Particle* particle = TakeParticle();
            if (particle == nullptr)
                return E_OUTOFMEMORY;
            particle->next = m_active;
            m_active = particle;
            particle->velocity = m_emitVelocity;
            if (m_velocitySpread != 0.0f)
                particle->velocity += RandomUnitVector() * m_velocitySpread;
            particle->birthTime = m_currentTime;
            particle->age = 0.0f;
            particle->position = m_emitPosition;
            ++m_activeCount;
        }
    }
    return S_OK;
}

void CParticleEmitter::Restart()
{
    while (Particle* particle = m_active)
    {
        m_active = particle->next;
        particle->next = m_free;
        m_free = particle;
    }
    m_activeCount = 0;
}

void CParticleEmitter::AddCollisionPlane(const D3DXVECTOR3& normal, const D3DXVECTOR3& point,
                                         float restitution, int response)
{
    m_planes.push_back(CollisionPlane{normal, point, restitution, response});
}

// With sizes 512 and 2048, the offsets run 512, 1024, 1536, 0, 512, and so on.
void CParticleEmitter::AdvanceChunk()
{
    m_vbOffset += m_flushSize;
    if (m_vbOffset >= m_discardSize)
        m_vbOffset = 0;
}

// Offset 0 locks with discard, which gives fresh memory while earlier chunks may still be drawing.
// Every other chunk promises not to touch vertices already handed to the device.
CParticleEmitter::Vertex* CParticleEmitter::LockChunk(HRESULT* result)
{
    void* data = nullptr;
    *result = m_vertexBuffer->Lock(m_vbOffset * sizeof(Vertex), m_flushSize * sizeof(Vertex), &data,
                                   m_vbOffset == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE);
    return FAILED(*result) ? nullptr : static_cast<Vertex*>(data);
}

HRESULT CParticleEmitter::DrawChunk(UINT count)
{
    m_device->SetStreamSource(0, m_vertexBuffer, 0, sizeof(Vertex));
    m_device->SetFVF(kFvf);
    return m_device->DrawPrimitive(D3DPT_POINTLIST, m_vbOffset, count);
}

HRESULT CParticleEmitter::Render(bool fade)
{
    if (!m_enabled)
        return S_OK;
    if (m_device == nullptr || m_vertexBuffer == nullptr)
        return D3DERR_INVALIDCALL;
    m_device->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(m_pointSize));
    m_device->SetTexture(0, m_texture);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    m_device->SetTransform(D3DTS_WORLD, &identity);

    // Each Render starts on the chunk after the one filled last. An empty list still locks and
    // unlocks one chunk and draws nothing.
    AdvanceChunk();
    HRESULT hr = S_OK;
    Vertex* vertex = LockChunk(&hr);
    if (vertex == nullptr)
        return hr;

    // A lifetime of zero or less has every particle at its end.
    const float inverseLifetime = m_lifetime > 0.0f ? 1.0f / m_lifetime : 0.0f;
    const DWORD steady = PackColour(m_colour, 0.0f, false);

    UINT filled = 0;
    for (const Particle* particle = m_active; particle != nullptr; particle = particle->next)
    {
        Vertex& v = vertex[filled];
        v.x = particle->position.x;
        v.y = particle->position.y;
        v.z = particle->position.z;
        v.colour =
            fade ? PackColour(m_colour, m_lifetime > 0.0f ? particle->age * inverseLifetime : 1.0f, true)
                 : steady;
        // A full chunk is unlocked and drawn, then the next chunk is locked. Example: 1200
        // particles with chunks of 512 draw 512, then 512, then 176.
        if (++filled == m_flushSize)
        {
            m_vertexBuffer->Unlock();
            if (hr = DrawChunk(filled); FAILED(hr))
                return hr;
            filled = 0;
            AdvanceChunk();
            vertex = LockChunk(&hr);
            if (vertex == nullptr)
                return hr;
        }
    }
    m_vertexBuffer->Unlock();
    if (filled > 0)
        return DrawChunk(filled);
    return S_OK;
}

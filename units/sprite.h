// CSprite: the unit library's sprite batch behind ISprite. Up to kMaxSprites
// sprites queue between two flushes and are drawn in queue order through one
// ID3DXSprite, which batches them; a full queue drops further sprites until
// the next flush. Frames packed into an atlas are drawn from it, so the
// sprites of one prototype's units share a texture and make one draw.
//
// Hot path: the records are a fixed array, so queueing and flushing never
// allocate.
//
// Ownership: the batch owns its ID3DXSprite (one reference); the device and
// the texture pool are borrowed and outlive it.
#pragma once

#include <array>

#include "d3dx/d3dx9.h"
#include "units/kxdevice.h"

class CZetTexturePool;

class CSprite : public ISprite
{
public:
    static constexpr int kMaxSprites = 1000;

    explicit CSprite(CZetTexturePool* textures) : m_textures(textures) {}
    ~CSprite() override;
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    int Draw(int textureId, const CVector3D* position, int drawParameter, const CVector3D* centre) override;

    // Keeps device and makes the sprite object for it; the result of
    // D3DXCreateSprite, 1 for a null device.
    HRESULT SetDevice(IDirect3DDevice9* device);
    // Draws and empties the queue.
    void Flush();
    void OnLostDevice();
    void OnResetDevice();
    // Releases the sprite object.
    void Release();

    struct SRecord
    {
        int textureId;
        CVector3D position;
        int drawParameter;
        const CVector3D* centre;
    };
    int GetCount() const { return m_count; }
    // A queued sprite, index below GetCount().
    const SRecord& Queued(int index) const { return m_records[static_cast<std::size_t>(index)]; }

private:

    ID3DXSprite* m_sprite = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    CZetTexturePool* m_textures;
    std::array<SRecord, kMaxSprites> m_records{};
    int m_count = 0;
};

#include "units/sprite.h"

#include "units/texturepool.h"

CSprite::~CSprite()
{
    Release();
}

int CSprite::Draw(int textureId, const CVector3D* position, int drawParameter, const CVector3D* centre)
{
    if (m_count >= kMaxSprites || position == nullptr)
        return 0;
    m_records[static_cast<std::size_t>(m_count++)] = SRecord{textureId, *position, drawParameter, centre};
    return 0;
}

HRESULT CSprite::SetDevice(IDirect3DDevice9* device)
{
    m_device = device;
    if (device == nullptr)
        return 1;
    Release();
    return D3DXCreateSprite(device, &m_sprite);
}

void CSprite::Flush()
{
    if (m_sprite == nullptr || m_textures == nullptr)
    {
        m_count = 0;
        return;
    }
    m_sprite->Begin(D3DXSPRITE_ALPHABLEND);
    for (int i = 0; i < m_count; ++i)
    {
        const SRecord& record = m_records[static_cast<std::size_t>(i)];
        CZetTexturePool::SDrawSource from;
        if (!m_textures->DrawSource(record.textureId, from))
            continue;
        if (from.source != nullptr && (from.source->right <= from.source->left || from.source->bottom <= from.source->top))
            continue; // every texel clear: nothing would show
        // A trimmed box starts inside the texture: the centre moves with it,
        // so every texel lands where the whole texture would put it.
        D3DXVECTOR3 centre(-from.offsetX, -from.offsetY, 0.0f);
        if (record.centre != nullptr)
            centre = D3DXVECTOR3(record.centre->x - from.offsetX, record.centre->y - from.offsetY, record.centre->z);
        // Positions carry a z in the thousands; the depth range is 0 to 1.
        const D3DXVECTOR3 position(record.position.x, record.position.y, record.position.z / 10000.0f);
        m_sprite->Draw(from.texture, from.source, &centre, &position, 0xFFFFFFFF);
    }
    m_sprite->End();
    m_count = 0;
}

void CSprite::OnLostDevice()
{
    if (m_sprite != nullptr)
        m_sprite->OnLostDevice();
}

void CSprite::OnResetDevice()
{
    if (m_sprite != nullptr)
        m_sprite->OnResetDevice();
}

void CSprite::Release()
{
    if (m_sprite != nullptr)
        m_sprite->Release();
    m_sprite = nullptr;
}

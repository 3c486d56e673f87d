/*
 * Adapts the graphics device to the terrain's host interface. Device, transforms, frustum,
 * shaders, textures, sprites and text all forward to the device, its texture pool or its sprite
 * manager. The transforms are copied into members so that a reference can be returned.
 */
#include "gfx/device/terrainhost.h"

#include "gfx/core/frustum.h"
#include "gfx/device/zet.h"
#include "gfx/services/spritemanager.h"
#include "gfx/services/texturemanager.h"
#include "gfx/terrain/terrainio.h"

CZetTerrainHost::CZetTerrainHost(CZet& zet, CZetTexturePool* textures, CZetSpriteManager* sprites)
    : m_zet(zet), m_textures(textures), m_sprites(sprites)
{
    // Only an empty pool gets the 1 by 1 white texture; a pool that already holds textures is left
    // untouched.
    if (m_textures->GetTableSize() == 0)
    {
        const DWORD white = 0xFFFFFFFFu;
        m_textures->CreateTextureFromPixels(&white, 1, 1);
    }
}

IDirect3DDevice9* CZetTerrainHost::GetDevice()
{
    return m_zet.GetDevice();
}

const D3DXMATRIX& CZetTerrainHost::GetViewMatrix()
{
    IDirect3DDevice9* device = m_zet.GetDevice();
    // Prefers the transform set on the Direct3D device this frame. With no device or a failed
    // read, it falls back to the graphics device's own copy, which Render2D refreshes from the
    // camera.
    if (device == nullptr || FAILED(device->GetTransform(D3DTS_VIEW, &m_view)))
        m_view = m_zet.GetViewMatrix();
    return m_view;
}

const D3DXMATRIX& CZetTerrainHost::GetProjectionMatrix()
{
    IDirect3DDevice9* device = m_zet.GetDevice();
    if (device == nullptr || FAILED(device->GetTransform(D3DTS_PROJECTION, &m_projection)))
        m_projection = m_zet.GetProjectionMatrix();
    return m_projection;
}

void CZetTerrainHost::GetFrustum(ZetPlane* planes)
{
    ZetExtractFrustum(GetViewMatrix(), GetProjectionMatrix(), planes);
}

int CZetTerrainHost::ActivateVShader(int index)
{
    return m_zet.ActivateVShader(index);
}

int CZetTerrainHost::ActivatePShader(int index)
{
    return m_zet.ActivatePShader(index);
}

int CZetTerrainHost::LoadTexture(const std::wstring& file, bool keepSize)
{
    // Only the file name, narrowed from wide, and keepSize as 1 or 0 vary; every other loader
    // argument is fixed.
    return m_textures->LoadTexture(zet_terrain::NarrowFromWide(file).c_str(), nullptr, 1.0f, nullptr, 0, nullptr,
                                   0.0f, 0.0f, keepSize ? 1 : 0);
}

int CZetTerrainHost::ReloadTexture(int id, const std::wstring& file)
{
    return m_textures->ReloadTexture(id, file.c_str(), 1.0f, nullptr, 0, nullptr, 0.0f, 0.0f);
}

IDirect3DTexture9* CZetTerrainHost::GetTexture(int id)
{
    ZetTextureEntry* entry = m_textures->GetEntry(id);
    // Null for an unknown id or for an entry with no first record.
    return entry != nullptr && entry->records[0] ? entry->records[0]->texture : nullptr;
}

void CZetTerrainHost::AddSprite(int textureId, float x, float y, int width, int height, const D3DXCOLOR& colour)
{
    m_sprites->AddSprite(textureId, ZetVector(x, y, 0.0f), width, height, &colour, 0);
}

void CZetTerrainHost::QueueText(int x, int y, const char* text)
{
    m_zet.QueueText(0, x, y, 0, 1.0f, 1.0f, 1.0f, 1.0f, "%s", text);
}

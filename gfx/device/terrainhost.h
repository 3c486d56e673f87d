// The graphics device as the terrain manager's host: the Direct3D device,
// the device's matrices and frustum, its base shader pair, the texture pool
// and the sprite manager, lent to the terrain for drawing.
//
// Ownership: the device makes one in CreateManagers, after the terrain, and
// drops it in ReleaseResources after the terrain; it refers to everything,
// owns nothing.
#pragma once

#include "gfx/terrain/terrainhost.h"

class CZet;
class CZetTexturePool;
class CZetSpriteManager;

class CZetTerrainHost final : public zet_terrain::ITerrainHost
{
public:
    // The pool never binds id 0; while it is empty, a blank texture takes
    // that id so that the grid texture and page textures get bound.
    CZetTerrainHost(CZet& zet, CZetTexturePool* textures, CZetSpriteManager* sprites);

    IDirect3DDevice9* GetDevice() override;
    const D3DXMATRIX& GetViewMatrix() override;
    const D3DXMATRIX& GetProjectionMatrix() override;
    void GetFrustum(ZetPlane* planes) override;
    int ActivateVShader(int index) override;
    int ActivatePShader(int index) override;
    int LoadTexture(const std::wstring& file, bool keepSize) override;
    int ReloadTexture(int id, const std::wstring& file) override;
    IDirect3DTexture9* GetTexture(int id) override;
    void AddSprite(int textureId, float x, float y, int width, int height, const D3DXCOLOR& colour) override;
    void QueueText(int x, int y, const char* text) override;

private:
    CZet& m_zet;
    CZetTexturePool* m_textures;
    CZetSpriteManager* m_sprites;
};

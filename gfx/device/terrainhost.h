// The graphics device as the terrain manager's host: the Direct3D device,
// the view and projection it draws with and their frustum, the device's base
// shader pair, the texture pool and the sprite manager, lent to the terrain
// for drawing.
//
// The device's own projection is the 2D screen projection; a program that
// shows the terrain in perspective sets its projection on the Direct3D
// device, as it does for particles, so the terrain takes the transforms the
// Direct3D device holds when it draws (the camera's view of this frame, not
// the copy the device makes at the end of the last one).
//
// Ownership: the device makes one in CreateManagers, after the terrain, and
// drops it in ReleaseResources after the terrain; it refers to everything,
// owns nothing.
#pragma once

#include "d3dx/d3dx9.h"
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
    D3DXMATRIX m_view;
    D3DXMATRIX m_projection;
};

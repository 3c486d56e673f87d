// What the graphics device lends the terrain manager for drawing: its
// Direct3D device, the matrices and frustum of the frame, the base shader
// pair, textures by id, the sprite batch and the text queue. The device
// implements it and hands it in once it has a Direct3D device; the terrain
// keeps a plain pointer and never owns what it is lent.
#pragma once

#include <string>

#include "d3dx/d3dx9.h"

class ZetPlane;

namespace zet_terrain
{

class ITerrainHost
{
public:
    virtual ~ITerrainHost() = default;

    virtual IDirect3DDevice9* GetDevice() = 0;
    virtual const D3DXMATRIX& GetViewMatrix() = 0;
    virtual const D3DXMATRIX& GetProjectionMatrix() = 0;
    // Six planes of view x projection, normals pointing out.
    virtual void GetFrustum(ZetPlane* planes) = 0;
    // The shader table's activation; 0 on success.
    virtual int ActivateVShader(int index) = 0;
    virtual int ActivatePShader(int index) = 0;

    // A texture id of the texture manager, -1 when the file cannot be
    // loaded. keepSize: the exact size of the file, not powers of two.
    virtual int LoadTexture(const std::wstring& file, bool keepSize) = 0;
    // Replaces the file behind an id; returns the id the file is under now
    // (the manager may move it), -1 when it cannot be loaded.
    virtual int ReloadTexture(int id, const std::wstring& file) = 0;
    // Null for an unknown id.
    virtual IDirect3DTexture9* GetTexture(int id) = 0;

    // Queues a sprite of the texture at a screen position (mode 0).
    virtual void AddSprite(int textureId, float x, float y, int width, int height, const D3DXCOLOR& colour) = 0;
    // Queues a line of text in font 0, white.
    virtual void QueueText(int x, int y, const char* text) = 0;
};

} // namespace zet_terrain

// CZetSpriteManager: the graphics library's sprite manager.
//
// Screen and world sprites are queued into two batches during a frame and
// drawn by Flush, which the graphics device calls once per frame: deepest
// first, consecutive sprites of one texture under one binding, and each run
// of sprites sharing texture and sampler states with one draw. Lines,
// points, rectangles and circles are drawn at once. Textures are
// texture-manager ids; a screen sprite whose id has no entry (id 0
// included) is not drawn.
//
// Hot path: queueing and flushing allocate nothing once the batches are warm;
// the line drawing reuses scratch arrays that only grow.
//
// What it draws with is handed in rather than fetched: the texture pool that
// resolves ids, the camera that world sprites face, and the Direct3D device
// and view matrix given to Init. Without a pool no texture has a size or an entry;
// without a device nothing is drawn.
//
// Ownership: one manager per process, created on first use by
// GetSpriteManagerInstance() and destroyed when the library is unloaded. It
// owns its batches and their vertex and index buffers; the device hooks
// (OnResetDevice, OnLostDevice, Shutdown) make and drop the buffers with the
// device. The collaborators belong to the graphics device, which keeps them
// alive while they are handed in.
#pragma once

#include <vector>

#include "d3d9/d3d9.h"
#include "d3dx/d3dx9.h"
#include "gfx/include/zetcamcontroller.h"
#include "gfx/include/zetspritemanager.h"
#include "math/zetvector.h"
#include "misc/draw2d/spritebatch.h"

class CZetTexturePool;

class CZetSpriteManager : public IZetSpriteManager
{
public:
    // Depth 0 to kDepthRange maps onto the depth buffer's 0 to 1.
    static constexpr float kDepthRange = 20000.0f;

    CZetSpriteManager();
    ~CZetSpriteManager() override;
    CZetSpriteManager(const CZetSpriteManager&) = delete;
    CZetSpriteManager& operator=(const CZetSpriteManager&) = delete;

    void AddSprite(int textureId, ZetVector pos, int width, int height, const D3DXCOLOR* colour,
                   int mode) override;
    void AddSpriteTextureSize(int textureId, ZetVector pos, const D3DXCOLOR* colour, int mode) override;
    void AddSpriteScaled(int textureId, ZetVector pos, const float* scaleX, const float* scaleY,
                         const D3DXCOLOR* colour, int mode) override;
    void AddSpriteQuad(int textureId, ZetVector topLeft, ZetVector topRight, ZetVector bottomRight,
                       ZetVector bottomLeft, const D3DXCOLOR* colour, int mode) override;
    void AddSpriteTiled(int textureId, ZetVector pos, const int* width, const int* height, DWORD unused,
                        const D3DXCOLOR* colour, int mode) override;
    void AddWorldSprite(int textureId, const ZetVector* pos, int width, int height, const D3DXCOLOR* colour,
                        int mode) override;
    void DrawPixel(ZetVector pos, float red, float green, float blue, float alpha) override;
    void RenderLine(const int* points, unsigned count, float red, float green, float blue, float alpha,
                    float depth) override;
    void DrawRectangle(ZetVector pos, int width, int height, const D3DXCOLOR* colour, bool filled) override;
    void DrawCircle(ZetVector pos, int radius, float red, float green, float blue, float alpha,
                    int segments) override;
    int GetSpriteCount() override;
    HRESULT SetPalette(unsigned palette, const DWORD* entries) override;
    HRESULT SetCurrentPalette(unsigned palette) override;
    void AddSpriteRegion(int textureId, ZetVector pos, int width, int height, const RECT* source,
                         const D3DXCOLOR* colour, int mode) override;

    // Device hooks of the graphics device. Init takes the device everything
    // is drawn on and the view matrix world sprites face when no camera is
    // handed in; the projection is not needed (screen sprites come
    // transformed, world sprites use the device's projection). Returns 0.
    HRESULT Init(IDirect3DDevice9* device, const D3DXMATRIX* projection, const D3DXMATRIX* view);
    HRESULT OnResetDevice();
    void OnLostDevice();
    // Drops the buffers and forgets what Init gave.
    void Shutdown();
    // Draws and forgets both batches. 0, or the error of a failed texture binding.
    HRESULT Flush();

    // The pool whose ids sprites name.
    void SetTexturePool(CZetTexturePool* textures) { m_textures = textures; }
    // The camera whose view turns world sprites towards the eye.
    void SetCamera(IZetCamController* camera) { m_camera = camera; }

    // For tests and debug builds: both batches keep their depth order.
    bool ValidateDepthOrder() const;
    int GetQueuedScreenCount() const { return m_Screen.GetCount(); }
    int GetQueuedWorldCount() const { return m_World.GetCount(); }

private:
    // The four corners of a screen sprite, clockwise from the top left.
    struct Corner
    {
        float x, y, z, u, v;
    };
    void QueueScreen(int textureId, float depth, int mode, const D3DXCOLOR* colour,
                     const Corner (&corners)[4]);
    // The texture from (u0, v0) to (u1, v1) over width x height pixels at pos.
    void QueueScreenRect(int textureId, const ZetVector& pos, float width, float height, float u0, float v0,
                         float u1, float v1, const D3DXCOLOR* colour, int mode);
    // The texture's size, (0, 0) without a pool.
    void TextureSize(int textureId, int* width, int* height) const;
    void ApplyFilter(IDirect3DDevice9* device, int mode, bool world);
    HRESULT FlushWorld(IDirect3DDevice9* device);
    HRESULT FlushScreen(IDirect3DDevice9* device);

    CZetSpriteBatch m_Screen;
    CZetSpriteBatch m_World;
    IDirect3DDevice9* m_device = nullptr;
    CZetTexturePool* m_textures = nullptr;
    IZetCamController* m_camera = nullptr;
    const D3DXMATRIX* m_view = nullptr;
    int m_nFilterMode = 0;
    int m_nLastTexture = -1; // shared by both batches
    std::vector<ZetScreenVertex> m_LineVertices;
    std::vector<int> m_CirclePoints;
};

// The process-wide sprite manager, created on first use.
CZetSpriteManager* GetSpriteManagerInstance();

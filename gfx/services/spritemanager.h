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
// Ownership: one manager per process, created on first use by
// GetSpriteManagerInstance() and destroyed when the library is unloaded. It
// owns its batches and their vertex and index buffers; the device hooks (OnResetDevice,
// OnLostDevice, Shutdown) make and drop the buffers with the device.
#pragma once

#include <vector>

#include "d3d9/d3d9.h"
#include "d3dx/d3dx9.h"
#include "gfx/services/spritebatch.h"
#include "gfx/services/zetcamcontroller.h"
#include "gfx/services/zetspritemanager.h"
#include "math/zetvector.h"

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

    // Device hooks of the graphics device.
    HRESULT Init(IDirect3DDevice9* device, const D3DXMATRIX* projection, const D3DXMATRIX* view);
    HRESULT OnResetDevice();
    void OnLostDevice();
    void Shutdown();
    // Draws and forgets both batches. 0, or the error of a failed texture binding.
    HRESULT Flush();

    // The camera whose view turns world sprites towards the eye; the
    // library's free camera when none is given.
    void SetCamera(IZetCamController* camera) { m_pCamera = camera; }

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
    void QueueScreenRect(int textureId, const ZetVector& pos, float width, float height, float u1, float v1,
                         const D3DXCOLOR* colour, int mode);
    void ApplyFilter(IDirect3DDevice9* device, int mode, bool world);
    HRESULT FlushWorld(IDirect3DDevice9* device);
    HRESULT FlushScreen(IDirect3DDevice9* device);

    CZetSpriteBatch m_Screen{kZetScreenVertexFVF};
    CZetSpriteBatch m_World{kZetWorldVertexFVF};
    IZetCamController* m_pCamera = nullptr;
    int m_nFilterMode = 0;
    int m_nLastTexture = -1; // shared by both batches
    std::vector<ZetScreenVertex> m_LineVertices;
    std::vector<int> m_CirclePoints;
};

// The process-wide sprite manager, created on first use.
CZetSpriteManager* GetSpriteManagerInstance();

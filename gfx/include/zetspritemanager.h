// The sprite manager interface of the graphics device: textured quads queued
// during a frame and drawn together, sorted by depth, when the device
// finishes the frame; lines, points, rectangles and circles drawn at once;
// the device's texture palettes.
//
// Ownership: the library owns its one sprite manager for as long as it is
// loaded; callers keep the interface pointer and never delete it. Textures
// are named by texture-manager ids. Colours are four floats (red, green,
// blue, alpha, 0 to 1); a null colour is opaque white. The slot order of the
// operations is binding: callers in other deliverables use the virtual table.
//
// Screen positions are pixels with the depth in z (0 to 20000, greater is
// further back); sprites queued in one frame appear at the next flush.
#pragma once

#include "d3d9/d3d9.h"
#include "d3dx/d3dx9.h"
#include "math/zetvector.h"
#include "win32/types.h"

class IZetSpriteManager
{
public:
    virtual ~IZetSpriteManager() {}

    // A screen sprite of width x height pixels with its top-left corner at
    // pos. mode: the texture filter (0 none, 1 point, 2 linear, 3 anisotropic).
    virtual void AddSprite(int textureId, ZetVector pos, int width, int height, const D3DXCOLOR* colour,
                           int mode) = 0;
    // The same at the texture's size.
    virtual void AddSpriteTextureSize(int textureId, ZetVector pos, const D3DXCOLOR* colour, int mode) = 0;
    // The texture's size times the two scales.
    virtual void AddSpriteScaled(int textureId, ZetVector pos, const float* scaleX, const float* scaleY,
                                 const D3DXCOLOR* colour, int mode) = 0;
    // Four free corners, each with its own depth; the sprite sorts by topLeft.z.
    virtual void AddSpriteQuad(int textureId, ZetVector topLeft, ZetVector topRight, ZetVector bottomRight,
                               ZetVector bottomLeft, const D3DXCOLOR* colour, int mode) = 0;
    // width x height pixels with the texture repeated a whole number of
    // times across them. unused is not read.
    virtual void AddSpriteTiled(int textureId, ZetVector pos, const int* width, const int* height,
                                DWORD unused, const D3DXCOLOR* colour, int mode) = 0;
    // A sprite placed in the world and turned towards the camera; width 0
    // takes width and height from the texture.
    virtual void AddWorldSprite(int textureId, const ZetVector* pos, int width, int height,
                                const D3DXCOLOR* colour, int mode) = 0;
    virtual void DrawPixel(ZetVector pos, float red, float green, float blue, float alpha) = 0;
    // A line strip through count points given as x, y pairs.
    virtual void RenderLine(const int* points, unsigned count, float red, float green, float blue,
                            float alpha, float depth) = 0;
    virtual void DrawRectangle(ZetVector pos, int width, int height, const D3DXCOLOR* colour,
                               bool filled) = 0;
    // segments points around pos, the first and the last on the same spot.
    virtual void DrawCircle(ZetVector pos, int radius, float red, float green, float blue, float alpha,
                            int segments) = 0;
    // Screen sprites of the last flush.
    virtual int GetSpriteCount() = 0;
    virtual HRESULT SetPalette(unsigned palette, const DWORD* entries) = 0;
    virtual HRESULT SetCurrentPalette(unsigned palette) = 0;
    // A part of the texture shown as AddSprite shows the whole: source in
    // texels of the texture's size (left and top inside, right and bottom
    // outside). Lets a caller draw only the parts of a large, mostly clear
    // picture that hold something; the software rasteriser pays per pixel
    // covered, clear or not. A null or empty source draws nothing.
    virtual void AddSpriteRegion(int textureId, ZetVector pos, int width, int height, const RECT* source,
                                 const D3DXCOLOR* colour, int mode) = 0;
};

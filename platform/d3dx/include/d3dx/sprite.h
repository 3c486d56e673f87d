// ID3DXSprite: textured screen rectangles batched between Begin and End.
//
// Sprites are collected on Draw and drawn on Flush or End as one dynamic
// vertex buffer, one draw call per run of equal textures. Positions are in
// pixels: a sprite drawn at (x, y) with its centre at (0, 0) puts texel
// (0, 0) exactly on pixel (x, y). The sprite transform (SetTransform) applies
// to sprites drawn after it is set. Begin saves the device state and End
// restores it, unless D3DXSPRITE_DONOTSAVESTATE is given.
//
// Ownership: D3DXCreateSprite gives the caller one reference; the sprite
// holds one reference on its device. Textures passed to Draw must live until
// the batch is flushed. The sprite's vertex buffer lives in the default
// pool: call OnLostDevice before resetting the device and OnResetDevice
// afterwards.
#pragma once

#include "d3d9/d3d9.h"
#include "d3dx/api.h"
#include "d3dx/math.h"

constexpr DWORD D3DXSPRITE_DONOTSAVESTATE = 0x1;
constexpr DWORD D3DXSPRITE_DONOTMODIFY_RENDERSTATE = 0x2;
constexpr DWORD D3DXSPRITE_OBJECTSPACE = 0x4;
constexpr DWORD D3DXSPRITE_BILLBOARD = 0x8;
constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x10;
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x20;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_FRONTTOBACK = 0x40;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_BACKTOFRONT = 0x80;
constexpr DWORD D3DXSPRITE_DO_NOT_ADDREF_TEXTURE = 0x100;

class ID3DXSprite : public IUnknown
{
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT GetTransform(D3DXMATRIX* pTransform) = 0;
    virtual HRESULT SetTransform(const D3DXMATRIX* pTransform) = 0;
    virtual HRESULT SetWorldViewRH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) = 0;
    virtual HRESULT SetWorldViewLH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) = 0;
    virtual HRESULT Begin(DWORD Flags) = 0;
    // pSrcRect null: the whole texture. pCenter null: (0, 0, 0). pPosition
    // null: (0, 0, 0). Color modulates the texels (0xFFFFFFFF leaves them).
    virtual HRESULT Draw(IDirect3DTexture9* pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                         const D3DXVECTOR3* pPosition, D3DCOLOR Color) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};
using LPD3DXSPRITE = ID3DXSprite*;

inline constexpr IID IID_ID3DXSprite = {0x5A455402, 0x0D3D, 0x4000, {0x9A, 0x02, 0, 0, 0, 0, 0, 0x02}};

extern "C" D3DX_API HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite);

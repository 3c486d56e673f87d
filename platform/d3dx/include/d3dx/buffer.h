// ID3DXBuffer: a block of bytes handed out by D3DX (assembled programs,
// error texts). The caller owns one reference and releases it.
#pragma once

#include "d3d9/unknown.h"
#include "d3dx/api.h"

class ID3DXBuffer : public IUnknown
{
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};
using LPD3DXBUFFER = ID3DXBuffer*;

inline constexpr IID IID_ID3DXBuffer = {0x5A455402, 0x0D3D, 0x4000, {0x9A, 0x02, 0, 0, 0, 0, 0, 0x01}};

extern "C" D3DX_API HRESULT D3DXCreateBuffer(DWORD NumBytes, ID3DXBuffer** ppBuffer);

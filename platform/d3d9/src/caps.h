// What the device can do, as both IDirect3D9 and the device report it, and
// which formats it accepts for what.
#pragma once

#include "d3d9/d3d9.h"

namespace d3d9
{

// The largest point size reported (GL 3.3 implementations reach it).
constexpr float kMaxPointSize = 64.0f;

void FillCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9& caps);
HRESULT CheckFormat(D3DFORMAT adapterFormat, DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
bool IsBackBufferFormat(D3DFORMAT format);

} // namespace d3d9

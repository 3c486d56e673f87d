// The six planes of a view frustum, taken from the combined view and
// projection matrices (Direct3D layout, row vectors).
#pragma once

#include "d3dx/d3dx9.h"

class ZetPlane;

// Plane order: left, right, top, bottom, near, far. Normals are unit length
// and point out of the frustum; only the normal's x, y, z and d are written.
void ZetExtractFrustum(const D3DXMATRIX& view, const D3DXMATRIX& projection, ZetPlane* planes);

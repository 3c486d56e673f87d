#include "gfx/core/frustum.h"

#include <cmath>

#include "math/zetplane.h"

namespace
{
void SetPlane(ZetPlane& plane, float x, float y, float z, float d)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // A degenerate matrix has no plane here; leave the raw values rather than
    // dividing by zero.
    if (length > 0.0f)
    {
        x /= length;
        y /= length;
        z /= length;
        d /= length;
    }
    plane.normal.x = x;
    plane.normal.y = y;
    plane.normal.z = z;
    plane.d = d;
}
} // namespace

void ZetExtractFrustum(const D3DXMATRIX& view, const D3DXMATRIX& projection, ZetPlane* planes)
{
    if (planes == nullptr)
        return;
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &view, &projection);
    // Clip-space bounds -w <= x, y <= w and 0 <= z <= w, each negated so the
    // normal points outwards.
    SetPlane(planes[0], -(m._14 + m._11), -(m._24 + m._21), -(m._34 + m._31), -(m._44 + m._41));
    SetPlane(planes[1], -(m._14 - m._11), -(m._24 - m._21), -(m._34 - m._31), -(m._44 - m._41));
    SetPlane(planes[2], -(m._14 - m._12), -(m._24 - m._22), -(m._34 - m._32), -(m._44 - m._42));
    SetPlane(planes[3], -(m._14 + m._12), -(m._24 + m._22), -(m._34 + m._32), -(m._44 + m._42));
    SetPlane(planes[4], -m._13, -m._23, -m._33, -m._43);
    SetPlane(planes[5], -(m._14 - m._13), -(m._24 - m._23), -(m._34 - m._33), -(m._44 - m._43));
}

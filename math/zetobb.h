#pragma once

#include "math/zetmathapi.h"
#include "math/zetmatrix.h"
#include "math/zetvector.h"

class ZetPlane;
class ZetRay;

// An oriented box: half lengths a0, a1, a2 along the axes A0, A1, A2
// (expected orthonormal) around centre. A plain value.
class ZET_MATH_API ZetObb
{
public:
    float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    ZetVector A0, A1, A2;
    ZetVector centre;

    ZetObb() = default;

    // this = source moved by m.
    void DeTransform(const ZetObb& source, const ZetMatrix& m);

    // Separating-axis tests.
    bool Intersects(const ZetVector& p0, const ZetVector& p1, const ZetVector& p2) const;
    bool Intersects(const ZetObb& other) const;
    // Slab test in box space.
    bool Intersects(const ZetRay& ray, float* t) const;
    bool Intersects(const ZetRay& ray, float length, float* t) const;

    // ZET_CULLED, ZET_CLIPPED or ZET_VISIBLE against planes whose normals
    // point out of the volume.
    int Cull(const ZetPlane* planes, int count) const;

private:
    static void ObbProj(const ZetObb& box, const ZetVector& axis, float* min, float* max);
    static void TriProj(const ZetVector& p0, const ZetVector& p1, const ZetVector& p2, const ZetVector& axis,
                        float* min, float* max);
};

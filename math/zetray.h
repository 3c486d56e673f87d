#pragma once

#include "math/zetmathapi.h"
#include "math/zetmatrix.h"
#include "math/zetvector.h"

class ZetPlane;
class ZetAabb;
class ZetObb;

// A ray: origin and direction. The direction is used unnormalised; t results
// are multiples of it, so callers that pass a length use unit directions.
// The t outputs are optional (null: not written). A plain value.
class ZET_MATH_API ZetRay
{
public:
    ZetVector origin;
    ZetVector direction;

    ZetRay() = default;

    void Set(ZetVector o, ZetVector dir);

    // Brings the ray into the space of m.
    void DeTransform(const ZetMatrix& m);

    // Ray against triangle. Only a triangle whose normal (p1 - p0) x (p2 - p0)
    // faces the ray is hit, with or without cull: cull merely widens the
    // rejected band of determinants to every negative one. A triangle behind
    // the origin is no hit.
    bool Intersects(const ZetVector& p0, const ZetVector& p1, const ZetVector& p2, bool cull, float* t) const;
    bool Intersects(const ZetVector& p0, const ZetVector& p1, const ZetVector& p2, bool cull, float length,
                    float* t) const;

    bool Intersects(const ZetAabb& box, float* t) const;
    bool Intersects(const ZetAabb& box, float length, float* t) const;
    bool Intersects(const ZetObb& box, float* t) const;
    bool Intersects(const ZetObb& box, float length, float* t) const;

    // Ray against plane; with cull, a ray running along the normal misses.
    bool Intersects(const ZetPlane& plane, bool cull, float* t, ZetVector* hit) const;
    bool Intersects(const ZetPlane& plane, bool cull, float length, float* t, ZetVector* hit) const;
};

#include "math/zetray.h"

#include <cmath>

#include "math/zetaabb.h"
#include "math/zetobb.h"
#include "math/zetplane.h"

namespace
{
constexpr float kTriangleDeterminant = 0.0001f;
constexpr float kPlaneParallel = 0.00001f;
} // namespace

void ZetRay::Set(ZetVector o, ZetVector dir)
{
    origin = o;
    direction = dir;
}

void ZetRay::DeTransform(const ZetMatrix& m)
{
    ZetMatrix rotation = m;
    rotation(3, 0) = rotation(3, 1) = rotation(3, 2) = 0.0f;
    ZetMatrix inverse;
    // A singular m has no space to bring the ray into: the ray stays as it is.
    if (!inverse.InverseOf(rotation))
        return;
    const ZetVector moved(origin.x - m(3, 0), origin.y - m(3, 1), origin.z - m(3, 2));
    origin = moved * inverse;
    direction = direction * inverse;
}

bool ZetRay::Intersects(const ZetVector& p0, const ZetVector& p1, const ZetVector& p2, bool cull,
                        float* t) const
{
    // Moeller-Trumbore. The bounds on u and v below hold for a positive
    // determinant only, which is why a triangle is hit from its front alone.
    ZetVector e1, e2, h;
    e1.Difference(p0, p1);
    e2.Difference(p0, p2);
    h.Cross(direction, e2);
    const float det = e1 * h;
    if (cull)
    {
        if (det < kTriangleDeterminant)
            return false;
    }
    else if (det > -kTriangleDeterminant && det < kTriangleDeterminant)
        return false;

    ZetVector s;
    s.Difference(p0, origin);
    const float u = s * h;
    if (u < 0.0f || u > det)
        return false;

    ZetVector q;
    q.Cross(s, e1);
    const float v = direction * q;
    if (v < 0.0f || u + v > det)
        return false;

    // A ray starts at its origin: a triangle behind it is no hit, as for the
    // plane and box tests.
    const float distance = (e2 * q) / det;
    if (distance < 0.0f)
        return false;
    if (t != nullptr)
        *t = distance;
    return true;
}

bool ZetRay::Intersects(const ZetVector& p0, const ZetVector& p1, const ZetVector& p2, bool cull,
                        float length, float* t) const
{
    float distance = 0.0f;
    if (!Intersects(p0, p1, p2, cull, &distance) || distance > length)
        return false;
    if (t != nullptr)
        *t = distance;
    return true;
}

bool ZetRay::Intersects(const ZetAabb& box, float* t) const
{
    return box.Intersects(*this, t);
}

bool ZetRay::Intersects(const ZetAabb& box, float length, float* t) const
{
    return box.Intersects(*this, length, t);
}

bool ZetRay::Intersects(const ZetObb& box, float* t) const
{
    return box.Intersects(*this, t);
}

bool ZetRay::Intersects(const ZetObb& box, float length, float* t) const
{
    return box.Intersects(*this, length, t);
}

bool ZetRay::Intersects(const ZetPlane& plane, bool cull, float* t, ZetVector* hit) const
{
    const float f = plane.normal * direction;
    if (std::fabs(f) < kPlaneParallel || (cull && f > 0.0f))
        return false;
    const float distance = -(plane.normal * origin + plane.d) / f;
    if (distance < 0.0f)
        return false;
    if (hit != nullptr)
        *hit = origin + direction * distance;
    if (t != nullptr)
        *t = distance;
    return true;
}

bool ZetRay::Intersects(const ZetPlane& plane, bool cull, float length, float* t, ZetVector* hit) const
{
    float distance = 0.0f;
    ZetVector point;
    if (!Intersects(plane, cull, &distance, &point) || distance > length)
        return false;
    if (hit != nullptr)
        *hit = point;
    if (t != nullptr)
        *t = distance;
    return true;
}

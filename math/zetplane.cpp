/*
 * Keeps a plane as normal . x + d = 0 and answers side, distance and intersection queries. Points
 * are classified with a small tolerance, and the polygon, triangle and ray-split tests build on
 * that classification. Box tests compare a projected radius with the centre's distance.
 */
#include "math/zetplane.h"

#include <cmath>

#include "math/zetaabb.h"
#include "math/zetobb.h"
#include "math/zetpolygon.h"
#include "math/zetray.h"

namespace
{
constexpr double kPlanarTolerance = 0.00001;
constexpr float kParallelPlanes = 1e-8f;
} // namespace

void ZetPlane::Set(const ZetVector& n, const ZetVector& p)
{
    normal = n;
    point = p;
    // d makes p satisfy the equation: n = (0, 1, 0), p = (0, 3, 0) give d = -3, and (0, 5, 0) then
    // evaluates to 2.
    d = -(normal * point);
}

void ZetPlane::Set(const ZetVector& n, const ZetVector& p, float distance)
{
    normal = n;
    point = p;
    // d is taken as given and is not checked against p.
    d = distance;
}

void ZetPlane::Set(const ZetVector& p0, const ZetVector& p1, const ZetVector& p2)
{
    ZetVector e1, e2;
    e1.Difference(p0, p1);
    e2.Difference(p0, p2);
    normal.Cross(e1, e2);
    normal.Normalize();
    d = -(normal * p0);
    point = p0;
}

float ZetPlane::Distance(const ZetVector& p) const
{
    // A true distance only for a unit normal; otherwise it is scaled by the normal's length.
    return std::fabs(normal * p + d);
}

int ZetPlane::Classify(const ZetVector& p) const
{
    const float s = normal * p + d;
    if (s > kPlanarTolerance)
        return ZET_FRONT;
    if (s < -kPlanarTolerance)
        return ZET_BACK;
    return ZET_PLANAR;
}

int ZetPlane::Classify(const ZetPolygon& polygon) const
{
    int front = 0, back = 0, planar = 0;
    const ZetVector* points = polygon.GetPoints();
    for (int i = 0; i < polygon.GetNumPoints(); ++i)
    {
        switch (Classify(points[i]))
        {
        case ZET_FRONT:
            ++front;
            break;
        case ZET_BACK:
            ++back;
            break;
        default:
            ++planar;
            break;
        }
    }
    // An empty polygon has planar == 0 == point count and so classifies as planar; planar points
    // count against neither side.
    if (planar == polygon.GetNumPoints())
        return ZET_PLANAR;
    if (back == 0)
        return ZET_FRONT;
    if (front == 0)
        return ZET_BACK;
    return ZET_CLIPPED;
}

bool ZetPlane::Clip(const ZetRay* ray, float length, ZetRay* front, ZetRay* back) const
{
    if (ray == nullptr)
        return false;
    ZetVector hit;
    if (!ray->Intersects(*this, false, length, nullptr, &hit))
        return false;

    // Copied first: an output may be the ray itself.
    const ZetRay whole = *ray;
    switch (Classify(whole.origin))
    {
    case ZET_FRONT:
        if (front != nullptr)
            *front = whole;
        if (back != nullptr)
            back->Set(hit, whole.direction);
        break;
    case ZET_BACK:
        if (back != nullptr)
            *back = whole;
        if (front != nullptr)
            front->Set(hit, whole.direction);
        break;
    default:
        break;
    }
    return true;
}

bool ZetPlane::Intersects(const ZetPlane& other, ZetRay* line) const
{
    ZetVector direction;
    direction.Cross(normal, other.normal);
    if (direction.GetSqrLength() < kParallelPlanes)
        return false;
    if (line == nullptr)
        return true;

    const float s11 = normal * normal;
    const float s12 = normal * other.normal;
    const float s22 = other.normal * other.normal;
    // det equals the squared length of direction, so this repeats the parallel test in another
    // form.
    const float det = s11 * s22 - s12 * s12;
    if (std::fabs(det) < kParallelPlanes)
        return false;

    // The point of the line in the span of both normals.
    const float k1 = (s12 * other.d - s22 * d) / det;
    // k1 and k2 solve both plane equations for x = k1 normal + k2 other.normal; e.g. planes x = 1
    // and y = 2 give det = 1, k1 = 1, k2 = 2, point (1, 2, 0), direction (0, 0, 1).
    const float k2 = (s12 * d - s11 * other.d) / det;
    line->Set(normal * k1 + other.normal * k2, direction);
    return true;
}

bool ZetPlane::Intersects(const ZetVector& p0, const ZetVector& p1, const ZetVector& p2) const
{
    const int c0 = Classify(p0);
    // E.g. one planar point and two in front differ, so that triangle counts as intersecting.
    return !(c0 == Classify(p1) && c0 == Classify(p2));
}

bool ZetPlane::Intersects(const ZetAabb& box) const
{
    // Culling against this plane alone: the box touches the plane exactly
    // when it is neither wholly in front nor wholly behind.
    return box.Cull(this, 1) == ZET_CLIPPED;
}

bool ZetPlane::Intersects(const ZetObb& box) const
{
    const float r = std::fabs(normal * box.A0) * box.a0 + std::fabs(normal * box.A1) * box.a1 +
                    std::fabs(normal * box.A2) * box.a2;
    // Both sides scale with the normal's length, so for unit box axes any non-null normal works;
    // touching counts as intersecting.
    return r >= Distance(box.centre);
}

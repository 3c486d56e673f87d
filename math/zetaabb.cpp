/*
 * Tests an axis-aligned box against culling planes, rays, other boxes and points, and builds one
 * around an oriented box. Every test reads only min and max; the constructor and Construct also
 * set centre.
 */
#include "math/zetaabb.h"

#include <cmath>
#include <utility>

#include "math/zetobb.h"
#include "math/zetplane.h"
#include "math/zetray.h"

namespace
{
// Direction components smaller than this count as parallel to a slab for the test of whether the
// origin lies outside it.
constexpr float kSlabParallel = 0.00001f;
// These are the starting limits of the ray's parameter interval, so each slab can only narrow it.
constexpr float kSlabStart = 999999.875f;

// The corners of the box nearest to and farthest from the plane along its
// normal.
void NearFarCorners(const ZetAabb& box, const ZetVector& normal, ZetVector* nearest, ZetVector* farthest)
{
    // On each axis the nearest corner takes min where the normal component is non-negative, so for
    // n = (1, 0, 0), nearest.x = min.x and farthest.x = max.x.
    nearest->x = normal.x >= 0.0f ? box.min.x : box.max.x;
    nearest->y = normal.y >= 0.0f ? box.min.y : box.max.y;
    nearest->z = normal.z >= 0.0f ? box.min.z : box.max.z;
    farthest->x = normal.x >= 0.0f ? box.max.x : box.min.x;
    farthest->y = normal.y >= 0.0f ? box.max.y : box.min.y;
    farthest->z = normal.z >= 0.0f ? box.max.z : box.min.z;
}
} // namespace

ZetAabb::ZetAabb(ZetVector boxMin, ZetVector boxMax)
    : min(boxMin), max(boxMax), centre((boxMin + boxMax) / 2.0f)
{
}

void ZetAabb::Construct(const ZetObb* obb)
{
    if (obb == nullptr)
        return;
    // Each world axis gets the half length of the box's shadow on it.
    const ZetVector& a = obb->A0;
    const ZetVector& b = obb->A1;
    const ZetVector& c = obb->A2;
    // With a0, a1 and a2 as the extents along A0, A1 and A2, axes turned 45° about z with a0 = a1
    // = 1 give half.x = 0.707 + 0.707 ≈ 1.414.
    const ZetVector half(std::fabs(a.x) * obb->a0 + std::fabs(b.x) * obb->a1 + std::fabs(c.x) * obb->a2,
                         std::fabs(a.y) * obb->a0 + std::fabs(b.y) * obb->a1 + std::fabs(c.y) * obb->a2,
                         std::fabs(a.z) * obb->a0 + std::fabs(b.z) * obb->a1 + std::fabs(c.z) * obb->a2);
    min = obb->centre - half;
    max = obb->centre + half;
    centre = ZetVector(obb->centre.x, obb->centre.y, obb->centre.z);
}

void ZetAabb::GetPlanes(ZetPlane* six) const
{
    if (six == nullptr)
        return;
    six[0].Set(ZetVector(1.0f, 0.0f, 0.0f), max);
    six[1].Set(ZetVector(-1.0f, 0.0f, 0.0f), min);
    six[2].Set(ZetVector(0.0f, 0.0f, -1.0f), min);
    six[3].Set(ZetVector(0.0f, 0.0f, 1.0f), max);
    six[4].Set(ZetVector(0.0f, 1.0f, 0.0f), max);
    six[5].Set(ZetVector(0.0f, -1.0f, 0.0f), min);
}

int ZetAabb::Cull(const ZetPlane* planes, int count) const
{
    int result = ZET_VISIBLE;
    if (planes == nullptr)
        return result;
    for (int i = 0; i < count; ++i)
    {
        ZetVector nearest, farthest;
        // With n·p + d > 0 meaning outside, the nearest corner decides culling and the farthest
        // decides straddling; a null array or a count of 0 leaves the box visible.
        NearFarCorners(*this, planes[i].normal, &nearest, &farthest);
        // Wholly in front of one plane is outside, whatever the others say.
        if (planes[i].normal * nearest + planes[i].d > 0.0f)
            return ZET_CULLED;
        if (planes[i].normal * farthest + planes[i].d >= 0.0f)
            result = ZET_CLIPPED;
    }
    return result;
}

bool ZetAabb::Intersects(const ZetRay& ray, float* t) const
{
    float tmin = -kSlabStart;
    float tmax = kSlabStart;
    const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float direction[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float low[3] = {min.x, min.y, min.z};
    const float high[3] = {max.x, max.y, max.z};

    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(direction[axis]) < kSlabParallel &&
            (origin[axis] < low[axis] || origin[axis] > high[axis]))
            return false;
        // A zero direction inside the slab limits nothing; dividing would
        // give 0/0 on a face.
        if (direction[axis] == 0.0f)
            continue;
        // t1 and t2 are where the ray crosses the slab's two faces, measured in units of the
        // direction's length.
        float t1 = (low[axis] - origin[axis]) / direction[axis];
        float t2 = (high[axis] - origin[axis]) / direction[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > tmin)
            tmin = t1;
        if (t2 < tmax)
            tmax = t2;
        if (tmax < tmin || tmax < 0.0f)
            return false;
    }
    // When the origin is inside the box, tmin is negative and the exit distance is returned
    // instead: an origin at 0 in a box from -1 to 1 along x gives t = 1, while an origin at x = -5
    // heading +x gets the entry t = 4.
    if (t != nullptr)
        *t = tmin > 0.0f ? tmin : tmax;
    return true;
}

bool ZetAabb::Intersects(const ZetRay& ray, float length, float* t) const
{
    float distance = 0.0f;
    // length is in the same units as the returned distance, so it cuts off hits beyond origin +
    // direction * length.
    if (!Intersects(ray, &distance) || length < distance)
        return false;
    if (t != nullptr)
        *t = distance;
    return true;
}

bool ZetAabb::Intersects(const ZetAabb& other) const
{
    if (other.max.x < min.x || max.x < other.min.x)
        return false;
    if (other.max.y < min.y || max.y < other.min.y)
        return false;
    return !(other.max.z < min.z || max.z < other.min.z);
}

bool ZetAabb::Intersects(const ZetVector& p) const
{
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

bool ZetAabb::Contains(const ZetRay& ray, float length) const
{
    // Because the box is convex, both ends lying inside means the whole segment does.
    return Intersects(ray.origin) && Intersects(ray.origin + ray.direction * length);
}

/*
 * Tests oriented boxes against triangles, other boxes, rays and sets of planes, each time by
 * projecting onto axes and comparing intervals. DeTransform places a box from a model matrix.
 * ObbProj and TriProj give the intervals that the triangle test passes to Separated, while the
 * box-box test reads its projections from one 3x3 table of axis dot products. The ray-with-length
 * test runs the unbounded slab test and then checks the distance.
 */
#include "math/zetobb.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "math/zetplane.h"
#include "math/zetray.h"

namespace
{
// A direction whose product with an axis is at or below this is treated as parallel to that slab,
// so it is never divided by.
constexpr float kSlabParallel = 0.00001f;
constexpr float kSlabStart = 99999.9f;
// Added to the absolute axis products of two boxes: when an edge of one box
// is parallel to an edge of the other, their cross product is (nearly) null
// and rounding alone could otherwise make it look like a separating axis.
constexpr float kParallelAxes = 1e-6f;

// Intervals that only touch, such as [0, 1] and [1, 2], count as overlapping, so contact is
// reported as an intersection.
bool Separated(float minA, float maxA, float minB, float maxB)
{
    return minA > maxB || minB > maxA;
}
} // namespace

void ZetObb::DeTransform(const ZetObb& source, const ZetMatrix& m)
{
    // The translation row is cleared so the axes, which are directions, are only turned; the
    // centre gets the translation added afterwards.
    ZetMatrix rotation = m;
    rotation(3, 0) = rotation(3, 1) = rotation(3, 2) = 0.0f;
    // Copied so that source may be this box itself without its axes being overwritten partway.
    const ZetObb s = source;
    a0 = s.a0;
    a1 = s.a1;
    a2 = s.a2;
    A0 = s.A0 * rotation;
    A1 = s.A1 * rotation;
    A2 = s.A2 * rotation;
    centre = s.centre * rotation + m.GetTranslation();
}

void ZetObb::ObbProj(const ZetObb& box, const ZetVector& axis, float* min, float* max)
{
    // Each half length is weighted by how far its axis lies along axis; e.g. a box with a0 = 2
    // projected on its own unit A0 gives r = 2 when the axes are orthonormal.
    const float c = axis * box.centre;
    const float r = std::fabs(axis * box.A0) * box.a0 + std::fabs(axis * box.A1) * box.a1 +
                    std::fabs(axis * box.A2) * box.a2;
    *min = c - r;
    *max = c + r;
}

void ZetObb::TriProj(const ZetVector& p0, const ZetVector& p1, const ZetVector& p2, const ZetVector& axis,
                     float* min, float* max)
{
    const float d0 = axis * p0;
    const float d1 = axis * p1;
    const float d2 = axis * p2;
    *min = std::min({d0, d1, d2});
    *max = std::max({d0, d1, d2});
}

bool ZetObb::Intersects(const ZetVector& p0, const ZetVector& p1, const ZetVector& p2) const
{
    float boxMin, boxMax, triMin, triMax;

    ZetVector e0, e1, n;
    e0.Difference(p0, p1);
    e1.Difference(p0, p2);
    n.Cross(e0, e1);
    // Every point of the triangle has the same product with its normal, so the triangle's interval
    // is a single value. A degenerate triangle gives a null n, both intervals become [0, 0], and
    // this axis cannot separate.
    triMin = triMax = n * p0;
    ObbProj(*this, n, &boxMin, &boxMax);
    if (Separated(triMin, triMax, boxMin, boxMax))
        return false;

    const ZetVector* axes[3] = {&A0, &A1, &A2};
    const float extents[3] = {a0, a1, a2};
    for (int i = 0; i < 3; ++i)
    {
        TriProj(p0, p1, p2, *axes[i], &triMin, &triMax);
        const float c = *axes[i] * centre;
        if (Separated(triMin, triMax, c - extents[i], c + extents[i]))
            return false;
    }

    ZetVector e2;
    e2.Difference(e0, e1);
    const ZetVector* edges[3] = {&e0, &e1, &e2};
    for (const ZetVector* edge : edges)
    {
        for (const ZetVector* boxAxis : axes)
        {
            ZetVector axis;
            // An edge parallel to a box axis gives a null axis; both projections are then [0, 0],
            // so it never separates.
            axis.Cross(*edge, *boxAxis);
            TriProj(p0, p1, p2, axis, &triMin, &triMax);
            ObbProj(*this, axis, &boxMin, &boxMax);
            if (Separated(triMin, triMax, boxMin, boxMax))
                return false;
        }
    }
    return true;
}

bool ZetObb::Intersects(const ZetObb& other) const
{
    const ZetVector* axesA[3] = {&A0, &A1, &A2};
    const ZetVector* axesB[3] = {&other.A0, &other.A1, &other.A2};
    const float a[3] = {a0, a1, a2};
    const float b[3] = {other.a0, other.a1, other.a2};

    // B's axes in A's frame, and the centre offset in A's frame.
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            r[i][j] = *axesA[i] * *axesB[j];
            absR[i][j] = std::fabs(r[i][j]) + kParallelAxes;
        }
    }
    ZetVector offset;
    offset.Difference(centre, other.centre);
    // With offset = other.centre - centre, t holds it in A's frame; e.g. equal aligned boxes of
    // half length 1 with centres 3 apart along A0 give t[0] = 3 against a[0] + rb = 2.000003, so
    // the first loop separates them.
    const float t[3] = {offset * A0, offset * A1, offset * A2};

    for (int i = 0; i < 3; ++i)
    {
        const float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (std::fabs(t[i]) > a[i] + rb)
            return false;
    }
    for (int j = 0; j < 3; ++j)
    {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        const float tb = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tb) > ra + b[j])
            return false;
    }
    // Ai x Bj: the other two axes of each box carry the radius.
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j)
        {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(tl) > ra + rb)
                return false;
        }
    }
    return true;
}

bool ZetObb::Intersects(const ZetRay& ray, float* t) const
{
    float tmin = -kSlabStart;
    float tmax = kSlabStart;
    ZetVector p;
    p.Difference(ray.origin, centre);

    const ZetVector* axes[3] = {&A0, &A1, &A2};
    const float extents[3] = {a0, a1, a2};
    for (int i = 0; i < 3; ++i)
    {
        const float e = *axes[i] * p;
        const float f = *axes[i] * ray.direction;
        if (std::fabs(f) > kSlabParallel)
        {
            // Entry and exit distances for this slab pair; e.g. a ray starting at the centre along
            // a unit A0 with a0 = 1 gives 1 and -1, swapped to -1 and 1.
            float t1 = (e + extents[i]) / f;
            float t2 = (e - extents[i]) / f;
            if (t1 > t2)
                std::swap(t1, t2);
            if (t1 > tmin)
                tmin = t1;
            if (t2 < tmax)
                tmax = t2;
            // tmax < 0 means the whole box lies behind the origin.
            if (tmax < tmin || tmax < 0.0f)
                return false;
        }
        else if (-e - extents[i] > 0.0f || extents[i] - e < 0.0f)
            return false;
    }
    if (t != nullptr)
        *t = tmin > 0.0f ? tmin : tmax;
    return true;
}

bool ZetObb::Intersects(const ZetRay& ray, float length, float* t) const
{
    float tmin = 0.0f;
    if (!Intersects(ray, &tmin))
        return false;
    // The entry distance, or the exit distance for a ray starting inside,
    // must lie within the length.
    if (length < tmin)
        return false;
    if (t != nullptr)
        *t = tmin;
    return true;
}

int ZetObb::Cull(const ZetPlane* planes, int count) const
{
    int result = ZET_VISIBLE;
    if (planes == nullptr)
        return result;
    for (int i = 0; i < count; ++i)
    {
        ZetVector m = planes[i].normal;
        m.Negate();
        const float r = std::fabs(m * A0 * a0) + std::fabs(m * A1 * a1) + std::fabs(m * A2 * a2);
        const float s = m * centre - planes[i].d;
        // s is minus the centre's signed distance. E.g. plane x = 5 (normal (1, 0, 0), d = -5) and
        // a box of half length 1 centred at x = 7: s = -2 < -r = -1, so the box is culled at once.
        // A box straddling any plane is clipped; only a box behind every plane stays visible.
        if (s < -r)
            return ZET_CULLED;
        if (s <= r)
            result = ZET_CLIPPED;
    }
    return result;
}

#include "math/zetpolygon.h"

#include <algorithm>
#include <utility>

#include "math/zetray.h"

namespace
{
ZetAabb ZeroBox()
{
    ZetAabb box;
    box.min.Set(0.0f, 0.0f, 0.0f, 0.0f);
    box.max.Set(0.0f, 0.0f, 0.0f, 0.0f);
    box.centre.Set(0.0f, 0.0f, 0.0f, 0.0f);
    return box;
}

// The edge from one point to the next as a ray of unit direction, so that t
// along it is a distance. The direction is divided by the exact length: the
// estimate of Normalize would stretch t by up to one part in four thousand
// and let the length test miss crossings near the end of the edge. A
// zero-length edge keeps its zero direction and hits nothing.
ZetRay EdgeRay(const ZetVector& from, const ZetVector& to, float* length)
{
    ZetVector direction;
    direction.Difference(from, to);
    *length = direction.GetLength();
    if (*length > 0.0f)
        direction /= *length;
    ZetRay ray;
    ray.Set(from, direction);
    return ray;
}

// Triangle fan (0, 1, 2), (0, 2, 3), ... over n points of a convex outline.
std::vector<unsigned> Fan(std::size_t n)
{
    std::vector<unsigned> indices;
    indices.reserve(3 * (n - 2));
    for (unsigned i = 1; i + 1 < n; ++i)
    {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    return indices;
}
} // namespace

ZetPolygon::ZetPolygon() : m_aabb(ZeroBox()) {}

bool ZetPolygon::Set(const ZetVector* points, int numPoints, const unsigned* indices, int numIndis)
{
    if (numPoints < 0 || numIndis < 0)
        return false;
    if (numPoints == 0 && numIndis == 0)
    {
        m_points.clear();
        m_indices.clear();
        m_plane = ZetPlane();
        m_aabb = ZeroBox();
        return true;
    }
    if (points == nullptr || indices == nullptr || numPoints == 0 || numIndis < 3 || numIndis % 3 != 0)
        return false;
    for (int i = 0; i < numIndis; ++i)
    {
        if (indices[i] >= static_cast<unsigned>(numPoints))
            return false;
    }

    // Built aside and swapped in: the arrays given may be this polygon's own.
    std::vector<ZetVector> newPoints(points, points + numPoints);
    std::vector<unsigned> newIndices(indices, indices + numIndis);

    const ZetVector& origin = newPoints[newIndices[0]];
    ZetVector e0, e1;
    e0.Difference(origin, newPoints[newIndices[1]]);
    for (int i = 2; i < numIndis; ++i)
    {
        e1.Difference(origin, newPoints[newIndices[i]]);
        e0.Normalize();
        e1.Normalize();
        // Collinear (or coincident) points span no plane: try the next one.
        if (e0.AngleWith(e1) != 0.0f)
            break;
    }
    ZetVector normal;
    normal.Cross(e0, e1);
    normal.Normalize();
    m_plane.Set(normal, newPoints[0]);

    m_points = std::move(newPoints);
    m_indices = std::move(newIndices);
    CalcBoundingBox();
    return true;
}

void ZetPolygon::CopyOf(const ZetPolygon& other)
{
    Set(other.GetPoints(), other.GetNumPoints(), other.GetIndices(), other.GetNumIndis());
}

void ZetPolygon::CalcBoundingBox()
{
    if (m_points.empty())
    {
        m_aabb = ZeroBox();
        return;
    }
    ZetVector low = m_points[0];
    ZetVector high = m_points[0];
    for (const ZetVector& p : m_points)
    {
        if (p.x > high.x)
            high.x = p.x;
        else if (p.x < low.x)
            low.x = p.x;
        if (p.y > high.y)
            high.y = p.y;
        else if (p.y < low.y)
            low.y = p.y;
        if (p.z > high.z)
            high.z = p.z;
        else if (p.z < low.z)
            low.z = p.z;
    }
    m_aabb.min = low;
    m_aabb.max = high;
    m_aabb.centre = (high + low) / 2.0f;
}

void ZetPolygon::SwapFaces()
{
    std::reverse(m_indices.begin(), m_indices.end());
    m_plane.normal.Negate();
    m_plane.d = -m_plane.d;
}

void ZetPolygon::Clip(const ZetPlane& plane, ZetPolygon* front, ZetPolygon* back) const
{
    if ((front == nullptr && back == nullptr) || m_points.empty())
        return;

    const std::size_t n = m_points.size();
    // Each edge adds at most a crossing and its end point to a list.
    std::vector<ZetVector> frontList, backList;
    frontList.reserve(2 * n + 1);
    backList.reserve(2 * n + 1);

    auto appendToSide = [&](const ZetVector& p, int side)
    {
        if (side == ZET_FRONT)
            frontList.push_back(p);
        else if (side == ZET_BACK)
            backList.push_back(p);
        else
        {
            backList.push_back(p);
            frontList.push_back(p);
        }
    };

    appendToSide(m_points[0], plane.Classify(m_points[0]));
    for (std::size_t k = 1; k <= n; ++k)
    {
        const ZetVector& cur = m_points[k % n];
        const ZetVector& prev = m_points[k - 1];
        const int curSide = plane.Classify(cur);
        const int prevSide = plane.Classify(prev);
        // The edge back to point 0 adds its crossing only: point 0 is placed.
        const bool closing = k == n;

        if (curSide == ZET_PLANAR)
        {
            if (!closing)
                appendToSide(cur, ZET_PLANAR);
            continue;
        }
        float length = 0.0f;
        const ZetRay edge = EdgeRay(prev, cur, &length);
        ZetVector hit;
        if (prevSide != ZET_PLANAR && edge.Intersects(plane, false, length, nullptr, &hit))
            appendToSide(hit, ZET_PLANAR);
        if (!closing)
            appendToSide(cur, curSide);
    }

    // Taken before an output that is this polygon is overwritten.
    const ZetVector facing = m_plane.normal;
    auto store = [&facing](const std::vector<ZetVector>& list, ZetPolygon* out)
    {
        if (out == nullptr || list.size() <= 2)
            return;
        const std::vector<unsigned> fan = Fan(list.size());
        out->Set(list.data(), static_cast<int>(list.size()), fan.data(), static_cast<int>(fan.size()));
        if (out->m_plane.normal * facing < 0.0f)
            out->SwapFaces();
    };
    store(frontList, front);
    store(backList, back);
}

void ZetPolygon::Clip(const ZetAabb& box)
{
    ZetPlane planes[6];
    box.GetPlanes(planes);
    ZetPolygon work = *this;
    bool clipped = false;
    for (const ZetPlane& plane : planes)
    {
        if (plane.Classify(work) == ZET_CLIPPED)
        {
            // The box's planes face outwards: the part behind is inside.
            work.Clip(plane, nullptr, &work);
            clipped = true;
        }
    }
    if (clipped)
        *this = std::move(work);
}

int ZetPolygon::Cull(const ZetAabb& box) const
{
    if (m_points.empty() || !m_aabb.Intersects(box))
        return ZET_CULLED;

    bool allInside = true;
    for (const ZetVector& p : m_points)
        allInside = allInside && box.Intersects(p);
    if (allInside)
        return ZET_VISIBLE;

    ZetPlane planes[6];
    box.GetPlanes(planes);
    const std::size_t n = m_points.size();
    for (const ZetPlane& plane : planes)
    {
        for (std::size_t k = 1; k <= n; ++k)
        {
            float length = 0.0f;
            const ZetRay edge = EdgeRay(m_points[k - 1], m_points[k % n], &length);
            if (edge.Intersects(plane, false, length, nullptr, nullptr))
                return ZET_CLIPPED;
        }
    }
    return ZET_CULLED;
}

bool ZetPolygon::IntersectsTriangles(const ZetRay& ray, bool cull, const float* length, float* t) const
{
    for (std::size_t i = 0; i + 2 < m_indices.size(); i += 3)
    {
        const ZetVector& p0 = m_points[m_indices[i]];
        const ZetVector& p1 = m_points[m_indices[i + 1]];
        const ZetVector& p2 = m_points[m_indices[i + 2]];
        const bool hit = length != nullptr ? ray.Intersects(p0, p1, p2, false, *length, t)
                                           : ray.Intersects(p0, p1, p2, false, t);
        if (hit)
            return true;
        // The triangle test only sees a triangle from its front; the
        // reversed winding shows its back.
        if (!cull)
        {
            const bool backHit = length != nullptr ? ray.Intersects(p2, p1, p0, false, *length, t)
                                                   : ray.Intersects(p2, p1, p0, false, t);
            if (backHit)
                return true;
        }
    }
    return false;
}

bool ZetPolygon::Intersects(const ZetRay& ray, bool cull, float* t) const
{
    return IntersectsTriangles(ray, cull, nullptr, t);
}

bool ZetPolygon::Intersects(const ZetRay& ray, bool cull, float length, float* t) const
{
    return IntersectsTriangles(ray, cull, &length, t);
}

void ZetPolygon::Print(FILE* stream) const
{
    if (stream == nullptr)
        return;
    std::fprintf(stream, "POLYGON { \n");
    std::fprintf(stream, "   NumPoints %d \n", GetNumPoints());
    std::fprintf(stream, "   NumIndis  %d \n", GetNumIndis());
    std::fprintf(stream, "   Vertices { \n");
    for (const ZetVector& p : m_points)
        std::fprintf(stream, "      (%f, %f, %f)\n", p.x, p.y, p.z);
    std::fprintf(stream, "      } \n");
    std::fprintf(stream, "   } // END_POLYGON \n");
}

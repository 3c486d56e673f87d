#pragma once

#include <cstdio>
#include <vector>

#include "math/zetaabb.h"
#include "math/zetmathapi.h"
#include "math/zetplane.h"
#include "math/zetvector.h"

class ZetRay;

// A convex planar polygon: points plus a triangle index list (three indices
// per triangle), with its plane and bounding box.
//
// Ownership: each polygon owns its point and index arrays. Copying (by
// construction, assignment or CopyOf) copies the arrays, so no two polygons
// ever share them; the pointers handed out by GetPoints and GetIndices stay
// valid until the polygon is next set, clipped or destroyed.
class ZET_MATH_API ZetPolygon
{
public:
    ZetPolygon();

    // Copies the arrays and derives the plane (normal of the first triangle
    // that is not degenerate, point 0) and the bounding box. Returns false and
    // leaves the polygon unchanged for input that does not describe
    // triangles over the given points: negative counts, null arrays, an
    // index count that is not a multiple of three or below three, an index
    // outside the points. Zero points and zero indices empty the polygon.
    bool Set(const ZetVector* points, int numPoints, const unsigned* indices, int numIndis);
    // Set with the other polygon's arrays (the flag stays).
    void CopyOf(const ZetPolygon& other);

    ZetPlane GetPlane() const { return m_plane; }
    ZetAabb GetAabb() const { return m_aabb; }
    int GetNumPoints() const { return static_cast<int>(m_points.size()); }
    int GetNumIndis() const { return static_cast<int>(m_indices.size()); }
    const ZetVector* GetPoints() const { return m_points.data(); }
    const unsigned* GetIndices() const { return m_indices.data(); }
    unsigned GetFlag() const { return m_flag; }
    void SetFlag(unsigned flag) { m_flag = flag; }

    // Reverses the winding: index list reversed, plane negated.
    void SwapFaces();

    // Splits the polygon at the plane into the parts in front and behind,
    // each turned to face the way this polygon faces. An output that would
    // get two points or fewer is left unchanged; either output may be null
    // or this polygon itself.
    void Clip(const ZetPlane& plane, ZetPolygon* front, ZetPolygon* back) const;
    // Cuts away what lies outside the box, face by face.
    void Clip(const ZetAabb& box);
    // ZET_CULLED, ZET_CLIPPED or ZET_VISIBLE.
    int Cull(const ZetAabb& box) const;

    // The first of the polygon's triangles the ray hits; without cull, a
    // triangle is also hit from behind.
    bool Intersects(const ZetRay& ray, bool cull, float* t) const;
    bool Intersects(const ZetRay& ray, bool cull, float length, float* t) const;

    void Print(FILE* stream) const;

private:
    void CalcBoundingBox();
    bool IntersectsTriangles(const ZetRay& ray, bool cull, const float* length, float* t) const;

    ZetPlane m_plane;
    ZetAabb m_aabb;
    unsigned m_flag = 0;
    std::vector<ZetVector> m_points;
    std::vector<unsigned> m_indices;
};

#pragma once

#include "math/zetmathapi.h"
#include "math/zetvector.h"

class ZetRay;
class ZetAabb;
class ZetObb;
class ZetPolygon;

// Result codes of the classification and culling tests of planes, boxes and
// polygons. For culling, plane normals point out of the volume.
enum ZetClassification : int
{
    ZET_FRONT = 0,
    ZET_BACK = 1,
    ZET_PLANAR = 2,
    ZET_CLIPPED = 3,
    ZET_CULLED = 4,
    ZET_VISIBLE = 5,
};

// The plane normal . x + d = 0, with a point on it. The normal is used as
// given; only the three-point Set normalises. A plain value.
class ZET_MATH_API ZetPlane
{
public:
    ZetVector normal;
    ZetVector point;
    float d = 0.0f;

    ZetPlane() = default;

    void Set(const ZetVector& n, const ZetVector& p);
    void Set(const ZetVector& n, const ZetVector& p, float distance);
    // Normal (p1 - p0) x (p2 - p0), normalised with ZetVector::Normalize.
    void Set(const ZetVector& p0, const ZetVector& p1, const ZetVector& p2);

    // |normal . p + d|
    float Distance(const ZetVector& p) const;
    // ZET_FRONT, ZET_BACK or ZET_PLANAR (within 0.00001).
    int Classify(const ZetVector& p) const;
    // ZET_PLANAR if every point is planar, else ZET_FRONT if none is behind,
    // ZET_BACK if none is in front, else ZET_CLIPPED.
    int Classify(const ZetPolygon& polygon) const;

    // Splits the ray (up to length) at this plane into the part on the
    // origin's side (a copy of the ray) and the part beyond (from the hit
    // point). False when the ray does not reach the plane; a ray starting on
    // the plane gives true and writes neither output.
    bool Clip(const ZetRay* ray, float length, ZetRay* front, ZetRay* back) const;

    // The line shared with other (origin on both planes, direction the cross
    // product of the normals); false for parallel planes. line may be null.
    bool Intersects(const ZetPlane& other, ZetRay* line) const;
    // False when the three points lie all in front, all behind or all planar.
    bool Intersects(const ZetVector& p0, const ZetVector& p1, const ZetVector& p2) const;
    bool Intersects(const ZetAabb& box) const;
    bool Intersects(const ZetObb& box) const;
};

#pragma once

#include "math/zetmathapi.h"
#include "math/zetvector.h"

class ZetObb;
class ZetPlane;
class ZetRay;

// An axis-aligned box. The tests read only min and max; centre is kept for
// callers. A plain value.
class ZET_MATH_API ZetAabb
{
public:
    ZetVector min;
    ZetVector max;
    ZetVector centre;

    ZetAabb() = default;
    ZetAabb(ZetVector boxMin, ZetVector boxMax);

    // The smallest axis-aligned box around the oriented box (unchanged when
    // obb is null).
    void Construct(const ZetObb* obb);
    // Six outward planes: +x through max, -x through min, -z through min,
    // +z through max, +y through max, -y through min.
    void GetPlanes(ZetPlane* six) const;
    // ZET_CULLED, ZET_CLIPPED or ZET_VISIBLE against planes whose normals
    // point out of the volume.
    int Cull(const ZetPlane* planes, int count) const;

    bool Intersects(const ZetRay& ray, float* t) const;
    bool Intersects(const ZetRay& ray, float length, float* t) const;
    // Touching boxes intersect.
    bool Intersects(const ZetAabb& other) const;
    // Inclusive on every face.
    bool Intersects(const ZetVector& p) const;
    // Both the origin and origin + direction * length lie in the box.
    bool Contains(const ZetRay& ray, float length) const;
};

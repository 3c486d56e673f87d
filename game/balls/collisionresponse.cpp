/*
 * Swaps the pair's normal velocity components, keeps each one's tangential part, scales both by
 * 0.9 and sets the balls 6 direction steps either side of their midpoint.
 */
#include "game/balls/collisionresponse.h"

#include <cmath>

void ApplyCollisionResponse(CBall_Object& a, CBall_Object& b)
{
    const float dx = b.m_fX - a.m_fX;
    const float dy = b.m_fY - a.m_fY;
    const float length = std::sqrt(dx * dx + dy * dy);

    // Written as "not at least 1" so that a NaN length gives no direction too.
    float nx = 0.0f;
    float ny = 0.0f;
    if (length >= 1.0f)
    {
        const float whole = std::trunc(length);
        nx = dx / whole;
        ny = dy / whole;
    }
    const float tx = -ny;
    const float ty = nx;

    const float bAlongN = b.m_fVX * nx + b.m_fVY * ny;
    const float aAlongN = a.m_fVX * nx + a.m_fVY * ny;
    const float aAlongT = a.m_fVX * tx + a.m_fVY * ty;
    const float bAlongT = b.m_fVX * tx + b.m_fVY * ty;

    // Example: a moving (2,0), b at rest, direction (1,0): a stops and b leaves at (1.8,0).
    a.m_fVX = 0.9f * (bAlongN * nx + aAlongT * tx);
    a.m_fVY = 0.9f * (bAlongN * ny + aAlongT * ty);
    b.m_fVX = 0.9f * (aAlongN * nx + bAlongT * tx);
    b.m_fVY = 0.9f * (aAlongN * ny + bAlongT * ty);

    const float mx = (a.m_fX + b.m_fX) / 2.0f;
    const float my = (a.m_fY + b.m_fY) / 2.0f;
    // A length of 11.5 truncates to 11, so the centres end about 12.5 apart rather than 12.
    a.m_fX = mx - 6.0f * nx;
    a.m_fY = my - 6.0f * ny;
    b.m_fX = mx + 6.0f * nx;
    b.m_fY = my + 6.0f * ny;
}

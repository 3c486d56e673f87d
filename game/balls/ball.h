// CUnknownObject and CBall_Object: the game's reference-counted objects and
// the balls of the collision test bed.
//
// Ownership: a ball is created with one reference, held by the ball field's
// list of all balls (ballfield.h), which releases it when the field goes.
// The active list and the collision pass hold plain pointers without
// references; a partner pointer is a plain pointer into the same set.
#pragma once

#include <cstdint>

#include "misc/referencecount.h"

class CUnknownObject : public CReferenceCounter
{
public:
    ~CUnknownObject() override;

protected:
    CUnknownObject() = default;
};

// Box indices: min x, max x, min y, max y.
enum EBallBox
{
    BALLBOX_MINX = 0,
    BALLBOX_MAXX = 1,
    BALLBOX_MINY = 2,
    BALLBOX_MAXY = 3,
};

class CBall_Object final : public CUnknownObject
{
public:
    CBall_Object() = default;
    ~CBall_Object() override;

    // The box relative to the position, mirrored: min = local min - position,
    // max = local max - position. Two balls' mirrored extents overlap exactly
    // when their true extents do, so clustering works on them unchanged.
    void UpdateWorldBox()
    {
        m_afWorldBox[BALLBOX_MINX] = m_afLocalBox[BALLBOX_MINX] - m_fX;
        m_afWorldBox[BALLBOX_MAXX] = m_afLocalBox[BALLBOX_MAXX] - m_fX;
        m_afWorldBox[BALLBOX_MINY] = m_afLocalBox[BALLBOX_MINY] - m_fY;
        m_afWorldBox[BALLBOX_MAXY] = m_afLocalBox[BALLBOX_MAXY] - m_fY;
    }

    // The boxes are held inline rather than behind pointers: the collision
    // pass reads them for every ball of every level.
    float m_afWorldBox[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_afLocalBox[4] = {0.0f, 12.0f, 0.0f, 12.0f};
    // Set by the pair test, cleared by every frame-move.
    bool m_bCollided = false;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    // The ball it touched in the last pair test that concerned it; stays
    // until a later pair test overwrites it.
    CBall_Object* m_pPartner = nullptr;
    // Field units per second.
    float m_fVX = 0.0f;
    float m_fVY = 0.0f;
    // Shown in the statistics lines; nothing changes it.
    int m_nCount = 0;

    // The collision pass's mark of the last pass that saw this ball; a ball
    // already marked by the running pass is listed twice.
    std::uint32_t m_nPassMark = 0;
};

// A fresh mark for a pass that looks for balls listed twice. Every pass draws
// from this one counter, so no pass takes another's mark for its own;
// wrapping around only risks a list being taken for one with repeats, which
// every pass then handles the exact slow way.
std::uint32_t NextBallPassMark();

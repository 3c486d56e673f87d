// CUnitInstance: one placed unit: its own position, movement and animation
// state and 20 event slots (slot i belongs to the layer with ID i), sharing
// everything else with its prototype.
//
// Ownership: the instance holds one reference on its prototype (taken and
// dropped by the unit manager) and owns the placeholder events it starts
// with; events put into its slots belong to the prototype.
#pragma once

#include <array>
#include <memory>

#include "units/event.h"
#include "units/heading.h"

class CUnit;

class CUnitInstance
{
public:
    static constexpr int kEventSlots = 20;

    CUnitInstance();

    int m_id = -1;
    int m_prototypeId = -1;
    CUnit* m_prototype = nullptr;
    SHeadingScratch m_scratch;
    std::array<CEvent*, kEventSlots> m_slots{};
    int m_userValue = 0;
    bool m_drawRequest = true;
    float m_rect[4] = {}; // x0, x1, y0, y1
    float m_animationTime = 0.0f;
    CVector3D m_centre;
    int m_arrived = 0;
    int m_direction = WALK_EAST;
    CVector3D m_position{100.0f, 100.0f, 0.0f};
    CVector3D m_target;
    CVector3D m_speed{70.0f, 70.0f, 70.0f};
    CVector3D m_maxSpeed{70.0f, 70.0f, 70.0f};
    CVector3D m_heading{0.0f, 0.0f, 0.0f};
    int m_tag = -1;
    int m_currentFrame = 0;

    // The event in slot when it holds one (a placeholder or an empty slot
    // holds none); null for a slot outside 0..19 too.
    CEvent* SlotEvent(int slot) const
    {
        if (slot < 0 || slot >= kEventSlots)
            return nullptr;
        CEvent* event = m_slots[static_cast<std::size_t>(slot)];
        return event != nullptr && event->IsActive() ? event : nullptr;
    }
    // The sprite centre: the far corner of the rectangle centred on the
    // origin, i.e. half the frame's size.
    const CVector3D& UpdateCentre()
    {
        m_centre.x = m_rect[1];
        m_centre.y = m_rect[3];
        return m_centre;
    }

private:
    std::array<std::unique_ptr<CEvent>, kEventSlots> m_placeholders;
};

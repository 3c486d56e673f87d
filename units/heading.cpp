/*
 * Picks one of 2, 4, 8 or 12 walking directions, and a heading vector, for a target seen from an
 * instance. ComputeHeading turns the offset into a slope dy/dx and an east or west side, and keeps
 * the slope in the caller's scratch. It hands both to the Choose function for the count, which
 * tests its thresholds from the largest slope down. An answer of kUnchanged leaves direction and
 * heading as they were.
 */
#include "units/heading.h"

#include <cstring>

namespace
{
// Indexed by direction number in EWalkDirection order, so index 6 gives "WALK_SOUTH".
const char* const kDirectionNames[12] = {
    "WALK_NORTH",       "WALK_NORTH_NORTHWEST", "WALK_NORTH_NORTHEAST", "WALK_EAST",
    "WALK_EAST_NORTHEAST", "WALK_EAST_SOUTHEAST", "WALK_SOUTH",         "WALK_SOUTH_SOUTHEAST",
    "WALK_SOUTH_SOUTHWEST", "WALK_WEST",         "WALK_WEST_NORTHWEST", "WALK_WEST_SOUTHWEST",
};

struct SChoice
{
    int direction; // -1: unchanged
    float hx, hy;
};

constexpr SChoice kUnchanged{-1, 0.0f, 0.0f};

// With two directions only east (3) or west (9) is answered; a slope of -1 or below keeps the
// previous direction, e.g. dx 1, dy -3 gives slope -3 and no change.
SChoice Choose2(float s, bool east)
{
    if (s > -1.0f)
        return east ? SChoice{3, 1.0f, 0.0f} : SChoice{9, -1.0f, 0.0f};
    return kUnchanged;
}

// A slope of exactly -1 matches no branch and keeps the previous direction.
SChoice Choose4(float s, bool east)
{
    if (s > 1.0f)
        return east ? SChoice{6, 0.0f, 1.0f} : SChoice{0, 0.0f, -1.0f};
    if (s > -1.0f)
        return east ? SChoice{3, 1.0f, 0.0f} : SChoice{9, -1.0f, 0.0f};
    if (s < -1.0f)
        return east ? SChoice{0, 0.0f, -1.0f} : SChoice{6, 0.0f, 1.0f};
    return kUnchanged;
}

// The thresholds are double constants: the float slope is compared in
// double precision.
SChoice Choose8(float slope, bool east)
{
    const double s = slope;
    if (east)
    {
        if (s > 1.0)
            return {6, 0.0f, 1.0f};
        if (s > 0.24)
            return {7, 1.0f, 1.0f};
        if (s > -3.71)
            return {3, 1.0f, 0.0f};
        return {0, 0.0f, -1.0f};
    }
    // West of the instance a slope above 1 means dy is negative, so north; a slope of exactly
    // -3.71 matches no branch and keeps the previous direction.
    if (s > 1.0)
        return {0, 0.0f, -1.0f};
    if (s > -0.24)
        return {9, -1.0f, 0.0f};
    if (s > -3.71)
        return {8, -1.0f, 1.0f};
    if (s < -3.71)
        return {6, 0.0f, 1.0f};
    return kUnchanged;
}

SChoice Choose12(float slope, bool east)
{
    const double s = slope;
    if (s > 3.7)
        return east ? SChoice{6, 0.0f, 1.0f} : SChoice{0, 0.0f, -1.0f};
    if (s > 1.0)
        return east ? SChoice{7, 0.5f, 1.0f} : SChoice{1, -0.5f, -1.0f};
    if (s > 0.26)
        return east ? SChoice{5, 1.0f, 0.5f} : SChoice{10, -1.0f, -0.5f};
    if (s > -0.26)
        return east ? SChoice{3, 1.0f, 0.0f} : SChoice{9, -1.0f, 0.0f};
    if (s > -1.0)
        return east ? SChoice{4, 1.0f, -0.5f} : SChoice{11, -1.0f, 0.5f};
    if (s > -3.7)
        return east ? SChoice{2, 0.5f, -1.0f} : SChoice{8, -0.5f, 1.0f};
    if (s < -3.7)
        return east ? SChoice{0, 0.0f, -1.0f} : SChoice{6, 0.0f, 1.0f};
    return kUnchanged;
}
} // namespace

int GetDirectionName(int direction, char* buffer)
{
    if (buffer == nullptr)
        return 0;
    // Precondition: buffer holds at least 1000 characters, since that many are cleared whatever
    // the name's length.
    std::memset(buffer, 0, 1000);
    const bool known = direction >= 0 && direction < 12;
    std::strcpy(buffer, known ? kDirectionNames[direction] : "NO_WAY");
    return known ? 1 : 0;
}

bool ComputeHeading(int directionCount, const CVector3D& position, const CVector3D& target,
                    SHeadingScratch& scratch, int& direction, CVector3D& heading)
{
    if (directionCount != 2 && directionCount != 4 && directionCount != 8 && directionCount != 12)
        return false;
    const float dx = target.x - position.x;
    const float dy = target.y - position.y;
    scratch.dx = dx;
    scratch.dy = dy;
    // Straight up or down has no slope; a target on the instance keeps the
    // previous one.
    float s = scratch.slope;
    // For the 4, 8 and 12 tables, dx 0 with dy 3 gives slope 4 and direction 6 with heading (0,
    // 1); dy -3 gives -4 and direction 0.
    if (dx != 0.0f)
        s = dy / dx;
    else if (dy > 0.0f)
        s = 4.0f;
    else if (dy < 0.0f)
        s = -4.0f;
    scratch.slope = s;
    // A dx of 0 counts as east, so vertical targets and a kept slope are read on the east side.
    const bool east = dx >= 0.0f;
    SChoice choice = kUnchanged;
    switch (directionCount)
    {
    case 2:
        choice = Choose2(s, east);
        break;
    case 4:
        choice = Choose4(s, east);
        break;
    case 8:
        choice = Choose8(s, east);
        break;
    default:
        choice = Choose12(s, east);
        break;
    }
    if (choice.direction >= 0)
    {
        direction = choice.direction;
        heading.Set(choice.hx, choice.hy, 0.0f, 1.0f);
    }
    return true;
}

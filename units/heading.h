// The walking directions and the heading tables: which of 2, 4, 8 or 12
// directions a target lies in, seen from the instance, by the slope dy/dx
// and the side of dx.
#pragma once

#include "math/zetvector.h"

enum EWalkDirection : int
{
    WALK_NORTH = 0,
    WALK_NORTH_NORTHWEST = 1,
    WALK_NORTH_NORTHEAST = 2,
    WALK_EAST = 3,
    WALK_EAST_NORTHEAST = 4,
    WALK_EAST_SOUTHEAST = 5,
    WALK_SOUTH = 6,
    WALK_SOUTH_SOUTHEAST = 7,
    WALK_SOUTH_SOUTHWEST = 8,
    WALK_WEST = 9,
    WALK_WEST_NORTHWEST = 10,
    WALK_WEST_SOUTHWEST = 11,
};

// The slope and offsets of the last computation; the slope is kept for a
// target that lies on the instance itself.
struct SHeadingScratch
{
    float slope = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
};

// Writes the direction's name ("NO_WAY" for any other value) into a buffer
// of 1000 characters, cleared first; 1 for the twelve directions, else 0.
int GetDirectionName(int direction, char* buffer);

// The heading for directionCount (2, 4, 8, 12) from position to target.
// Updates direction and heading unless the table says "unchanged"; false
// (nothing changed) for any other count.
bool ComputeHeading(int directionCount, const CVector3D& position, const CVector3D& target,
                    SHeadingScratch& scratch, int& direction, CVector3D& heading);

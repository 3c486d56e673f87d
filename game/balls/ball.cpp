#include "game/balls/ball.h"

// Out of line so that the vtables live in one object file.
CUnknownObject::~CUnknownObject() = default;
CBall_Object::~CBall_Object() = default;

std::uint32_t NextBallPassMark()
{
    static std::uint32_t mark = 0;
    return ++mark;
}

// The response of two touching balls: they exchange the momentum along the
// line between their centres, keep their tangential motion, lose a tenth of
// their speed and are pushed apart to twelve units around their midpoint.
#pragma once

#include "game/balls/ball.h"

// a's partner is b. Both balls are updated from their velocities before the
// call. The direction is the centre difference divided by its length
// truncated to a whole number, so it is not a unit vector for lengths that
// are not whole; a length below 1 gives no direction, and coincident balls
// end at rest on their midpoint.
void ApplyCollisionResponse(CBall_Object& a, CBall_Object& b);

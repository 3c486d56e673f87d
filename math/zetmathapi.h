#pragma once

// The graphics library exports the math classes while every other symbol of
// the engine stays hidden; the other deliverables compile the same classes
// into themselves, where the attribute is harmless.
#define ZET_MATH_API __attribute__((visibility("default")))

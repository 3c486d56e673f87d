// The performance counter the game times its collision pass with, read as
// real time. The game's own statistics keep their fixed divisor; the
// measurements of the test bed report microseconds.
#pragma once

#include <cstdint>

#include "win32/clock.h"

inline std::int64_t PassClockNow()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

inline double PassClockMicrosecondsPerTick()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart > 0 ? 1e6 / static_cast<double>(frequency.QuadPart) : 0.0;
}

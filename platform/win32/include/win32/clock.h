// Clocks: the high-resolution performance counter and the millisecond tick count.
#pragma once

#include "win32/api.h"
#include "win32/types.h"

// Counts of the monotonic clock; the frequency is fixed at 10 MHz (100 ns
// units), as on current Windows, so differences convert exactly to time.
WIN32_API BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
WIN32_API BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Milliseconds of the monotonic clock, 32 bits, wrapping after about 49.7 days.
WIN32_API DWORD GetTickCount();
WIN32_API ULONGLONG GetTickCount64();

WIN32_API void Sleep(DWORD milliseconds);

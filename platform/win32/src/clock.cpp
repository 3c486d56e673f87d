/*
 * Supplies the Windows timing and sleep calls from the POSIX monotonic clock, with the performance
 * counter counting 100 ns ticks and a fixed frequency to match.
 */
#include "win32/clock.h"

#include <ctime>

namespace
{
constexpr LONGLONG kCounterFrequency = 10'000'000; // 100 ns units

timespec Monotonic()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}
} // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr)
        return FALSE;
    const timespec now = Monotonic();
    // 2 s and 500 ns give 2 * 10,000,000 + 5 = 20,000,005 ticks.
    count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * kCounterFrequency + now.tv_nsec / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency == nullptr)
        return FALSE;
    frequency->QuadPart = kCounterFrequency;
    return TRUE;
}

ULONGLONG GetTickCount64()
{
    const timespec now = Monotonic();
    return static_cast<ULONGLONG>(now.tv_sec) * 1000u + static_cast<ULONGLONG>(now.tv_nsec) / 1'000'000u;
}

DWORD GetTickCount()
{
    // Keeps only the low 32 bits, so the value wraps around.
    return static_cast<DWORD>(GetTickCount64());
}

void Sleep(DWORD milliseconds)
{
    timespec delay{static_cast<time_t>(milliseconds / 1000),
                   static_cast<long>(milliseconds % 1000) * 1'000'000L};
    // nanosleep stores the time still left in delay, so an interrupted sleep resumes with only the
    // rest.
    while (nanosleep(&delay, &delay) != 0)
    {
    }
}

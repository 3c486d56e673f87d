/*
 * Checks the performance counter and tick counts: a fixed 10 MHz frequency, a counter that
 * advances by at least the time slept, and a 32-bit tick count that agrees with the 64-bit one.
 */
#include <gtest/gtest.h>

#include "win32/clock.h"

TEST(Clock, PerformanceCounterIsMonotonicAtItsFrequency)
{
    LARGE_INTEGER frequency{}, before{}, after{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10'000'000);
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    const DWORD ticksBefore = GetTickCount();
    Sleep(20);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    // At least the sleep passed; no upper bound, the machine may be busy.
    EXPECT_GE(after.QuadPart - before.QuadPart, frequency.QuadPart / 50);
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - ticksBefore), 20u);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(Clock, TickCountIsTheLow32BitsOfTheMillisecondClock)
{
    const ULONGLONG wide = GetTickCount64();
    const DWORD narrow = GetTickCount();
    // Unsigned subtraction stays small even across a wrap of the 32-bit count; the second read may
    // come up to a second later.
    EXPECT_LE(static_cast<DWORD>(narrow - static_cast<DWORD>(wide)), 1000u);
}

/*
 * Turns performance-counter counts into frame times. Step reports the time since Reset without the
 * stopped stretches, plus the time since the previous Step. AbsoluteTime reports real seconds
 * since Reset. Stop freezes the reading at stoppedAt_, and Start moves base_ and last_ forward by
 * the gap, so paused time never shows. In constant-step mode the reported time is the running sum
 * of the steps, not a counter difference.
 */
#include "frametimer.h"

#include "win32/clock.h"

namespace dxut
{
namespace
{
LONGLONG PerformanceCounter()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

LONGLONG PerformanceFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // A frequency of 0 would divide by zero in every conversion, so it is taken as 1.
    return frequency.QuadPart > 0 ? frequency.QuadPart : 1;
}
} // namespace

FrameTimer::FrameTimer() : counter_(&PerformanceCounter), frequency_(PerformanceFrequency())
{
    Reset();
}

void FrameTimer::SetCounter(Counter counter, LONGLONG frequency)
{
    counter_ = counter ? counter : &PerformanceCounter;
    frequency_ = frequency > 0 ? frequency : PerformanceFrequency();
    stopped_ = false;
    Reset();
}

void FrameTimer::SetConstantStep(float seconds)
{
    step_ = seconds > 0.0f ? seconds : 0.0f;
}

LONGLONG FrameTimer::Now() const
{
    return counter_();
}

void FrameTimer::Reset()
{
    const LONGLONG now = Now();
    start_ = now;
    base_ = now;
    last_ = now;
    stoppedAt_ = now;
    steppedTime_ = 0.0;
}

void FrameTimer::Stop()
{
    if (stopped_)
        return;
    stoppedAt_ = Now();
    stopped_ = true;
}

void FrameTimer::Start()
{
    if (!stopped_)
        return;
    // The stopped stretch must show neither in the time nor in the next elapsed value.
    const LONGLONG gap = Now() - stoppedAt_;
    base_ += gap;
    last_ += gap;
    stopped_ = false;
}

void FrameTimer::Step(double* time, float* elapsed)
{
    const LONGLONG now = Current();
    // For example, at 10,000,000 counts per second a difference of 166,667 counts gives about
    // 0.0167 s; a counter that went backwards gives 0.
    double e = static_cast<double>(now - last_) / static_cast<double>(frequency_);
    last_ = now;
    if (e < 0.0)
        e = 0.0;
    if (step_ > 0.0f)
    {
        // Stopped frames add nothing even in constant-step mode, so a time pause still holds the
        // time still.
        e = stopped_ ? 0.0 : step_;
        steppedTime_ += e;
        *time = steppedTime_;
    }
    else
    {
        *time = static_cast<double>(now - base_) / static_cast<double>(frequency_);
    }
    *elapsed = static_cast<float>(e);
}

double FrameTimer::AbsoluteTime() const
{
    return static_cast<double>(Now() - start_) / static_cast<double>(frequency_);
}
} // namespace dxut

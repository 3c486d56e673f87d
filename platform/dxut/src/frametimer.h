// The framework's clock: time since the device started, standing still while
// time is paused, optionally advancing by a constant step per frame.
#pragma once

#include "win32/types.h"

namespace dxut
{
class FrameTimer
{
public:
    // Where counts come from; the performance counter unless a test says otherwise.
    using Counter = LONGLONG (*)();

    FrameTimer();

    void SetCounter(Counter counter, LONGLONG frequency);
    // A positive step makes every running frame exactly that long; 0 returns to real time.
    void SetConstantStep(float seconds);

    // Time 0 is now; a stopped timer stays stopped.
    void Reset();
    void Stop();
    void Start();
    bool IsStopped() const { return stopped_; }

    // One frame: the time since Reset without the stopped periods, and the
    // time since the previous Step (0 while stopped).
    void Step(double* time, float* elapsed);
    // Real seconds since Reset, stopped or not; the frame rate is measured on it.
    double AbsoluteTime() const;

private:
    LONGLONG Now() const;
    LONGLONG Current() const { return stopped_ ? stoppedAt_ : Now(); }

    Counter counter_;
    LONGLONG frequency_;
    float step_ = 0.0f;
    LONGLONG start_ = 0; // counts at Reset
    LONGLONG base_ = 0;  // counts at time 0, moved forward by every stopped period
    LONGLONG last_ = 0;  // counts at the previous Step
    LONGLONG stoppedAt_ = 0;
    bool stopped_ = false;
    double steppedTime_ = 0.0; // time in constant-step mode
};

// Frames per second, measured over stretches of at least one second.
class FrameRate
{
public:
    void Reset(double now)
    {
        last_ = now;
        frames_ = 0;
        fps_ = 0.0f;
    }
    void Update(double now)
    {
        const double span = now - last_;
        if (span > 1.0)
        {
            fps_ = static_cast<float>(frames_ / span);
            last_ = now;
            frames_ = 0;
        }
    }
    void CountFrame() { ++frames_; }
    float Fps() const { return fps_; }

private:
    double last_ = 0.0;
    long long frames_ = 0;
    float fps_ = 0.0f;
};
} // namespace dxut

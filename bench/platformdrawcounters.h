// Counters shared by the ways of the platform drawing benchmark.
//
// On a shared machine the frame rate swings with whatever else runs; the
// processor time the whole process spends per frame (the rasteriser's
// worker threads included) holds steadier, so both are reported.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include "allocationcounter.h"

// Processor time of every thread of the process so far, in seconds.
inline double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Heap allocations ("allocs/frame", which should be 0) and processor time
// ("cpu_us/frame") per frame, counted between the ends of frames once the
// first few have warmed caches and buffers up, so nothing the benchmark
// library does around the loop is counted.
class WarmFrames
{
public:
    static constexpr long kWarm = 5;

    // Called at the end of every frame.
    void FrameDone()
    {
        if (++m_Frames < kWarm)
            return;
        m_LastAllocations = CountedAllocations();
        m_LastCpu = ProcessCpuSeconds();
        if (m_Frames == kWarm)
            m_FirstAllocations = m_LastAllocations, m_FirstCpu = m_LastCpu;
    }

    void Report(benchmark::State& state) const
    {
        const long frames = m_Frames - kWarm;
        const double n = static_cast<double>(frames);
        state.counters["allocs/frame"] =
            frames > 0 ? static_cast<double>(m_LastAllocations - m_FirstAllocations) / n : 0.0;
        state.counters["cpu_us/frame"] = frames > 0 ? (m_LastCpu - m_FirstCpu) * 1e6 / n : 0.0;
    }

private:
    long m_Frames = 0;
    long m_FirstAllocations = 0;
    long m_LastAllocations = 0;
    double m_FirstCpu = 0.0;
    double m_LastCpu = 0.0;
};

// Counters shared by the ways of the platform drawing benchmark.
//
// On a shared machine the frame rate swings with whatever else runs; the
// processor time the whole process spends per frame (the rasteriser's
// worker threads included) holds still, so both are reported.
#pragma once

#include <time.h>

// Heap allocations so far, as the counting operator new in
// bench_platform_draw.cpp sees them.
long CountedAllocations();

// Processor time of every thread of the process so far, in seconds.
inline double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Peak resident memory of one benchmark: the kernel's high-water mark is
// reset when the benchmark starts and read when it ends.
#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace
{

long StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0)
            return std::stol(line.substr(length));
    return 0;
}

// Resets the kernel's peak resident size to the current one, so the peak
// seen afterwards belongs to this benchmark alone.
long StartPeakMeasure()
{
    // Hand freed heap memory back first, or a map reusing the pages of the
    // previous benchmark's map would not show.
    malloc_trim(0);
    if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w"))
    {
        std::fputs("5", clear);
        std::fclose(clear);
    }
    return StatusKiB("VmRSS:");
}

void ReportPeak(benchmark::State& state, long startKiB)
{
    state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM:") - startKiB) / 1024.0;
}

} // namespace

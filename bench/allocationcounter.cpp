// A counting operator new for the benchmarks that report allocations per
// frame: a warm frame should add nothing to the count.
#include "allocationcounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> g_Allocations{0};
} // namespace

long CountedAllocations()
{
    return g_Allocations.load();
}

// The replacements pair malloc with free themselves; GCC sees only the free
// inlined into callers of delete and would flag it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    ++g_Allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

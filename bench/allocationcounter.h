// Heap allocations counted by the benchmark's replacement of operator new
// (allocationcounter.cpp, linked into every benchmark that reports
// allocations per frame).
#pragma once

long CountedAllocations();

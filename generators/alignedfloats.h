// Float arrays on cache-line boundaries that report a failed allocation as an
// empty pointer instead of throwing, so a short memory ends a generator
// cleanly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace zet_gen
{

constexpr std::size_t kCacheLine = 64;

struct AlignedFree
{
    void operator()(float* p) const { ::operator delete[](p, std::align_val_t(kCacheLine)); }
};

using AlignedFloats = std::unique_ptr<float[], AlignedFree>;

// Uninitialised storage for count floats, or empty when it cannot be had.
inline AlignedFloats AllocateFloats(std::size_t count)
{
    if (count == 0 || count > static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(float))
        return AlignedFloats();
    void* p = ::operator new[](count * sizeof(float), std::align_val_t(kCacheLine), std::nothrow);
    return AlignedFloats(static_cast<float*>(p));
}

} // namespace zet_gen

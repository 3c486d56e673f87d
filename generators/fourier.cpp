#include "generators/fourier.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "generators/alignedfloats.h"

// The transform is the textbook one, element for element: the same
// permutation, the same butterflies with the same float arithmetic and the
// same twiddle factors. Only the order in which independent butterflies run
// differs. A one-dimensional transform along either axis is done for a strip
// of kLanes lines at once: the strip is gathered into a small buffer (in
// bit-reversed order, which is the permutation step) with the lanes side by
// side, so every butterfly is a short vector operation on contiguous memory
// that stays in the cache for all stages, then scattered back. Addition and
// multiplication of each lane are exactly those of the scalar form, so the
// result does not depend on the strip width.

namespace zet_gen
{
namespace
{

constexpr int kLanes = 8;
// One buffer entry: kLanes real parts followed by kLanes imaginary parts.
constexpr int kEntry = 2 * kLanes;

bool IsPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

std::vector<std::uint32_t> BitReversal(int n)
{
    std::vector<std::uint32_t> reversed(static_cast<std::size_t>(n));
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((static_cast<std::uint32_t>(i) >> b) & 1u) << (bits - 1 - b);
        reversed[static_cast<std::size_t>(i)] = r;
    }
    return reversed;
}

// Twiddle factors of the stage whose butterflies span h elements sit at
// h .. 2h - 1. They come from the recurrence in double precision, started at
// (1, 0) for each stage, and are rounded to float where the butterflies use
// them, as the textbook routine does.
void MakeTwiddles(int n, int isign, float* re, float* im)
{
    for (int h = 1; h < n; h <<= 1)
    {
        const double theta = isign * 6.28318530717959 / static_cast<double>(2 * h);
        const double half = std::sin(0.5 * theta);
        const double wpr = -2.0 * half * half;
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (int m = 0; m < h; ++m)
        {
            re[h + m] = static_cast<float>(wr);
            im[h + m] = static_cast<float>(wi);
            const double previous = wr;
            wr = previous * wpr - wi * wpi + wr;
            wi = wi * wpr + previous * wpi + wi;
        }
    }
}

inline __attribute__((always_inline)) void Butterfly(float* __restrict a, float* __restrict b, float wr,
                                                     float wi)
{
    for (int l = 0; l < kLanes; ++l)
    {
        const float tempr = wr * b[l] - wi * b[kLanes + l];
        const float tempi = wr * b[kLanes + l] + wi * b[l];
        b[l] = a[l] - tempr;
        b[kLanes + l] = a[kLanes + l] - tempi;
        a[l] += tempr;
        a[kLanes + l] += tempi;
    }
}

// A copy for processors with eight-lane vectors, chosen when the library is
// loaded; the arithmetic of each lane is the same in both.
__attribute__((target_clones("avx2", "default"))) void Stages(float* buffer, int n, const float* twr,
                                                              const float* twi)
{
    for (int h = 1; h < n; h <<= 1)
    {
        for (int s = 0; s < n; s += 2 * h)
        {
            for (int m = 0; m < h; ++m)
            {
                float* a = buffer + static_cast<std::size_t>(s + m) * kEntry;
                float* b = buffer + static_cast<std::size_t>(s + m + h) * kEntry;
                Butterfly(a, b, twr[h + m], twi[h + m]);
            }
        }
    }
}

struct Plan
{
    int n;
    std::vector<std::uint32_t> reversed;
    std::vector<float> twr, twi;

    Plan(int size, int isign)
        : n(size), reversed(BitReversal(size)), twr(static_cast<std::size_t>(size)),
          twi(static_cast<std::size_t>(size))
    {
        MakeTwiddles(size, isign, twr.data(), twi.data());
    }
};

// Transforms every row (length columns, contiguous), kLanes rows at a time.
// The rows are read front to back and each value is put where the bit
// reversal sends it; the buffer stays in the cache while the reads stream.
void TransformRows(float* data, int rows, int columns, const Plan& plan, float* buffer)
{
    const std::size_t stride = 2 * static_cast<std::size_t>(columns);
    const std::uint32_t* reversed = plan.reversed.data();
    for (int r0 = 0; r0 < rows; r0 += kLanes)
    {
        const int lanes = rows - r0 < kLanes ? rows - r0 : kLanes;
        if (lanes < kLanes)
            for (std::size_t k = 0; k < static_cast<std::size_t>(columns) * kEntry; ++k)
                buffer[k] = 0.0f;
        for (int l = 0; l < lanes; ++l)
        {
            const float* line = data + static_cast<std::size_t>(r0 + l) * stride;
            for (int c = 0; c < columns; ++c)
            {
                float* entry = buffer + static_cast<std::size_t>(reversed[c]) * kEntry;
                entry[l] = line[2 * static_cast<std::size_t>(c)];
                entry[kLanes + l] = line[2 * static_cast<std::size_t>(c) + 1];
            }
        }
        Stages(buffer, columns, plan.twr.data(), plan.twi.data());
        for (int l = 0; l < lanes; ++l)
        {
            float* line = data + static_cast<std::size_t>(r0 + l) * stride;
            for (int c = 0; c < columns; ++c)
            {
                const float* entry = buffer + static_cast<std::size_t>(c) * kEntry;
                line[2 * static_cast<std::size_t>(c)] = entry[l];
                line[2 * static_cast<std::size_t>(c) + 1] = entry[kLanes + l];
            }
        }
    }
}

// Transforms every column (length rows, stride columns), kLanes columns at a
// time, so each gathered entry is one run of adjacent values. The rows are
// visited in bit-reversed order, which no hardware prefetcher follows, so
// the gather asks for rows a few steps ahead itself.
void TransformColumns(float* data, int rows, int columns, const Plan& plan, float* buffer)
{
    constexpr int kAhead = 8;
    const std::size_t stride = 2 * static_cast<std::size_t>(columns);
    const std::uint32_t* reversed = plan.reversed.data();
    for (int c0 = 0; c0 < columns; c0 += kLanes)
    {
        const int lanes = columns - c0 < kLanes ? columns - c0 : kLanes;
        for (int r = 0; r < rows; ++r)
        {
            if (r + kAhead < rows)
                __builtin_prefetch(data + static_cast<std::size_t>(reversed[r + kAhead]) * stride + 2 * c0);
            float* entry = buffer + static_cast<std::size_t>(r) * kEntry;
            const float* line = data + static_cast<std::size_t>(reversed[r]) * stride + 2 * c0;
            if (lanes == kLanes)
            {
                for (int l = 0; l < kLanes; ++l)
                {
                    entry[l] = line[2 * l];
                    entry[kLanes + l] = line[2 * l + 1];
                }
            }
            else
            {
                for (int l = 0; l < kLanes; ++l)
                {
                    entry[l] = l < lanes ? line[2 * l] : 0.0f;
                    entry[kLanes + l] = l < lanes ? line[2 * l + 1] : 0.0f;
                }
            }
        }
        Stages(buffer, rows, plan.twr.data(), plan.twi.data());
        for (int r = 0; r < rows; ++r)
        {
            const float* entry = buffer + static_cast<std::size_t>(r) * kEntry;
            float* line = data + static_cast<std::size_t>(r) * stride + 2 * c0;
            if (lanes == kLanes)
            {
                for (int l = 0; l < kLanes; ++l)
                {
                    line[2 * l] = entry[l];
                    line[2 * l + 1] = entry[kLanes + l];
                }
            }
            else
            {
                for (int l = 0; l < lanes; ++l)
                {
                    line[2 * l] = entry[l];
                    line[2 * l + 1] = entry[kLanes + l];
                }
            }
        }
    }
}

} // namespace

bool FourierTransform2D(float* data, int rows, int columns, int isign)
{
    if (!IsPowerOfTwo(rows) || !IsPowerOfTwo(columns))
        return false;
    try
    {
        const int longest = rows > columns ? rows : columns;
        AlignedFloats buffer = AllocateFloats(static_cast<std::size_t>(longest) * kEntry);
        if (!buffer)
            return false;
        // The textbook routine runs over the dimensions from the last (the
        // contiguous one) to the first; floating-point rounding makes that
        // order part of the result.
        const Plan rowPlan(columns, isign);
        TransformRows(data, rows, columns, rowPlan, buffer.get());
        const Plan columnPlan(rows, isign);
        TransformColumns(data, rows, columns, columnPlan, buffer.get());
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

} // namespace zet_gen

// The generators against their sizes of use, with two outside libraries
// measured in the same run for comparison: FFTW for the two-dimensional
// transform and libnoise's ridged multifractal for the noise sums.
//
// Counters: items_per_second is map points (or transformed values) per
// second; peak_MiB is how far the process's peak resident memory rose above
// its resident size when the benchmark started.
#include <benchmark/benchmark.h>

#include <fftw3.h>
#include <malloc.h>

#if __has_include(<libnoise/noise.h>)
#include <libnoise/noise.h>
#else
#include <noise/noise.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "generators/alignedfloats.h"
#include "generators/fourier.h"
#include "generators/zetgenerators.h"
#include "peakmemory.h"

namespace
{

std::uint32_t FixedTicks()
{
    return 20240601u;
}

void RandomFill(float* data, std::size_t count)
{
    std::uint32_t x = 12345u;
    for (std::size_t i = 0; i < count; ++i)
    {
        x = x * 1664525u + 1013904223u;
        data[i] = static_cast<float>(x >> 8) / 16777216.0f - 0.5f;
    }
}

void BM_SpectralSynthesis(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const long start = StartPeakMeasure();
    {
        CZetGenerators device(&FixedTicks);
        for (auto _ : state)
            benchmark::DoNotOptimize(device.SpectralSynthesis(level, 1.1f));
    }
    ReportPeak(state, start);
    state.SetItemsProcessed(state.iterations() * (std::int64_t{1} << (2 * level)));
}
BENCHMARK(BM_SpectralSynthesis)->DenseRange(9, 12)->Unit(benchmark::kMillisecond)->Iterations(2);

// The transform alone, on the same number of complex values as the
// spectral generator's level.
void BM_FourierTransform(benchmark::State& state)
{
    const int n = 1 << state.range(0);
    const std::size_t count = 2 * static_cast<std::size_t>(n) * n;
    const long start = StartPeakMeasure();
    zet_gen::AlignedFloats data = zet_gen::AllocateFloats(count);
    RandomFill(data.get(), count);
    for (auto _ : state)
        benchmark::DoNotOptimize(zet_gen::FourierTransform2D(data.get(), n, n, -1));
    ReportPeak(state, start);
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_FourierTransform)->DenseRange(9, 12)->Unit(benchmark::kMillisecond)->Iterations(3);

// FFTW's single-precision complex 2D transform, in place, planned with
// FFTW_MEASURE (planning is outside the timed loop).
void BM_FftwTransform(benchmark::State& state)
{
    const int n = 1 << state.range(0);
    const std::size_t count = static_cast<std::size_t>(n) * n;
    const long start = StartPeakMeasure();
    fftwf_complex* data = fftwf_alloc_complex(count);
    fftwf_plan plan = fftwf_plan_dft_2d(n, n, data, data, FFTW_BACKWARD, FFTW_MEASURE);
    RandomFill(reinterpret_cast<float*>(data), 2 * count);
    for (auto _ : state)
    {
        fftwf_execute(plan);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(data);
    ReportPeak(state, start);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_FftwTransform)->DenseRange(9, 12)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MidPointDisplacement(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const long start = StartPeakMeasure();
    {
        CZetGenerators device(&FixedTicks);
        for (auto _ : state)
            benchmark::DoNotOptimize(device.MidPointDisplacement(level, 1024.0f, 1.1f, true, false));
    }
    ReportPeak(state, start);
    state.SetItemsProcessed(state.iterations() * (std::int64_t{1} << (2 * level)));
}
BENCHMARK(BM_MidPointDisplacement)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(2);

// The ridged and hybrid recipes of the height field: lacunarity 3, offset
// 0.7, gain 1, with 14 and 8 octaves.
void BM_RidgedMultifractal(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const long start = StartPeakMeasure();
    {
        CZetGenerators device(&FixedTicks);
        for (auto _ : state)
            benchmark::DoNotOptimize(device.RidgedMultifractal(side, side, 0.25f, 3.0f, 14.0f, 0.7f, 1.0f));
    }
    ReportPeak(state, start);
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_RidgedMultifractal)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HybridMultifractal(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const long start = StartPeakMeasure();
    {
        CZetGenerators device(&FixedTicks);
        for (auto _ : state)
            benchmark::DoNotOptimize(device.HybridMultifractal(side, side, 0.3f, 3.0f, 8.0f, 0.7f, 1.0f));
    }
    ReportPeak(state, start);
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_HybridMultifractal)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);

// libnoise's ridged multifractal with the same octave count and lacunarity
// over the same points, written to a float map of the same size.
void BM_LibnoiseRidgedMulti(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const long start = StartPeakMeasure();
    std::vector<float> map(static_cast<std::size_t>(side) * side);
    noise::module::RidgedMulti ridged;
    ridged.SetOctaveCount(14);
    ridged.SetLacunarity(3.0);
    ridged.SetFrequency(1.0);
    for (auto _ : state)
    {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                map[static_cast<std::size_t>(y) * side + x] = static_cast<float>(
                    ridged.GetValue(static_cast<double>(x) / 256.0, static_cast<double>(y) / 256.0, 0.0));
        benchmark::ClobberMemory();
    }
    ReportPeak(state, start);
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_LibnoiseRidgedMulti)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

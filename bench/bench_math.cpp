// Costs of the math library's hot operations: point transformation and the
// ray tests used for picking and culling. Inputs cycle through a fixed,
// seeded set so hits and misses mix as in a scene.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "math/zetaabb.h"
#include "math/zetmatrix.h"
#include "math/zetobb.h"
#include "math/zetray.h"
#include "math/zetvector.h"

namespace
{
// Every benchmark reads its inputs round-robin with i = (i + 1) % kCount, so the 1024 prepared
// inputs repeat in a fixed cycle and the timed loop allocates nothing.
constexpr std::size_t kCount = 1024;

// A given seed yields the same kCount vectors on every run, each component drawn uniformly from
// [-range, range); the callers pass different seeds so their sets do not coincide.
std::vector<ZetVector> RandomVectors(unsigned seed, float range)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> value(-range, range);
    std::vector<ZetVector> vectors;
    vectors.reserve(kCount);
    for (std::size_t i = 0; i < kCount; ++i)
        vectors.emplace_back(value(rng), value(rng), value(rng));
    return vectors;
}

// Rays from a shell around the origin aimed near it: about half hit a unit
// box there.
std::vector<ZetRay> RandomRays()
{
    // Origins lie in a cube of half-width 10 and targets in one of half-width 2, so a ray starts
    // up to about 17.3 units from the centre and points somewhere near it.
    const std::vector<ZetVector> origins = RandomVectors(1, 10.0f);
    const std::vector<ZetVector> targets = RandomVectors(2, 2.0f);
    std::vector<ZetRay> rays(kCount);
    for (std::size_t i = 0; i < kCount; ++i)
    {
        ZetVector direction;
        direction.Difference(origins[i], targets[i]);
        // Dividing by the length makes the direction a unit vector before it is stored in the ray.
        direction /= direction.GetLength();
        rays[i].Set(origins[i], direction);
    }
    return rays;
}

void BM_PointTransform(benchmark::State& state)
{
    ZetMatrix m;
    // Both a rotation and a translation are applied, so the product below transforms by a matrix
    // that is neither the identity nor a pure rotation.
    m.Rota(0.3f, -0.7f, 1.2f);
    m.Translate(10, -4, 2);
    const std::vector<ZetVector> points = RandomVectors(3, 100.0f);
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(points[i] * m);
        i = (i + 1) % kCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointTransform);

void BM_Normalize(benchmark::State& state)
{
    const std::vector<ZetVector> vectors = RandomVectors(4, 100.0f);
    std::size_t i = 0;
    for (auto _ : state)
    {
        ZetVector v = vectors[i];
        v.Normalize();
        benchmark::DoNotOptimize(v);
        i = (i + 1) % kCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Normalize);

void BM_RayAabb(benchmark::State& state)
{
    // The distance limit of 100 is beyond the farthest possible ray origin (about 17.3 from the
    // centre), so a hit depends on the ray's direction, not on the cap.
    const ZetAabb box(ZetVector(-1, -1, -1), ZetVector(1, 1, 1));
    const std::vector<ZetRay> rays = RandomRays();
    std::size_t i = 0;
    float t = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(rays[i].Intersects(box, 100.0f, &t));
        i = (i + 1) % kCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RayAabb);

void BM_RayObb(benchmark::State& state)
{
    ZetMatrix r;
    r.Rota(0.4f, 0.9f, -0.2f);
    ZetObb box;
    // The rows of a rotation matrix are orthonormal, so with half-lengths of 1 this box is the
    // unit box of BM_RayAabb turned, tested against the same rays.
    box.A0 = ZetVector(r(0, 0), r(0, 1), r(0, 2));
    box.A1 = ZetVector(r(1, 0), r(1, 1), r(1, 2));
    box.A2 = ZetVector(r(2, 0), r(2, 1), r(2, 2));
    box.a0 = box.a1 = box.a2 = 1.0f;
    box.centre = ZetVector(0, 0, 0);
    const std::vector<ZetRay> rays = RandomRays();
    std::size_t i = 0;
    float t = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(rays[i].Intersects(box, 100.0f, &t));
        i = (i + 1) % kCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RayObb);

void BM_RayTriangle(benchmark::State& state)
{
    const ZetVector p0(-1.5f, -1.5f, 0.3f), p1(0.2f, 1.8f, -0.4f), p2(1.6f, -1.2f, 0.1f);
    const std::vector<ZetRay> rays = RandomRays();
    // Arg 0 and Arg 1 register two runs, timing the triangle test with the cull flag off and on
    // for the same rays and triangle.
    const bool cull = state.range(0) != 0;
    std::size_t i = 0;
    float t = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(rays[i].Intersects(p0, p1, p2, cull, &t));
        i = (i + 1) % kCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RayTriangle)->Arg(0)->Arg(1)->ArgName("cull");
} // namespace

BENCHMARK_MAIN();

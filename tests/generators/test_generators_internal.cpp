// The device's generators with a fixed seed source: repeatable maps, the
// spectrum's symmetry and the midpoint generator's border rules.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "generators/fourier.h"
#include "generators/randomfrequencies.h"
#include "generators/zetgenerators.h"
#include "win32/crt.h"

namespace
{

// Handed to each device as its seed source; a constant answer makes every map built with it
// repeatable, and the midpoint test below reseeds the runtime generator with the same value to
// replay the device's draws.
std::uint32_t FixedTicks()
{
    return 4242u;
}
// A second constant seed, used to show that a different seed changes the map.
std::uint32_t OtherTicks()
{
    return 977u;
}

// Copies the GetSizeX() by GetSizeY() values from the start of the map; the size_t cast keeps the
// product from overflowing int. Call it only after a generator has succeeded.
std::vector<float> Snapshot(CZetGenerators& device)
{
    const float* data = device.GetData();
    return std::vector<float>(data, data + static_cast<std::size_t>(device.GetSizeX()) * device.GetSizeY());
}

struct Recipe
{
    const char* name;
    // Runs one generator on the given device and answers its result; the name becomes the
    // instantiated test's suffix, so it has to be usable in a test name.
    std::function<bool(CZetGenerators&)> run;
};

class GeneratorRecipes : public testing::TestWithParam<Recipe>
{
};

// Bytes are compared with memcmp, so the two maps must match bit for bit, not just within
// rounding, and the stored ranges must match exactly too.
TEST_P(GeneratorRecipes, AFixedSeedGivesTheSameMapTwice)
{
    CZetGenerators first(&FixedTicks);
    CZetGenerators second(&FixedTicks);
    ASSERT_TRUE(GetParam().run(first));
    // Whatever the runtime generator did in between must not matter.
    crt::srand(1u);
    crt::rand();
    ASSERT_TRUE(GetParam().run(second));
    const std::vector<float> a = Snapshot(first);
    const std::vector<float> b = Snapshot(second);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
    EXPECT_EQ(first.GetMin(), second.GetMin());
    EXPECT_EQ(first.GetMax(), second.GetMax());

    // A different seed has to change at least one byte of the map, or the seed would not be
    // reaching the generator.
    CZetGenerators other(&OtherTicks);
    ASSERT_TRUE(GetParam().run(other));
    EXPECT_NE(0, std::memcmp(a.data(), Snapshot(other).data(), a.size() * sizeof(float)));
}

// Level 6 gives a 64 by 64 map; the ridged and hybrid recipes get 96, 40 and 40, 96 as their first
// two arguments.
INSTANTIATE_TEST_SUITE_P(
    All, GeneratorRecipes,
    testing::Values(Recipe{"spectral", [](CZetGenerators& d) { return d.SpectralSynthesis(6, 1.1f); }},
                    Recipe{"midpoint", [](CZetGenerators& d)
                           { return d.MidPointDisplacement(6, 1024.0f, 1.1f, true, false); }},
                    Recipe{"ridged", [](CZetGenerators& d)
                           { return d.RidgedMultifractal(96, 40, 0.25f, 3.0f, 14.0f, 0.7f, 1.0f); }},
                    Recipe{"hybrid", [](CZetGenerators& d)
                           { return d.HybridMultifractal(40, 96, 0.3f, 3.0f, 8.0f, 0.7f, 1.0f); }}),
    [](const testing::TestParamInfo<Recipe>& info) { return std::string(info.param.name); });

TEST(Spectrum, IsConjugateSymmetricWithZeroMean)
{
    for (int n : {4, 8, 32})
    {
        // The buffer holds n by n complex values as interleaved real and imaginary floats, row by
        // row. Prefilling with 123 makes any entry the fill skips break the symmetry check, since
        // 123 + 123i is not its own conjugate.
        std::vector<float> a(2 * static_cast<std::size_t>(n) * n, 123.0f);
        // FillSpectrum draws from the runtime generator, so seeding it first makes each size
        // repeatable.
        crt::srand(55u);
        zet_gen::FillSpectrum(a.data(), n, 1.1f);
        auto at = [&](int i, int j)
        {
            // Entry (i, j) starts at float 2 (i n + j); for n = 4, (1, 2) is at floats 12 and 13.
            const std::size_t k = 2 * (static_cast<std::size_t>(i) * n + j);
            return std::complex<float>(a[k], a[k + 1]);
        };
        EXPECT_EQ(std::complex<float>(0.0f, 0.0f), at(0, 0));
        // The partner of (i, j) is ((n - i) mod n, (n - j) mod n): for n = 8, (3, 0) pairs with
        // (5, 0), while (4, 4) pairs with itself and so needs a zero imaginary part.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                EXPECT_EQ(std::conj(at(i, j)), at((n - i) % n, (n - j) % n)) << n << ": " << i << ", " << j;

        // So the transform is real (up to rounding) and sums to 0.
        ASSERT_TRUE(zet_gen::FourierTransform2D(a.data(), n, n, -1));
        // Tolerances are scaled by the largest real magnitude, so the checks hold whatever overall
        // size the transformed values come out at; the sum's bound also grows with n.
        double sum = 0.0;
        double largest = 0.0;
        for (std::size_t k = 0; k < a.size(); k += 2)
        {
            sum += a[k];
            largest = std::max(largest, std::fabs(static_cast<double>(a[k])));
        }
        for (std::size_t k = 1; k < a.size(); k += 2)
            EXPECT_NEAR(a[k], 0.0f, 1e-5 * largest);
        EXPECT_NEAR(sum, 0.0, 1e-4 * largest * n);
    }
}

TEST(SpectralSynthesis, RangeCoversTheValuesAndZero)
{
    CZetGenerators device(&FixedTicks);
    // Level 5 makes a 32 by 32 map.
    ASSERT_TRUE(device.SpectralSynthesis(5, 1.1f));
    ASSERT_EQ(32, device.GetSizeX());
    ASSERT_EQ(32, device.GetSizeY());
    const std::vector<float> values = Snapshot(device);
    // Starting both at 0 puts zero inside the expected range, so the exact comparisons below also
    // check that the device's range covers zero.
    float lowest = 0.0f;
    float highest = 0.0f;
    for (float v : values)
    {
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, device.GetMin());
    EXPECT_EQ(highest, device.GetMax());
    EXPECT_LT(device.GetMin(), 0.0f);
    EXPECT_GT(device.GetMax(), 0.0f);
}

TEST(MidPointDisplacement, ZeroBorderWithoutAdditionKeepsTheWholeBorderAtZero)
{
    for (int level : {2, 3, 5})
    {
        CZetGenerators device(&FixedTicks);
        ASSERT_TRUE(device.MidPointDisplacement(level, 1.0f, 1.0f, false, true));
        // X reads with a stride of n, so X(n, 0) is the same float as X(0, 1), and X(0, n) and
        // X(n, n) lie at n n and n n + n, past the values Snapshot copies; for n = 4 those are
        // floats 4, 16 and 20.
        const int n = 1 << level;
        const float* data = device.GetData();
        auto X = [&](int x, int y) { return data[static_cast<std::size_t>(y) * n + x]; };
        EXPECT_EQ(0.0f, X(0, 0));
        EXPECT_EQ(0.0f, X(n, 0));
        EXPECT_EQ(0.0f, X(0, n));
        EXPECT_EQ(0.0f, X(n, n));
        for (int i = 0; i <= n; ++i)
        {
            EXPECT_EQ(0.0f, X(i, 0)) << i;
            EXPECT_EQ(0.0f, X(0, i)) << i;
        }
        // The centre must be displaced, or an all-zero map would pass.
        EXPECT_NE(0.0f, X(n / 2, n / 2));
    }
}

TEST(MidPointDisplacement, TheFirstDrawsGoToTheCornersThenTheCentre)
{
    // Level 2 without addition and with an open border: the corners take
    // the first four draws, the centre averages them plus the fifth.
    CZetGenerators device(&FixedTicks);
    // Level 2 gives n = 4; 2.0 is the scale of the first draws, as the corner computation below
    // shows.
    ASSERT_TRUE(device.MidPointDisplacement(2, 2.0f, 1.0f, false, false));
    crt::srand(FixedTicks());
    // Sums four uniform draws in [0, 1] and maps them to mean 0 and variance 1: the sum has mean 2
    // and variance 4/12, the factor sqrt(12)/2 scales that variance to 1 and the mean to sqrt(12),
    // which is then subtracted.
    auto gauss = []()
    {
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
            sum += static_cast<float>(crt::rand()) * (1.0f / 32767.0f);
        const float add = std::sqrt(12.0f);
        return 2.0f * add / 4.0f * sum - add;
    };
    float corners[4];
    for (float& c : corners)
        c = 2.0f * gauss();
    // 2.0 times 0.5^0.5, about 1.414, scales the centre's draw.
    const float delta = 2.0f * std::pow(0.5f, 0.5f);
    // Summed in the order 3, 2, 1, 0; float addition depends on order, and the comparisons below
    // are exact.
    const float centre = (corners[3] + corners[2] + corners[1] + corners[0]) / 4.0f + delta * gauss();
    const float* data = device.GetData();
    // X(n, n) is stored last, X(0, n) at n * n, X(n, 0) shares X(0, 1).
    EXPECT_EQ(corners[0], data[0]);
    // The centre (2, 2) of the 4-wide grid is float 2 × 4 + 2 = 10.
    EXPECT_EQ(centre, data[2 * 4 + 2]);
}

TEST(Generators, RefusalsKeepThePreviousMap)
{
    CZetGenerators device(&FixedTicks);
    ASSERT_TRUE(device.MidPointDisplacement(3, 1.0f, 1.0f, true, false));
    const std::vector<float> before = Snapshot(device);
    const float* data = device.GetData();
    // Level 1, a negative level, level 40 and a negative octave count are each refused while the
    // map stays, so the same pointer and the same values remain.
    EXPECT_FALSE(device.SpectralSynthesis(1, 1.1f));
    EXPECT_FALSE(device.MidPointDisplacement(1, 1.0f, 1.0f, true, false));
    EXPECT_FALSE(device.SpectralSynthesis(-3, 1.1f));
    EXPECT_FALSE(device.MidPointDisplacement(40, 1.0f, 1.0f, true, false));
    EXPECT_FALSE(device.RidgedMultifractal(16, 16, 0.25f, 3.0f, -5.0f, 0.7f, 1.0f));
    EXPECT_EQ(data, device.GetData());
    EXPECT_EQ(before, Snapshot(device));
}

TEST(Generators, ZeroOrOversizedMapsLeaveNoMap)
{
    CZetGenerators device(&FixedTicks);
    // The unary plus turns each captureless lambda into a plain function pointer, so all three
    // share one type in the list. A width of 0, a height of -4 and 2^20 by 2^20 (2^40 values) each
    // fail and, unlike the refusals above, drop the map already there.
    for (auto run :
         {+[](CZetGenerators& d) { return d.RidgedMultifractal(0, 16, 0.25f, 3.0f, 14.0f, 0.7f, 1.0f); },
          +[](CZetGenerators& d) { return d.HybridMultifractal(16, -4, 0.3f, 3.0f, 8.0f, 0.7f, 1.0f); },
          +[](CZetGenerators& d)
          { return d.HybridMultifractal(1 << 20, 1 << 20, 0.3f, 3.0f, 8.0f, 0.7f, 1.0f); }})
    {
        // A fresh map each round, so each failure is seen to remove one.
        ASSERT_TRUE(device.MidPointDisplacement(2, 1.0f, 1.0f, true, false));
        EXPECT_FALSE(run(device));
        EXPECT_EQ(nullptr, device.GetData());
        EXPECT_EQ(0, device.GetSizeX());
        EXPECT_EQ(0, device.GetSizeY());
        // Value operations without a map do nothing.
        device.Scale(2.0f);
        device.UpdateRange();
        EXPECT_EQ(0.0f, device.GetValue(0, 0));
    }
}

TEST(Multifractals, LatticePointsAreTheSameForEverySeedAndTheRangeIsLeftAlone)
{
    CZetGenerators a(&FixedTicks);
    CZetGenerators b(&OtherTicks);
    // The same two devices run both kinds; the second call replaces the first map.
    for (bool ridged : {true, false})
    {
        if (ridged)
        {
            ASSERT_TRUE(a.RidgedMultifractal(520, 260, 0.25f, 3.0f, 14.0f, 0.7f, 1.0f));
            ASSERT_TRUE(b.RidgedMultifractal(520, 260, 0.25f, 3.0f, 14.0f, 0.7f, 1.0f));
        }
        else
        {
            ASSERT_TRUE(a.HybridMultifractal(520, 260, 0.3f, 3.0f, 8.0f, 0.7f, 1.0f));
            ASSERT_TRUE(b.HybridMultifractal(520, 260, 0.3f, 3.0f, 8.0f, 0.7f, 1.0f));
        }
        // The multifractals leave the range untouched, so it stays 0 to 0.
        EXPECT_EQ(0.0f, a.GetMin());
        EXPECT_EQ(0.0f, a.GetMax());
        // These four points give equal values under both seeds, while (100, 37) must differ,
        // showing the seed does reach the rest of the map.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{256, 0}, std::pair{0, 256}, std::pair{512, 256}})
            EXPECT_EQ(a.GetValue(x, y), b.GetValue(x, y)) << x << ", " << y;
        EXPECT_NE(a.GetValue(100, 37), b.GetValue(100, 37));
    }
}

} // namespace

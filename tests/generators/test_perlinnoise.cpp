// The gradient noise tables and the values the multifractals build on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "generators/perlinnoise.h"
#include "win32/crt.h"

namespace
{

using zet_gen::CPerlinNoise;

TEST(PerlinNoise, TablesArePermutationAndRepeatAfterTheFirst256)
{
    CPerlinNoise noise;
    ASSERT_TRUE(noise.Init(12345u, 0.25f, 3.0f, 14.0f));
    std::vector<int> first(noise.Permutation(), noise.Permutation() + 256);
    std::sort(first.begin(), first.end());
    std::vector<int> identity(256);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(identity, first);
    for (int j = 0; j < 258; ++j)
    {
        EXPECT_EQ(noise.Permutation()[256 + j], noise.Permutation()[j]);
        EXPECT_EQ(noise.Gradient1()[256 + j], noise.Gradient1()[j]);
        EXPECT_EQ(noise.Gradient2()[2 * (256 + j)], noise.Gradient2()[2 * j]);
        EXPECT_EQ(noise.Gradient2()[2 * (256 + j) + 1], noise.Gradient2()[2 * j + 1]);
    }
    // 512 and 513 repeat 256 and 257, which repeat 0 and 1.
    EXPECT_EQ(noise.Permutation()[512], noise.Permutation()[0]);
    EXPECT_EQ(noise.Permutation()[513], noise.Permutation()[1]);
}

TEST(PerlinNoise, ThreeDrawsPerEntryAndUnitGradients)
{
    CPerlinNoise noise;
    ASSERT_TRUE(noise.Init(777u, 0.3f, 3.0f, 8.0f));
    // The one-dimensional gradient of entry i comes from draw 3i: the third
    // draw of each entry is made and thrown away.
    crt::srand(777u);
    std::vector<int> draws(3 * 256);
    for (int& d : draws)
        d = crt::rand();
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ(noise.Gradient1()[i], static_cast<float>(draws[3 * i]) / 32767.0f * 2.0f - 1.0f) << i;
        const float gx = noise.Gradient2()[2 * i];
        const float gy = noise.Gradient2()[2 * i + 1];
        EXPECT_NEAR(std::sqrt(gx * gx + gy * gy), 1.0f, 1e-5f) << i;
    }
}

TEST(PerlinNoise, ZeroAtWholeNumberedPointsForEverySeed)
{
    for (unsigned seed : {1u, 2u, 99u, 31337u})
    {
        CPerlinNoise noise;
        ASSERT_TRUE(noise.Init(seed, 0.25f, 3.0f, 14.0f));
        for (float x : {0.0f, 1.0f, 17.0f, 256.0f, 1000.0f})
            for (float y : {0.0f, 3.0f, 255.0f, 4000.0f})
                EXPECT_EQ(0.0f, noise.Noise2(x, y)) << x << ", " << y;
        EXPECT_NE(0.0f, noise.Noise2(0.5f, 0.25f));
    }
}

TEST(PerlinNoise, WeightsAndRefusals)
{
    CPerlinNoise noise;
    ASSERT_TRUE(noise.Init(5u, 0.5f, 4.0f, 3.5f));
    // lacunarity^(-i H) for i = 0 .. trunc(octaves)
    EXPECT_FLOAT_EQ(1.0f, noise.Spectral()[0]);
    EXPECT_FLOAT_EQ(0.5f, noise.Spectral()[1]);
    EXPECT_FLOAT_EQ(0.125f, noise.Spectral()[3]);

    CPerlinNoise refused;
    EXPECT_FALSE(refused.Init(5u, 0.5f, 4.0f, -3.0f));
    EXPECT_FALSE(refused.Init(5u, 0.5f, 4.0f, std::nanf("")));
    EXPECT_FALSE(refused.IsReady());
    EXPECT_EQ(0.0f, refused.Noise2(0.5f, 0.5f));
    EXPECT_EQ(0.0f, refused.Hybrid(0.5f, 0.5f, 0.7f, 1.0f));
}

TEST(PerlinNoise, HybridBelowOneOctaveStaysInsideItsWeights)
{
    // Half an octave: no whole octave after the first, and the remainder
    // term reads the second weight.
    CPerlinNoise noise;
    ASSERT_TRUE(noise.Init(9u, 0.5f, 4.0f, 0.5f));
    const float n0 = noise.Noise2(0.3f, 0.7f);
    const float n1 = noise.Noise2(0.3f * 4.0f, 0.7f * 4.0f);
    EXPECT_FLOAT_EQ((n0 + 0.7f) * 1.0f + 0.5f * n1 * 0.5f, noise.Hybrid(0.3f, 0.7f, 0.7f, 1.0f));
}

TEST(PerlinNoise, RidgedFirstOctaveAndEarlyStop)
{
    CPerlinNoise noise;
    ASSERT_TRUE(noise.Init(3u, 0.25f, 3.0f, 14.0f));
    // Gain 0 makes the second weight 0, which ends the sum after the first
    // octave.
    const float n = noise.Noise2(0.4f, 0.9f);
    EXPECT_EQ((0.7f - std::fabs(n)) * (0.7f - std::fabs(n)), noise.Ridged(0.4f, 0.9f, 0.7f, 0.0f));
    // At the origin every octave samples a lattice point: offset^2 summed
    // with the weights while the weight stays above 0.001.
    float expected = 0.49f;
    float weight = 1.0f;
    float signal = 0.49f;
    for (int i = 1; weight > 0.001 && i < 14; ++i)
    {
        weight = std::min(signal, 1.0f);
        signal = weight * 0.49f;
        expected += noise.Spectral()[i] * signal;
    }
    EXPECT_FLOAT_EQ(expected, noise.Ridged(0.0f, 0.0f, 0.7f, 1.0f));
}

} // namespace

// Perlin's gradient noise in two dimensions, with the octave weights of the
// multifractal sums built on it.
#pragma once

#include <array>
#include <memory>

namespace zet_gen
{

class CPerlinNoise
{
public:
    // The permutation and gradient tables repeat their first 258 entries
    // after the 256 so that an index plus one never needs a wrap.
    static constexpr int kTableSize = 256 + 258;

    CPerlinNoise() = default;
    virtual ~CPerlinNoise();
    CPerlinNoise(const CPerlinNoise&) = delete;
    CPerlinNoise& operator=(const CPerlinNoise&) = delete;

    // Builds the octave weights lacunarity^(-i H) and the tables from the
    // runtime generator seeded with seed. Returns false and holds no tables
    // when the weights cannot be allocated or the octave count is unusable.
    bool Init(unsigned int seed, float H, float lacunarity, float octaves);

    // 0 at every whole-numbered point; 0 everywhere without tables.
    float Noise2(float x, float y) const;

    float Ridged(float x, float y, float offset, float gain) const;
    float Hybrid(float x, float y, float offset, float gain) const;

    bool IsReady() const { return m_Spectral != nullptr; }
    const float* Spectral() const { return m_Spectral.get(); }
    const int* Permutation() const { return m_Permutation.data(); }
    const float* Gradient1() const { return m_Gradient1.data(); }
    const float* Gradient2() const { return m_Gradient2.data(); }

private:
    std::unique_ptr<float[]> m_Spectral;
    float m_Lacunarity = 0.0f;
    float m_Octaves = 0.0f;
    std::array<int, kTableSize> m_Permutation{};
    std::array<float, kTableSize> m_Gradient1{};
    // (x, y) pairs.
    std::array<float, 2 * kTableSize> m_Gradient2{};
};

} // namespace zet_gen

#include "generators/perlinnoise.h"

#include <cmath>
#include <cstddef>
#include <new>
#include <utility>
#include <xmmintrin.h>

#include "win32/crt.h"

namespace zet_gen
{
namespace
{

// More octaves than this add nothing a float can show (the weights have long
// underflowed) and would only make the weight table huge.
constexpr float kMaxOctaves = 1 << 20;

// Truncation towards zero as the processor does it: a value outside the int
// range (or NaN) gives INT_MIN instead of undefined behaviour, so absurd
// coordinates give absurd noise, never a fault.
inline int Truncate(float t)
{
    return _mm_cvtt_ss2si(_mm_set_ss(t));
}

// The reference form evaluates the ease curve with double constants on the
// float square, then stores it as a float.
inline float EaseCurve(float t)
{
    return static_cast<float>(static_cast<double>(t * t) * (3.0 - 2.0 * static_cast<double>(t)));
}

inline float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

} // namespace

CPerlinNoise::~CPerlinNoise() = default;

bool CPerlinNoise::Init(unsigned int seed, float H, float lacunarity, float octaves)
{
    m_Spectral.reset();
    if (!(octaves > -1.0f && octaves < kMaxOctaves))
        return false;
    // trunc(octaves) + 1 weights, but at least two: the hybrid sum reads the
    // weight after its last whole octave even when there is none.
    const int count = static_cast<int>(octaves);
    const std::size_t weights = static_cast<std::size_t>(count < 1 ? 2 : count + 1);
    std::unique_ptr<float[]> spectral(new (std::nothrow) float[weights]);
    if (!spectral)
        return false;
    for (std::size_t i = 0; i < weights; ++i)
        spectral[i] = std::pow(lacunarity, -static_cast<float>(i) * H);
    m_Lacunarity = lacunarity;
    m_Octaves = octaves;

    crt::srand(seed);
    for (int i = 0; i < 256; ++i)
    {
        m_Permutation[static_cast<std::size_t>(i)] = i;
        const int b = crt::rand();
        const int c = crt::rand();
        // The third draw fed a three-dimensional table that nothing reads;
        // it is still made so the rest of the sequence stays the same.
        static_cast<void>(crt::rand());
        const float g = static_cast<float>(b) / 32767.0f * 2.0f - 1.0f;
        const float e = static_cast<float>(c) / 32767.0f * 2.0f - 1.0f;
        m_Gradient1[static_cast<std::size_t>(i)] = g;
        const float length = std::sqrt(g * g + e * e);
        const float k = length > 0.0001f ? 1.0f / length : length;
        m_Gradient2[2 * static_cast<std::size_t>(i)] = g * k;
        m_Gradient2[2 * static_cast<std::size_t>(i) + 1] = e * k;
    }
    for (int i = 255; i > 0; --i)
        std::swap(m_Permutation[static_cast<std::size_t>(i)],
                  m_Permutation[static_cast<std::size_t>(crt::rand() & 255)]);
    // In order: entries 512 and 513 copy 256 and 257, which were just set.
    for (std::size_t j = 0; j < 258; ++j)
    {
        m_Permutation[256 + j] = m_Permutation[j];
        m_Gradient1[256 + j] = m_Gradient1[j];
        m_Gradient2[2 * (256 + j)] = m_Gradient2[2 * j];
        m_Gradient2[2 * (256 + j) + 1] = m_Gradient2[2 * j + 1];
    }
    m_Spectral = std::move(spectral);
    return true;
}

float CPerlinNoise::Noise2(float x, float y) const
{
    if (!m_Spectral)
        return 0.0f;
    const float tx = x + 4096.0f;
    const int ix = Truncate(tx);
    const int bx0 = ix & 255;
    const int bx1 = (bx0 + 1) & 255;
    const float rx0 = tx - static_cast<float>(ix);
    const float rx1 = rx0 - 1.0f;
    const float ty = y + 4096.0f;
    const int iy = Truncate(ty);
    const int by0 = iy & 255;
    const int by1 = (by0 + 1) & 255;
    const float ry0 = ty - static_cast<float>(iy);
    const float ry1 = ry0 - 1.0f;

    const int* p = m_Permutation.data();
    const int i = p[bx0];
    const int j = p[bx1];
    const float* g00 = &m_Gradient2[2 * static_cast<std::size_t>(p[i + by0])];
    const float* g10 = &m_Gradient2[2 * static_cast<std::size_t>(p[j + by0])];
    const float* g01 = &m_Gradient2[2 * static_cast<std::size_t>(p[i + by1])];
    const float* g11 = &m_Gradient2[2 * static_cast<std::size_t>(p[j + by1])];

    const float sx = EaseCurve(rx0);
    const float sy = EaseCurve(ry0);
    const float a = Lerp(sx, rx0 * g00[0] + ry0 * g00[1], rx1 * g10[0] + ry0 * g10[1]);
    const float b = Lerp(sx, rx0 * g01[0] + ry1 * g01[1], rx1 * g11[0] + ry1 * g11[1]);
    return Lerp(sy, a, b);
}

float CPerlinNoise::Ridged(float x, float y, float offset, float gain) const
{
    if (!m_Spectral)
        return 0.0f;
    const int count = static_cast<int>(m_Octaves);
    const float* spectral = m_Spectral.get();
    float signal = offset - std::fabs(Noise2(x, y));
    signal *= signal;
    float result = signal;
    float weight = 1.0f;
    for (int i = 1; weight > 0.001 && i < count; ++i)
    {
        weight = signal * gain;
        if (weight > 1.0f)
            weight = 1.0f;
        if (weight < 0.0f)
            weight = 0.0f;
        x *= m_Lacunarity;
        y *= m_Lacunarity;
        signal = offset - std::fabs(Noise2(x, y));
        signal = weight * (signal * signal);
        result += spectral[i] * signal;
    }
    return result;
}

float CPerlinNoise::Hybrid(float x, float y, float offset, float gain) const
{
    if (!m_Spectral)
        return 0.0f;
    const int count = static_cast<int>(m_Octaves);
    const float* spectral = m_Spectral.get();
    float result = (Noise2(x, y) + offset) * spectral[0];
    float w = gain * result;
    x *= m_Lacunarity;
    y *= m_Lacunarity;
    int i = 1;
    while (w > 0.001 && i < count)
    {
        const float signal = spectral[i] * (offset + Noise2(x, y));
        const float m = w < 1.0f ? w : 1.0f;
        result += signal * m;
        w = gain * signal * m;
        ++i;
        x *= m_Lacunarity;
        y *= m_Lacunarity;
    }
    const float rest = m_Octaves - static_cast<float>(count);
    if (rest != 0.0f)
        result += rest * Noise2(x, y) * spectral[i];
    return result;
}

} // namespace zet_gen

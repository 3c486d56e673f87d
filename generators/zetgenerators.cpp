/*
 * Implements the generators device. Each generator first calls CreateMap, which frees the old map,
 * allocates and fills it, and reseeds the runtime generator from the tick source; the generator
 * then writes heights and, except the multifractals, the cached range. Spectral synthesis keeps
 * the real parts of an inverse-transformed random spectrum. Midpoint displacement runs
 * diamond-square stages over an (n+1)-point grid that spills into spare floats. The multifractals
 * sample gradient noise at 256 map samples per noise unit. Scale, Power and Offset rewrite every
 * value in place and then recompute the range.
 */
#include "generators/zetgenerators.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <utility>

#include "generators/fourier.h"
#include "generators/gaussiansource.h"
#include "generators/perlinnoise.h"
#include "generators/randomfrequencies.h"
#include "math/zetvector.h"
#include "win32/clock.h"
#include "win32/crt.h"

namespace
{

// The Gaussian sources of both square generators sum four uniform draws.
constexpr int kGaussSamples = 4;

// min/max with the order of comparisons the range rule fixes: a value below
// the minimum is never also checked against the maximum.
inline void Track(float v, float& minimum, float& maximum)
{
    if (minimum > v)
        minimum = v;
    else if (v > maximum)
        maximum = v;
}

} // namespace

// A null tick source falls back to GetTickCount.
CZetGenerators::CZetGenerators(TickSource ticks) : m_Ticks(ticks ? ticks : &GetTickCount) {}

CZetGenerators::~CZetGenerators() = default;

bool CZetGenerators::Release()
{
    m_Data.reset();
    // Without a map there is nothing to address: a size left behind would let
    // callers index a null map.
    m_Count = 0;
    m_Width = 0;
    m_Height = 0;
    return false;
}

bool CZetGenerators::CreateMap(int width, int height, float fill)
{
    // Releasing first means any failure below leaves no map and all sizes 0.
    Release();
    if (width <= 0 || height <= 0)
        return false;
    const long long count = static_cast<long long>(width) * height;
    // Keeps the count within m_Count's int, e.g. 65536 x 65536 = 2^32 is refused.
    if (count > INT_MAX)
        return false;
    // For the midpoint grid with n = 4, X(4, 4) sits at 4 * 4 + 4 = 20, inside the (4+1)(4+1) = 25
    // floats allocated here.
    const std::size_t allocated =
        (static_cast<std::size_t>(width) + 1) * (static_cast<std::size_t>(height) + 1);
    zet_gen::AlignedFloats data = zet_gen::AllocateFloats(allocated);
    if (!data)
        return false;
    float* values = data.get();
    for (long long i = 0; i < count; ++i)
        values[i] = fill;
    // The extra floats hold the midpoint generator's bottom edge; zero them
    // so nothing ever reads uninitialised memory.
    for (std::size_t i = static_cast<std::size_t>(count); i < allocated; ++i)
        values[i] = 0.0f;
    m_Data = std::move(data);
    m_Count = static_cast<int>(count);
    m_Width = width;
    m_Height = height;
    // The range starts at the fill value, so a generator that writes no range still reports fill
    // for both ends.
    m_Minimum = fill;
    m_Maximum = fill;
    crt::srand(m_Ticks());
    return true;
}

bool CZetGenerators::SpectralSynthesis(int level, float H)
{
    // Levels 2..15 give sides of 4..32768.
    if (level < 2 || level > kMaxLevel)
        return false;
    const int n = 1 << level;
    if (!CreateMap(n, n, 0.0f))
        return false;
    const std::size_t side = static_cast<std::size_t>(n);
    // Two floats per entry: real and imaginary.
    zet_gen::AlignedFloats spectrum = zet_gen::AllocateFloats(2 * side * side);
    if (!spectrum)
    {
        Release();
        return false;
    }
    // Every entry is set by the filling; clearing first keeps that from
    // being a silent requirement.
    float* a = spectrum.get();
    for (std::size_t k = 0; k < 2 * side * side; ++k)
        a[k] = 0.0f;
    zet_gen::FillSpectrum(a, n, H);

    // A failed transform releases the map, so no half-built map is left behind.
    if (!zet_gen::FourierTransform2D(a, n, n, -1))
    {
        Release();
        return false;
    }
    float* values = m_Data.get();
    // These hold 0 from CreateMap, so the reported range always contains 0.
    float minimum = m_Minimum;
    float maximum = m_Maximum;
    for (int k = 0; k < m_Count; ++k)
    {
        // Only the real part of entry k is kept; the imaginary parts are dropped.
        const float v = a[2 * static_cast<std::size_t>(k)];
        values[k] = v;
        if (v < minimum)
            minimum = v;
        if (v > maximum)
            maximum = v;
    }
    m_Minimum = minimum;
    m_Maximum = maximum;
    return true;
}

bool CZetGenerators::MidPointDisplacement(int level, float sigma, float H, bool addition, bool zeroBorder)
{
    CGaussianSource gauss(kGaussSamples);
    if (level < 2 || level > kMaxLevel)
        return false;
    const int n = 1 << level;
    if (!CreateMap(n, n, 0.0f))
        return false;
    // X(x, y) for 0 <= x, y <= n lives at y * n + x: the right edge point of
    // a row is the same float as the left edge point of the next row, and the
    // bottom row uses the spare floats after the map.
    float* values = m_Data.get();
    auto X = [values, n](int x, int y) -> float& { return values[static_cast<std::size_t>(y) * n + x]; };

    float delta = sigma;
    if (zeroBorder)
    {
        X(0, 0) = 0.0f;
        X(0, n) = 0.0f;
        X(n, 0) = 0.0f;
        X(n, n) = 0.0f;
    }
    else
    {
        X(0, 0) = delta * gauss.Draw();
        X(0, n) = delta * gauss.Draw();
        X(n, 0) = delta * gauss.Draw();
        X(n, n) = delta * gauss.Draw();
    }

    // delta is multiplied by shrink twice per stage, so each stage scales it by 0.5^H; with H = 1,
    // shrink ≈ 0.7071 and delta halves.
    const float shrink = std::pow(0.5f, H / 2.0f);
    int D = n;
    int d = n / 2;
    // D is the current square side and d half of it; with n = 4, stage 0 uses D = 4 and d = 2, and
    // stage 1 uses D = 2 and d = 1.
    for (int stage = 0; stage < level; ++stage)
    {
        delta *= shrink;
        // Diamond step: each square's centre becomes the mean of its four corners plus noise.
        for (int x = d; x <= n - d; x += D)
            for (int y = d; y <= n - d; y += D)
                X(x, y) = (X(x + d, y + d) + X(x + d, y - d) + X(x - d, y + d) + X(x - d, y - d)) / 4.0f +
                          delta * gauss.Draw();
        // Addition perturbs the grid points already set, at spacing D, as well.
        if (addition)
        {
            for (int x = 0; x <= n; x += D)
                for (int y = 0; y <= n; y += D)
                    X(x, y) += delta * gauss.Draw();
        }
        delta *= shrink;

        // Edge midpoints have only three neighbours inside the grid, so they average three.
        for (int x = d; x <= n - d; x += D)
        {
            if (zeroBorder)
            {
                X(x, 0) = 0.0f;
                X(x, n) = 0.0f;
                X(0, x) = 0.0f;
                X(n, x) = 0.0f;
            }
            else
            {
                X(x, 0) = (X(x + d, 0) + X(x - d, 0) + X(x, d)) / 3.0f + delta * gauss.Draw();
                X(x, n) = (X(x + d, n) + X(x - d, n) + X(x, n - d)) / 3.0f + delta * gauss.Draw();
                X(0, x) = (X(0, x + d) + X(0, x - d) + X(d, x)) / 3.0f + delta * gauss.Draw();
                X(n, x) = (X(n, x + d) + X(n, x - d) + X(n - d, x)) / 3.0f + delta * gauss.Draw();
            }
        }

        // Square step for interior points on rows that are multiples of D, starting at D; rows 0
        // and n were set by the edge step.
        for (int x = d; x <= n - d; x += D)
            for (int y = D; y <= n - d; y += D)
                X(x, y) =
                    (X(x, y + d) + X(x, y - d) + X(x + d, y) + X(x - d, y)) / 4.0f + delta * gauss.Draw();
        // The same square step with the roles of x and y swapped.
        for (int x = D; x <= n - d; x += D)
            for (int y = d; y <= n - d; y += D)
                X(x, y) =
                    (X(x, y + d) + X(x, y - d) + X(x + d, y) + X(x - d, y)) / 4.0f + delta * gauss.Draw();

        if (addition)
        {
            for (int x = 0; x <= n; x += D)
                for (int y = 0; y <= n; y += D)
                    X(x, y) += delta * gauss.Draw();
            for (int x = d; x <= n - d; x += D)
                for (int y = d; y <= n - d; y += D)
                    X(x, y) += delta * gauss.Draw();
        }
        D /= 2;
        d /= 2;
    }
    // UpdateRange reads only the first n*n floats, so the bottom edge row X(x, n), which lies past
    // them, is left out of the range.
    UpdateRange();
    return true;
}

template <typename Fractal>
bool CZetGenerators::Multifractal(int width, int height, float H, float lacunarity, float octaves,
                                  Fractal fractal)
{
    // The noise is initialised before CreateMap, so a failed Init returns with the previous map
    // untouched.
    crt::srand(m_Ticks());
    zet_gen::CPerlinNoise noise;
    if (!noise.Init(static_cast<unsigned int>(crt::rand()), H, lacunarity, octaves))
        return false;
    if (!CreateMap(width, height, 0.0f))
        return false;
    float* values = m_Data.get();
    for (int y = 0; y < height; ++y)
    {
        // 256 samples span one noise unit, e.g. y = 384 gives 1.5; Noise2 is 0 wherever both
        // coordinates are multiples of 256.
        const float fy = static_cast<float>(y) / 256.0f;
        float* row = values + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            row[x] = fractal(noise, static_cast<float>(x) / 256.0f, fy);
    }
    // No range is computed here; GetMin and GetMax keep CreateMap's 0 until the caller runs
    // UpdateRange.
    return true;
}

bool CZetGenerators::RidgedMultifractal(int width, int height, float H, float lacunarity, float octaves,
                                        float offset, float gain)
{
    return Multifractal(width, height, H, lacunarity, octaves,
                        [offset, gain](const zet_gen::CPerlinNoise& noise, float x, float y)
                        { return noise.Ridged(x, y, offset, gain); });
}

bool CZetGenerators::HybridMultifractal(int width, int height, float H, float lacunarity, float octaves,
                                        float offset, float gain)
{
    return Multifractal(width, height, H, lacunarity, octaves,
                        [offset, gain](const zet_gen::CPerlinNoise& noise, float x, float y)
                        { return noise.Hybrid(x, y, offset, gain); });
}

void CZetGenerators::Scale(float factor)
{
    if (!m_Data)
        return;
    float* values = m_Data.get();
    for (int i = 0; i < m_Count; ++i)
        values[i] *= factor;
    UpdateRange();
}

void CZetGenerators::Power(float exponent)
{
    // Zeros pass through both branches unchanged; a negative value keeps its sign, e.g. -8 with
    // exponent 1/3 becomes -2.
    if (!m_Data || exponent == 0.0f)
        return;
    float* values = m_Data.get();
    for (int i = 0; i < m_Count; ++i)
    {
        const float v = values[i];
        if (v > 0.0f)
            values[i] = std::pow(v, exponent);
        else if (v < 0.0f)
            values[i] = -std::pow(-v, exponent);
    }
    UpdateRange();
}

void CZetGenerators::Offset(float amount)
{
    if (!m_Data)
        return;
    float* values = m_Data.get();
    for (int i = 0; i < m_Count; ++i)
        values[i] += amount;
    UpdateRange();
}

void CZetGenerators::UpdateRange()
{
    if (!m_Data)
        return;
    const float* values = m_Data.get();
    // Reading values[0] is in range because CreateMap refuses empty sizes, so any map holds at
    // least one value.
    float minimum = values[0];
    float maximum = values[0];
    for (int i = 1; i < m_Count; ++i)
        Track(values[i], minimum, maximum);
    m_Minimum = minimum;
    m_Maximum = maximum;
}

float CZetGenerators::GetValue(int x, int y)
{
    // Raw access is a caller's promise; outside the map it answers 0 rather
    // than read past the allocation.
    if (!m_Data || x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return 0.0f;
    // At strides by m_Width, which matches the row-major layout GetData exposes.
    return At(x, y);
}

void CZetGenerators::GetNormal(int x, int y, ZetVector* out)
{
    if (!out)
        return;
    float dx = 0.0f;
    float dy = 0.0f;
    if (m_Data)
    {
        // Points outside the map take the edge's wrap rule instead of reading
        // beyond it.
        x = x < 0 ? 0 : (x >= m_Width ? m_Width - 1 : x);
        y = y < 0 ? 0 : (y >= m_Height ? m_Height - 1 : y);
        // Interior points use a central difference. At an edge the missing neighbour comes from
        // the opposite edge and the difference is doubled.
        if (x > 0 && x < m_Width - 1)
            dx = GetValue(x - 1, y) - GetValue(x + 1, y);
        else if (x <= 0)
            dx = 2.0f * (GetValue(m_Width - 1, y) - GetValue(x + 1, y));
        else
            dx = 2.0f * (GetValue(x - 1, y) - GetValue(0, y));
        if (y > 0 && y < m_Height - 1)
            dy = GetValue(x, y - 1) - GetValue(x, y + 1);
        else if (y <= 0)
            dy = 2.0f * (GetValue(x, m_Height - 1) - GetValue(x, y + 1));
        else
            dy = 2.0f * (GetValue(x, y - 1) - GetValue(x, 0));
    }
    // Normalises (dx, 2, dy); a flat spot or an absent map gives k = 0.5 and the normal (0, 1, 0).
    const float k = 1.0f / std::sqrt(dx * dx + 4.0f + dy * dy);
    out->x = dx * k;
    out->y = 2.0f * k;
    out->z = dy * k;
}

float CZetGenerators::CalcLight(ZetLight* light, ZetVector* normal)
{
    if (!light || !normal)
        return 0.0f;
    const ZetVector& n = *normal;
    // g is the cosine between the normal and the light direction; at zero or below the surface
    // faces away and only the ambient term is returned.
    const float g = n.x * light->x + n.y * light->y + n.z * light->z;
    if (g <= 0.0f)
        return light->ambient;
    // R = 2(N·L)N − L reflects the light about the normal; for a unit normal, N·R then works out
    // to g itself.
    const float rx = 2.0f * g * n.x - light->x;
    const float ry = 2.0f * g * n.y - light->y;
    const float rz = 2.0f * g * n.z - light->z;
    const float s = n.x * rx + n.y * ry + n.z * rz;
    return light->ambient +
           (std::pow(s, light->exponent) * light->specular + g * light->diffuse) * light->intensity;
}

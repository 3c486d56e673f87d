/*
 * Builds the random complex spectrum that spectral synthesis inverts, in two passes over an n x n
 * array of (real, imaginary) pairs. The first pass covers frequencies 0..n/2 on both axes and
 * writes each entry's conjugate at the mirrored index. The second covers the mixed quadrants (n-i,
 * j) and (i, n-j). The order of the loops fixes which runtime-generator and Gaussian draw lands at
 * which entry for a given seed.
 */
#include "generators/randomfrequencies.h"

#include <cmath>
#include <cstddef>

#include "generators/gaussiansource.h"
#include "win32/crt.h"

namespace zet_gen
{

void FillSpectrum(float* a, int n, float H)
{
    const std::size_t side = static_cast<std::size_t>(n);
    auto re = [a, side](int i, int j) -> float& { return a[2 * (static_cast<std::size_t>(i) * side + j)]; };
    auto im = [a, side](int i, int j) -> float&
    { return a[2 * (static_cast<std::size_t>(i) * side + j) + 1]; };
    // Scales a runtime-generator draw by 2π/32767 to give the phase.
    auto phaseDraw = []() { return static_cast<float>(crt::rand()) / 32767.0f * 6.2831855f; };

    CGaussianSource gauss(4);
    const float exponent = -(H + 1.0f) / 2.0f;
    const int half = n / 2;

    // The quadrant of non-negative frequencies and its conjugate mirror.
    for (int i = 0; i <= half; ++i)
    {
        for (int j = 0; j <= half; ++j)
        {
            const float phase = phaseDraw();
            float rad = 0.0f;
            // The zero frequency keeps amplitude 0, which gives the map a zero mean; pow(0,
            // exponent) there would be infinite whenever H > -1.
            if (i != 0 || j != 0)
                rad = std::pow(static_cast<float>(i * i + j * j), exponent) * gauss.Draw();
            const float c = rad * std::cos(phase);
            const float s = rad * std::sin(phase);
            re(i, j) = c;
            im(i, j) = s;
            // Index 0 is its own mirror; any other index i mirrors to n - i, e.g. with n = 8, (3,
            // 0) mirrors to (5, 0).
            const int i0 = i == 0 ? 0 : n - i;
            const int j0 = j == 0 ? 0 : n - j;
            re(i0, j0) = c;
            im(i0, j0) = -s;
        }
    }
    // These entries are their own mirror, so they must be real.
    im(0, half) = 0.0f;
    im(half, 0) = 0.0f;
    im(half, half) = 0.0f;
    // The mixed quadrants, each entry with its mirror.
    for (int i = 1; i < half; ++i)
    {
        for (int j = 1; j < half; ++j)
        {
            const float phase = phaseDraw();
            const float rad = std::pow(static_cast<float>(i * i + j * j), exponent) * gauss.Draw();
            const float c = rad * std::cos(phase);
            const float s = rad * std::sin(phase);
            re(n - i, j) = c;
            im(n - i, j) = s;
            re(i, n - j) = c;
            im(i, n - j) = -s;
        }
    }
}

} // namespace zet_gen

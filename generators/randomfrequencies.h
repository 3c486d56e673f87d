// The random spectrum of the spectral synthesis generator.
#pragma once

namespace zet_gen
{

// Fills the n x n complex array a ((real, imaginary) pairs, row-major, row i
// holding frequency i) with amplitudes (i^2 + j^2)^(-(H + 1) / 2) times a
// Gaussian draw and uniformly random phases, drawn from the runtime
// generator. The array ends conjugate-symmetric (a[-i][-j] = conj a[i][j]),
// so its transform is real; the zero frequency is 0, so the map's mean is 0.
void FillSpectrum(float* a, int n, float H);

} // namespace zet_gen

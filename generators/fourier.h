// The multi-dimensional fast Fourier transform in the Numerical Recipes form:
// bit reversal, then radix-2 Danielson-Lanczos butterflies whose twiddle
// factors come from the trigonometric recurrence, unnormalised.
#pragma once

namespace zet_gen
{

// Transforms rows x columns complex values in place. data holds (real,
// imaginary) float pairs row by row; both sizes must be powers of two.
// isign -1 gives sum(data * exp(-2 pi i k n / N)) per dimension, +1 the
// opposite sign. Nothing is divided by the size. Returns false (and leaves
// data alone) when a size is not a power of two or the work memory cannot be
// had.
bool FourierTransform2D(float* data, int rows, int columns, int isign);

} // namespace zet_gen

// The transform against the discrete Fourier sum, and element for element
// against the textbook loop order it reorganises.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "generators/fourier.h"

namespace
{

// Checks zet_gen::FourierTransform2D on interleaved complex floats (real then imaginary, row by
// row) in three ways. Its output must match a direct double-precision sum within a tolerance that
// grows with size. It must match, bit for bit, a one-based textbook loop kept here. Sizes that are
// not powers of two must be refused, with the data left as it was.
std::vector<float> RandomComplex(int rows, int columns, unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    // Two floats per entry, so a 4 x 8 grid holds 64 floats.
    std::vector<float> data(2 * static_cast<std::size_t>(rows) * columns);
    for (float& v : data)
        v = uniform(engine);
    return data;
}

// The two-dimensional sum sum_{r,c} x[r][c] exp(isign 2 pi i (k r / R + l c / C)).
std::vector<std::complex<double>> DirectSum(const std::vector<float>& x, int rows, int columns, int isign)
{
    // Each output costs rows times columns terms, so this is used only for the small sizes below.
    std::vector<std::complex<double>> out(static_cast<std::size_t>(rows) * columns);
    for (int k = 0; k < rows; ++k)
        for (int l = 0; l < columns; ++l)
        {
            std::complex<double> sum = 0.0;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                {
                    const std::size_t at = 2 * (static_cast<std::size_t>(r) * columns + c);
                    const double angle =
                        isign * 2.0 * M_PI *
                        (static_cast<double>(k * r) / rows + static_cast<double>(l * c) / columns);
                    // std::polar(1.0, angle) is exp(i angle), the twiddle for input (r, c) and
                    // output (k, l).
                    sum += std::complex<double>(x[at], x[at + 1]) * std::polar(1.0, angle);
                }
            out[static_cast<std::size_t>(k) * columns + l] = sum;
        }
    return out;
}

// The textbook routine's loops for two dimensions, one-based as written
// there: last dimension first, bit reversal by swapping, butterflies with the
// recurrence for the twiddle factors in double, used as floats.
void TextbookTransform(std::vector<float>& values, int rows, int columns, int isign)
{
    // Shifted back one float so that data[1] is the first real part, as in the one-based loops.
    float* data = values.data() - 1;
    // nn[0] is padding so that nn[1] is rows and nn[2] is columns.
    const unsigned long nn[3] = {0, static_cast<unsigned long>(rows), static_cast<unsigned long>(columns)};
    const unsigned long ntot = nn[1] * nn[2];
    unsigned long nprev = 1;
    // idim 2 comes first, so columns are transformed before rows.
    for (int idim = 2; idim >= 1; --idim)
    {
        const unsigned long n = nn[idim];
        const unsigned long nrem = ntot / (n * nprev);
        const unsigned long ip1 = nprev << 1;
        const unsigned long ip2 = ip1 * n;
        // Strides in floats. For 4 x 8 in the column pass, nprev is 1, nrem is 4, ip1 is 2, ip2 is
        // 16 and ip3 is 64.
        const unsigned long ip3 = ip2 * nrem;
        unsigned long i2rev = 1;
        for (unsigned long i2 = 1; i2 <= ip2; i2 += ip1)
        {
            // Swapping only when i2 < i2rev exchanges each bit-reversed pair once; swapping on
            // both visits would undo it.
            if (i2 < i2rev)
                for (unsigned long i1 = i2; i1 <= i2 + ip1 - 2; i1 += 2)
                    for (unsigned long i3 = i1; i3 <= ip3; i3 += ip2)
                    {
                        const unsigned long i3rev = i2rev + i3 - i2;
                        std::swap(data[i3], data[i3rev]);
                        std::swap(data[i3 + 1], data[i3rev + 1]);
                    }
            unsigned long ibit = ip2 >> 1;
            // Advances i2rev as a bit-reversed counter: it clears high bits while they are set,
            // then sets the first clear one.
            while (ibit >= ip1 && i2rev > ibit)
            {
                i2rev -= ibit;
                ibit >>= 1;
            }
            i2rev += ibit;
        }
        unsigned long ifp1 = ip1;
        while (ifp1 < ip2)
        {
            const unsigned long ifp2 = ifp1 << 1;
            // ifp2 / ip1 is the butterfly span in entries (2, 4, 8, ...), so theta is plus or
            // minus 2 pi over that span.
            const double theta = isign * 6.28318530717959 / static_cast<double>(ifp2 / ip1);
            double wtemp = std::sin(0.5 * theta);
            // wpr equals cos(theta) - 1, computed from the half-angle sine to keep precision for
            // small angles.
            const double wpr = -2.0 * wtemp * wtemp;
            const double wpi = std::sin(theta);
            double wr = 1.0;
            double wi = 0.0;
            for (unsigned long i3 = 1; i3 <= ifp1; i3 += ip1)
            {
                for (unsigned long i1 = i3; i1 <= i3 + ip1 - 2; i1 += 2)
                    for (unsigned long i2 = i1; i2 <= ip3; i2 += ifp2)
                    {
                        const unsigned long k1 = i2;
                        const unsigned long k2 = k1 + ifp1;
                        const float tempr =
                            static_cast<float>(wr) * data[k2] - static_cast<float>(wi) * data[k2 + 1];
                        const float tempi =
                            static_cast<float>(wr) * data[k2 + 1] + static_cast<float>(wi) * data[k2];
                        data[k2] = data[k1] - tempr;
                        data[k2 + 1] = data[k1 + 1] - tempi;
                        data[k1] += tempr;
                        data[k1 + 1] += tempi;
                    }
                // Rotates w by theta in double and uses it only as floats, which is the rounding
                // the bit-for-bit test depends on.
                wr = (wtemp = wr) * wpr - wi * wpi + wr;
                wi = wi * wpr + wtemp * wpi + wi;
            }
            ifp1 = ifp2;
        }
        nprev *= n;
    }
}

struct Shape
{
    int rows, columns, isign;
};

class FourierAgainstSum : public testing::TestWithParam<Shape>
{
};

TEST_P(FourierAgainstSum, MatchesTheDiscreteSumWithoutNormalisation)
{
    const Shape shape = GetParam();
    std::vector<float> data = RandomComplex(shape.rows, shape.columns, 7u);
    const auto expected = DirectSum(data, shape.rows, shape.columns, shape.isign);
    ASSERT_TRUE(zet_gen::FourierTransform2D(data.data(), shape.rows, shape.columns, shape.isign));
    for (std::size_t k = 0; k < expected.size(); ++k)
    {
        // Tolerance scales with the entry count. For 8 x 8 it is 64 times 2e-5, about 1.3e-3.
        EXPECT_NEAR(data[2 * k], expected[k].real(), 2e-5 * shape.rows * shape.columns) << "entry " << k;
        EXPECT_NEAR(data[2 * k + 1], expected[k].imag(), 2e-5 * shape.rows * shape.columns) << "entry " << k;
    }
}

// Covers both signs, a non-square grid, a tall thin grid and a single row.
INSTANTIATE_TEST_SUITE_P(SmallSizes, FourierAgainstSum,
                         testing::Values(Shape{4, 4, -1}, Shape{8, 8, -1}, Shape{8, 8, 1}, Shape{4, 8, -1},
                                         Shape{16, 2, -1}, Shape{1, 8, -1}));

TEST(Fourier, IsBitForBitTheTextbookLoopOrder)
{
    for (const Shape shape : {Shape{4, 4, -1}, Shape{8, 8, -1}, Shape{32, 32, -1}, Shape{64, 16, 1},
                              Shape{256, 256, -1}, Shape{2, 512, -1}})
    {
        std::vector<float> ours = RandomComplex(shape.rows, shape.columns, 11u);
        std::vector<float> textbook = ours;
        ASSERT_TRUE(zet_gen::FourierTransform2D(ours.data(), shape.rows, shape.columns, shape.isign));
        TextbookTransform(textbook, shape.rows, shape.columns, shape.isign);
        // memcmp needs identical bits, so any reordering of float operations in the transform
        // fails here even when the result is close.
        EXPECT_EQ(0, std::memcmp(ours.data(), textbook.data(), ours.size() * sizeof(float)))
            << shape.rows << " x " << shape.columns;
    }
}

TEST(Fourier, RefusesSizesThatAreNotPowersOfTwo)
{
    std::vector<float> data(2 * 6 * 4, 1.0f);
    const std::vector<float> before = data;
    // Rows of 6 are not a power of two, and zero columns are refused as well.
    EXPECT_FALSE(zet_gen::FourierTransform2D(data.data(), 6, 4, -1));
    EXPECT_FALSE(zet_gen::FourierTransform2D(data.data(), 4, 0, -1));
    // Both refusals must leave every value untouched.
    EXPECT_EQ(before, data);
}

} // namespace

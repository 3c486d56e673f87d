/*
 * Shared gtest checks: ExpectNear compares a vector's x, y and z (w is not checked), and
 * ExpectMatrixNear compares all 16 elements, naming a failing one by i/4 and i%4. MatrixOf writes
 * a list into the elements in storage order.
 */
#pragma once

#include <gtest/gtest.h>

#include "math/zetmatrix.h"
#include "math/zetvector.h"

// Float comparisons shared by the math tests.
inline void ExpectNear(const ZetVector& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

inline void ExpectMatrixNear(const ZetMatrix& a, const ZetMatrix& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element (" << i / 4 << ", " << i % 4 << ")";
}

inline ZetMatrix MatrixOf(std::initializer_list<float> values)
{
    ZetMatrix m;
    int i = 0;
    for (float v : values)
        m.m[i++] = v;
    return m;
}

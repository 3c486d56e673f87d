#pragma once

#include "math/zetmathapi.h"
#include "math/zetvector.h"

// A 4x4 transformation in the Direct3D layout and convention: sixteen floats,
// row-major (element (r, c) at index 4r + c), row vectors multiplied from the
// left (v' = v * M). Rows 0 to 2 are the transformed axes, row 3 the
// translation. A plain value; the default constructor leaves the elements
// unset, callers start from Identity.
class ZET_MATH_API ZetMatrix
{
public:
    float m[16];

    ZetMatrix() = default;

    float& operator()(int r, int c) { return m[4 * r + c]; }
    float operator()(int r, int c) const { return m[4 * r + c]; }

    void Identity();
    void RotaX(float a);
    void RotaY(float a);
    void RotaZ(float a);
    // RotaX(x) * RotaY(y) * RotaZ(z): turns about x first, then y, then z.
    void Rota(float x, float y, float z);
    void Rota(const ZetVector& angles);
    // Turns row vectors by -a about the axis (normalised on a copy unless its
    // squared length is exactly 1).
    void RotaArbi(const ZetVector& axis, float a);

    // Sets only the translation row.
    void Translate(float x, float y, float z);
    void SetTranslation(ZetVector v, bool reset);
    ZetVector GetTranslation() const;

    // World matrix of an object at pos with its z axis towards target.
    void LookAt(ZetVector pos, ZetVector target, ZetVector worldUp);
    // As LookAt, with dir taken as given (not normalised).
    void Billboard(ZetVector pos, ZetVector dir, ZetVector worldUp);

    ZetMatrix operator*(const ZetMatrix& other) const;
    // The same as v * this.
    ZetVector operator*(const ZetVector& v) const;

    // Either may be given this object itself.
    void TransposeOf(const ZetMatrix& source);
    // Full inverse by cofactors. Returns false and leaves this unchanged when
    // the determinant is zero, instead of filling it with non-finite values.
    bool InverseOf(const ZetMatrix& source);

    // v's x, y, z turned by the transposed 3x3 of this matrix; v.w = 1.
    void ApplyInverseRota(ZetVector* v) const;
};

static_assert(sizeof(ZetMatrix) == 64, "ZetMatrix is sixteen floats");

/*
 * Builds and combines 4×4 float matrices: rotations, translations, look-at and billboard frames,
 * products, transposes and inverses. The translation lives in m[12], m[13] and m[14]. The rotation
 * builders start from Identity and so discard any translation, which should be set afterwards with
 * Translate or SetTranslation(v, false). Products are row by column through (r, c) access, and a
 * matrix times a vector goes through ZetVector's own operator.
 */
#include "math/zetmatrix.h"

#include <cmath>

void ZetMatrix::Identity()
{
    for (float& e : m)
        e = 0.0f;
    // Elements 0, 5, 10 and 15 form the diagonal of the 16.
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// Only rows and columns 1 and 2 change: row 1 gets (c, s) in y and z, so for a = 90° it becomes
// (0, 0, 1, 0).
void ZetMatrix::RotaX(float a)
{
    Identity();
    const float c = std::cos(a);
    const float s = std::sin(a);
    (*this)(1, 1) = c;
    (*this)(1, 2) = s;
    (*this)(2, 1) = -s;
    (*this)(2, 2) = c;
}

void ZetMatrix::RotaY(float a)
{
    Identity();
    const float c = std::cos(a);
    const float s = std::sin(a);
    (*this)(0, 0) = c;
    (*this)(0, 2) = -s;
    (*this)(2, 0) = s;
    (*this)(2, 2) = c;
}

void ZetMatrix::RotaZ(float a)
{
    Identity();
    const float c = std::cos(a);
    const float s = std::sin(a);
    (*this)(0, 0) = c;
    (*this)(0, 1) = s;
    (*this)(1, 0) = -s;
    (*this)(1, 1) = c;
}

void ZetMatrix::Rota(float x, float y, float z)
{
    const float sx = std::sin(x), cx = std::cos(x);
    const float sy = std::sin(y), cy = std::cos(y);
    const float sz = std::sin(z), cz = std::cos(z);
    // The nine entries equal RotaX(x) * RotaY(y) * RotaZ(z) under operator*, multiplied out once
    // so that no temporaries are built.
    Identity();
    (*this)(0, 0) = cy * cz;
    (*this)(0, 1) = cy * sz;
    (*this)(0, 2) = -sy;
    (*this)(1, 0) = sx * sy * cz - cx * sz;
    (*this)(1, 1) = sx * sy * sz + cx * cz;
    (*this)(1, 2) = sx * cy;
    (*this)(2, 0) = cx * sy * cz + sx * sz;
    (*this)(2, 1) = cx * sy * sz - sx * cz;
    (*this)(2, 2) = cx * cy;
}

void ZetMatrix::Rota(const ZetVector& angles)
{
    Rota(angles.x, angles.y, angles.z);
}

void ZetMatrix::RotaArbi(const ZetVector& axis, float a)
{
    ZetVector n = axis;
    // This is an exact comparison: an axis such as (0, 0, 2), with squared length 4, is normalised
    // to (0, 0, 1), while an exact unit axis is used as given.
    if (n.GetSqrLength() != 1.0f)
        n.Normalize();
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float t = 1.0f - c;
    const float x = n.x, y = n.y, z = n.z;

    Identity();
    (*this)(0, 0) = x * x * t + c;
    (*this)(0, 1) = x * y * t - z * s;
    (*this)(0, 2) = x * z * t + y * s;
    (*this)(1, 0) = x * y * t + z * s;
    (*this)(1, 1) = y * y * t + c;
    (*this)(1, 2) = y * z * t - x * s;
    (*this)(2, 0) = x * z * t - y * s;
    (*this)(2, 1) = y * z * t + x * s;
    (*this)(2, 2) = z * z * t + c;
}

void ZetMatrix::Translate(float x, float y, float z)
{
    // Only the translation slots change, so any existing rotation is kept.
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void ZetMatrix::SetTranslation(ZetVector v, bool reset)
{
    // With reset false the rotation part stays; with reset true the matrix becomes a pure
    // translation.
    if (reset)
        Identity();
    Translate(v.x, v.y, v.z);
}

ZetVector ZetMatrix::GetTranslation() const
{
    return ZetVector(m[12], m[13], m[14]);
}

void ZetMatrix::LookAt(ZetVector pos, ZetVector target, ZetVector worldUp)
{
    ZetVector dir = target - pos;
    // Billboard needs dir at unit length, because subtracting dir * (worldUp · dir) removes the
    // whole along-dir part only then.
    dir.Normalize();
    Billboard(pos, dir, worldUp);
}

void ZetMatrix::Billboard(ZetVector pos, ZetVector dir, ZetVector worldUp)
{
    // Gram-Schmidt: the part of worldUp at right angles to dir.
    ZetVector up = worldUp - dir * (worldUp * dir);
    // For example, worldUp (0, 1, 0) and dir (0, 0, 1) leave up at (0, 1, 0).
    up.Normalize();
    ZetVector right;
    right.Cross(up, dir);

    const ZetVector rows[4] = {right, up, dir, pos};
    for (int r = 0; r < 4; ++r)
    {
        (*this)(r, 0) = rows[r].x;
        (*this)(r, 1) = rows[r].y;
        (*this)(r, 2) = rows[r].z;
        (*this)(r, 3) = r == 3 ? 1.0f : 0.0f;
    }
}

ZetMatrix ZetMatrix::operator*(const ZetMatrix& other) const
{
    ZetMatrix result;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            // Entry (r, c) is row r of this matrix dotted with column c of other, written into a
            // separate result, so either operand may also be the target of the assignment.
            result(r, c) = (*this)(r, 0) * other(0, c) + (*this)(r, 1) * other(1, c) +
                           (*this)(r, 2) * other(2, c) + (*this)(r, 3) * other(3, c);
        }
    }
    return result;
}

ZetVector ZetMatrix::operator*(const ZetVector& v) const
{
    return v * *this;
}

void ZetMatrix::TransposeOf(const ZetMatrix& source)
{
    // Through a copy, so a matrix may be transposed in place.
    const ZetMatrix s = source;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            (*this)(r, c) = s(c, r);
    }
}

bool ZetMatrix::InverseOf(const ZetMatrix& source)
{
    // Cramer's rule on the transposed source; the pair products are shared
    // between the cofactors of each half.
    float src[16];
    // src holds the transpose, with src[4j + i] = m[4i + j].
    for (int i = 0; i < 4; ++i)
    {
        src[i] = source.m[i * 4];
        src[i + 4] = source.m[i * 4 + 1];
        src[i + 8] = source.m[i * 4 + 2];
        src[i + 12] = source.m[i * 4 + 3];
    }

    float tmp[12];
    float dst[16];

    // tmp holds twelve 2×2 products from rows 2 and 3 of src, shared by the cofactors dst[0] to
    // dst[7].
    tmp[0] = src[10] * src[15];
    tmp[1] = src[11] * src[14];
    tmp[2] = src[9] * src[15];
    tmp[3] = src[11] * src[13];
    tmp[4] = src[9] * src[14];
    tmp[5] = src[10] * src[13];
    tmp[6] = src[8] * src[15];
    tmp[7] = src[11] * src[12];
    tmp[8] = src[8] * src[14];
    tmp[9] = src[10] * src[12];
    tmp[10] = src[8] * src[13];
    tmp[11] = src[9] * src[12];

    dst[0] = tmp[0] * src[5] + tmp[3] * src[6] + tmp[4] * src[7];
    dst[0] -= tmp[1] * src[5] + tmp[2] * src[6] + tmp[5] * src[7];
    dst[1] = tmp[1] * src[4] + tmp[6] * src[6] + tmp[9] * src[7];
    dst[1] -= tmp[0] * src[4] + tmp[7] * src[6] + tmp[8] * src[7];
    dst[2] = tmp[2] * src[4] + tmp[7] * src[5] + tmp[10] * src[7];
    dst[2] -= tmp[3] * src[4] + tmp[6] * src[5] + tmp[11] * src[7];
    dst[3] = tmp[5] * src[4] + tmp[8] * src[5] + tmp[11] * src[6];
    dst[3] -= tmp[4] * src[4] + tmp[9] * src[5] + tmp[10] * src[6];
    dst[4] = tmp[1] * src[1] + tmp[2] * src[2] + tmp[5] * src[3];
    dst[4] -= tmp[0] * src[1] + tmp[3] * src[2] + tmp[4] * src[3];
    dst[5] = tmp[0] * src[0] + tmp[7] * src[2] + tmp[8] * src[3];
    dst[5] -= tmp[1] * src[0] + tmp[6] * src[2] + tmp[9] * src[3];
    dst[6] = tmp[3] * src[0] + tmp[6] * src[1] + tmp[11] * src[3];
    dst[6] -= tmp[2] * src[0] + tmp[7] * src[1] + tmp[10] * src[3];
    dst[7] = tmp[4] * src[0] + tmp[9] * src[1] + tmp[10] * src[2];
    dst[7] -= tmp[5] * src[0] + tmp[8] * src[1] + tmp[11] * src[2];

    // The products are then taken from rows 0 and 1, for the cofactors dst[8] to dst[15].
    tmp[0] = src[2] * src[7];
    tmp[1] = src[3] * src[6];
    tmp[2] = src[1] * src[7];
    tmp[3] = src[3] * src[5];
    tmp[4] = src[1] * src[6];
    tmp[5] = src[2] * src[5];
    tmp[6] = src[0] * src[7];
    tmp[7] = src[3] * src[4];
    tmp[8] = src[0] * src[6];
    tmp[9] = src[2] * src[4];
    tmp[10] = src[0] * src[5];
    tmp[11] = src[1] * src[4];

    dst[8] = tmp[0] * src[13] + tmp[3] * src[14] + tmp[4] * src[15];
    dst[8] -= tmp[1] * src[13] + tmp[2] * src[14] + tmp[5] * src[15];
    dst[9] = tmp[1] * src[12] + tmp[6] * src[14] + tmp[9] * src[15];
    dst[9] -= tmp[0] * src[12] + tmp[7] * src[14] + tmp[8] * src[15];
    dst[10] = tmp[2] * src[12] + tmp[7] * src[13] + tmp[10] * src[15];
    dst[10] -= tmp[3] * src[12] + tmp[6] * src[13] + tmp[11] * src[15];
    dst[11] = tmp[5] * src[12] + tmp[8] * src[13] + tmp[11] * src[14];
    dst[11] -= tmp[4] * src[12] + tmp[9] * src[13] + tmp[10] * src[14];
    dst[12] = tmp[2] * src[10] + tmp[5] * src[11] + tmp[1] * src[9];
    dst[12] -= tmp[4] * src[11] + tmp[0] * src[9] + tmp[3] * src[10];
    dst[13] = tmp[8] * src[11] + tmp[0] * src[8] + tmp[7] * src[10];
    dst[13] -= tmp[6] * src[10] + tmp[9] * src[11] + tmp[1] * src[8];
    dst[14] = tmp[6] * src[9] + tmp[11] * src[11] + tmp[3] * src[8];
    dst[14] -= tmp[10] * src[11] + tmp[2] * src[8] + tmp[7] * src[9];
    dst[15] = tmp[10] * src[10] + tmp[4] * src[8] + tmp[9] * src[9];
    dst[15] -= tmp[8] * src[9] + tmp[11] * src[10] + tmp[5] * src[8];

    // The determinant expands along src's first row: for diag(2, 2, 2, 1) it is 8, and the
    // result's diagonal becomes 0.5, 0.5, 0.5, 1.
    const float det = src[0] * dst[0] + src[1] * dst[1] + src[2] * dst[2] + src[3] * dst[3];
    // A zero or non-finite determinant returns false and leaves this matrix untouched.
    if (det == 0.0f || !std::isfinite(det))
        return false;

    // Written only now: source may be this object.
    const float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        m[i] = dst[i] * invDet;
    return true;
}

void ZetMatrix::ApplyInverseRota(ZetVector* v) const
{
    if (v == nullptr)
        return;
    v->InvRotateWith(*this);
    // w is set to 1 after the call, whatever it held before.
    v->w = 1.0f;
}

// The D3DX vector, matrix and colour types and the helpers engine code calls.
//
// Direct3D conventions: row vectors (v' = v * M), left-handed coordinate
// systems for the LH functions, matrices stored row by row. Every function
// writes its result to pOut and returns pOut, so calls can be nested; pOut
// may be the same object as an input.
#pragma once

#include "d3d9/d3d9types.h"
#include "d3dx/api.h"

// Forward declarations of the two types that the function declarations below take by pointer.
struct D3DXMATRIX;
struct D3DXVECTOR3;

// Both fields start at zero. The float* conversions expose x and y as a two-float array, so the
// pair can be passed where a float pointer is expected.
struct D3DXVECTOR2
{
    float x = 0, y = 0;
    D3DXVECTOR2() = default;
    D3DXVECTOR2(float fx, float fy) : x(fx), y(fy) {}
    operator float*() { return &x; }
    operator const float*() const { return &x; }
};

// Derives from D3DVECTOR, so a D3DXVECTOR3 can be passed wherever the device API takes a
// D3DVECTOR. The constructor taking a D3DVECTOR converts the other way implicitly. Default
// construction gives (0, 0, 0).
struct D3DXVECTOR3 : public D3DVECTOR
{
    D3DXVECTOR3() : D3DVECTOR{0, 0, 0} {}
    D3DXVECTOR3(float fx, float fy, float fz) : D3DVECTOR{fx, fy, fz} {}
    D3DXVECTOR3(const D3DVECTOR& v) : D3DVECTOR(v) {}
    // Reads exactly f[0], f[1] and f[2]. It is explicit so that a stray float pointer never turns
    // into a vector silently.
    explicit D3DXVECTOR3(const float* f) : D3DVECTOR{f[0], f[1], f[2]} {}

    // Returns the address of x, so x, y and z are read as a float[3] in that order.
    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR3& operator+=(const D3DXVECTOR3& v)
    {
        x += v.x, y += v.y, z += v.z;
        return *this;
    }
    D3DXVECTOR3& operator-=(const D3DXVECTOR3& v)
    {
        x -= v.x, y -= v.y, z -= v.z;
        return *this;
    }
    D3DXVECTOR3& operator*=(float f)
    {
        x *= f, y *= f, z *= f;
        return *this;
    }
    // There is no check for zero: dividing by 0.0f follows IEEE float rules and gives infinities
    // or NaN in each component.
    D3DXVECTOR3& operator/=(float f)
    {
        x /= f, y /= f, z /= f;
        return *this;
    }
    D3DXVECTOR3 operator+() const { return *this; }
    D3DXVECTOR3 operator-() const { return {-x, -y, -z}; }
    D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    D3DXVECTOR3 operator*(float f) const { return {x * f, y * f, z * f}; }
    D3DXVECTOR3 operator/(float f) const { return {x / f, y / f, z / f}; }
    // Lets the scalar stand on the left, so 2.0f * v gives the same result as v * 2.0f.
    friend D3DXVECTOR3 operator*(float f, const D3DXVECTOR3& v) { return v * f; }
    // Exact comparison with no tolerance. A NaN component makes two vectors unequal even with
    // themselves, while -0.0f equals 0.0f.
    bool operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const D3DXVECTOR3& v) const { return !(*this == v); }
};

struct D3DXVECTOR4
{
    float x = 0, y = 0, z = 0, w = 0;
    D3DXVECTOR4() = default;
    D3DXVECTOR4(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
    operator float*() { return &x; }
    operator const float*() const { return &x; }
};

struct D3DXMATRIX : public D3DMATRIX
{
    // D3DMATRIX{} value-initialises all sixteen floats to zero, so a default matrix is all zeros,
    // not the identity.
    D3DXMATRIX() : D3DMATRIX{} {}
    D3DXMATRIX(const D3DMATRIX& m) : D3DMATRIX(m) {}
    // Reads sixteen floats row by row: i = 5 gives m[1][1] (_22), and i = 12 gives m[3][0] (_41).
    explicit D3DXMATRIX(const float* f)
    {
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] = f[i];
    }
    D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
               float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44)
    {
        _11 = f11, _12 = f12, _13 = f13, _14 = f14;
        _21 = f21, _22 = f22, _23 = f23, _24 = f24;
        _31 = f31, _32 = f32, _33 = f33, _34 = f34;
        _41 = f41, _42 = f42, _43 = f43, _44 = f44;
    }

    // Row and column are zero-based and not range-checked. Under the row-vector convention, (3, 0)
    // is _41, the x translation.
    float& operator()(unsigned row, unsigned col) { return m[row][col]; }
    float operator()(unsigned row, unsigned col) const { return m[row][col]; }
    // Exposes the sixteen floats in row order starting at _11, the layout the constructor from
    // const float* reads back.
    operator float*() { return &_11; }
    operator const float*() const { return &_11; }

    D3DXMATRIX operator*(const D3DXMATRIX& other) const;
    D3DXMATRIX& operator*=(const D3DXMATRIX& other);
    // Compares all sixteen elements exactly, with no tolerance.
    bool operator==(const D3DXMATRIX& other) const
    {
        for (int i = 0; i < 16; ++i)
            if (m[i / 4][i % 4] != other.m[i / 4][i % 4])
                return false;
        return true;
    }
    bool operator!=(const D3DXMATRIX& other) const { return !(*this == other); }
};
using LPD3DXMATRIX = D3DXMATRIX*;

// A colour as four floats. Converting to a packed D3DCOLOR clamps each
// component to 0..1 and takes component * 255 + 0.5, truncated.
struct D3DXCOLOR
{
    float r = 0, g = 0, b = 0, a = 0;
    D3DXCOLOR() = default;
    D3DXCOLOR(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}
    // Unpacks A8R8G8B8. For example, 0x80FF0000 gives a = 128 / 255 ≈ 0.502, r = 1, g = 0 and b =
    // 0.
    D3DXCOLOR(DWORD argb)
        : r(((argb >> 16) & 0xFF) / 255.0f), g(((argb >> 8) & 0xFF) / 255.0f), b((argb & 0xFF) / 255.0f),
          a((argb >> 24) / 255.0f)
    {
    }
    D3DXCOLOR(const D3DCOLORVALUE& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
    explicit D3DXCOLOR(const float* f) : r(f[0]), g(f[1]), b(f[2]), a(f[3]) {}

    // Maps one float channel to 0..255. For example, 0.5 gives 0.5 * 255 + 0.5 = 128.0, which
    // becomes 128, and 0.2 gives 51.5, which truncates to 51.
    static DWORD Channel(float c)
    {
        if (!(c > 0.0f)) // also catches NaN
            return 0;
        if (c >= 1.0f)
            return 255;
        return static_cast<DWORD>(c * 255.0f + 0.5f);
    }
    // Packs alpha into bits 24 to 31, then red, green and blue. Converting a DWORD to a colour and
    // back yields the same DWORD, since n / 255 * 255 + 0.5 truncates back to n.
    operator DWORD() const { return Channel(a) << 24 | Channel(r) << 16 | Channel(g) << 8 | Channel(b); }
    operator D3DCOLORVALUE() const { return {r, g, b, a}; }
    operator float*() { return &r; }
    operator const float*() const { return &r; }
    bool operator==(const D3DXCOLOR& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
};

// For example, (1, 2, 3) · (4, 5, 6) = 4 + 10 + 18 = 32.
inline float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}
// The result is built in a temporary before *out is written, so out may be a or b. For example,
// (1, 0, 0) × (0, 1, 0) = (0, 0, 1).
inline D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    const D3DXVECTOR3 r(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    *out = r;
    return out;
}
// Skips the square root, so it suits comparing distances. For example, (3, 4, 0) gives 25.
inline float D3DXVec3LengthSq(const D3DXVECTOR3* v)
{
    return D3DXVec3Dot(v, v);
}

// C linkage keeps the exported names unmangled.
extern "C"
{
    D3DX_API float D3DXVec3Length(const D3DXVECTOR3* pV);
    // A zero vector normalises to zero.
    D3DX_API D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV);
    // Rotation and scale only: (x, y, z, 0) * M.
    D3DX_API D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV,
                                                  const D3DXMATRIX* pM);
    // (x, y, z, 1) * M, divided by the resulting w.
    D3DX_API D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV,
                                                 const D3DXMATRIX* pM);
    D3DX_API D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM);
    D3DX_API D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV, const D3DXMATRIX* pM);

    D3DX_API D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut);
    D3DX_API BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* pM);
    D3DX_API D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2);
    D3DX_API D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM);
    // Null (and pOut untouched) when the matrix is singular.
    D3DX_API D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, float* pDeterminant, const D3DXMATRIX* pM);
    D3DX_API D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z);
    D3DX_API D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz);
    D3DX_API D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, float angle);
    D3DX_API D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, float angle);
    D3DX_API D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float angle);
    // Rotation by angle (radians) about an axis through the origin; the axis
    // need not be normalised.
    D3DX_API D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* pOut, const D3DXVECTOR3* pV, float angle);
    D3DX_API D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                                            const D3DXVECTOR3* pUp);
    D3DX_API D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                                            const D3DXVECTOR3* pUp);
    D3DX_API D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* pOut, float w, float h, float zn, float zf);
    D3DX_API D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, float l, float r, float b, float t,
                                                    float zn, float zf);
    D3DX_API D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovy, float aspect, float zn,
                                                    float zf);
}

// Delegates to D3DXMatrixMultiply into a fresh matrix. With row vectors, v * (A * B) applies A
// first and then B.
inline D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const
{
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &other);
    return out;
}
// Passes this as both the output and the first input, relying on the header rule that pOut may
// alias an input.
inline D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other)
{
    D3DXMatrixMultiply(this, this, &other);
    return *this;
}

constexpr float D3DX_PI = 3.141592654f;
// For example, 180 degrees gives D3DX_PI, and 90 gives about 1.5708.
constexpr float D3DXToRadian(float degree)
{
    return degree * (D3DX_PI / 180.0f);
}
constexpr float D3DXToDegree(float radian)
{
    return radian * (180.0f / D3DX_PI);
}

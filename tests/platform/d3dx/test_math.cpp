/*
 * Checks the D3DX maths and error-name helpers against results worked out by hand: colour packing,
 * projection and view matrices, left-handed rotations, transpose and inverse, and the text from
 * DXGetErrorString and DXTrace. ExpectNear compares vectors with a 1e-5 tolerance, and Coord
 * applies a matrix through D3DXVec3TransformCoord, which divides by w. The last test puts the
 * windowing layer into headless mode so that a trace's message box can be read back from standard
 * error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "d3dx/errors.h"
#include "d3dx/math.h"
#include "win32/headless.h"

namespace
{
void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

D3DXVECTOR3 Coord(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}
} // namespace

TEST(D3dxMath, ColourConversionClampsAndRounds)
{
    // 0.5 * 255 = 127.5 rounds to 0x80.
    EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(1.0f, 0.0f, 0.5f, 1.0f)), 0xFFFF0080u);
    // 1.5 clamps to 0xFF, -0.2 to 0, 0.999 * 255 = 254.7 rounds to 0xFF, and 0.25 * 255 = 63.75
    // rounds to 0x40.
    EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(1.5f, -0.2f, 0.999f, 0.25f)), 0x40FF00FFu);
    EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(0.2f, 0.4f, 0.6f, 0.8f)), 0xCC336699u);
    EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(0x80FF4020u)), 0x80FF4020u);
}

TEST(D3dxMath, ProjectionAndViewMapAsDirect3DDoes)
{
    D3DXMATRIX ortho;
    // Left 0, right 1024, bottom 768, top 0: screen-style coordinates, so y = 0 maps to +1 and y =
    // 768 to -1.
    D3DXMatrixOrthoOffCenterLH(&ortho, 0, 1024, 768, 0, 0, 100);
    ExpectNear(Coord({0, 0, 0}, ortho), {-1, 1, 0});
    ExpectNear(Coord({1024, 768, 100}, ortho), {1, -1, 1});

    D3DXMATRIX view;
    const D3DXVECTOR3 eye(1, 2, 3), at(1, 2, 10), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    ExpectNear(Coord(eye, view), {0, 0, 0});
    // The eye looks along +z, so a point 7 units ahead lands at view depth 7, and one unit along
    // world +x becomes view +x.
    ExpectNear(Coord(at, view), {0, 0, 7});
    ExpectNear(Coord({2, 2, 3}, view), {1, 0, 0});
}

TEST(D3dxMath, RotationsAreLeftHanded)
{
    D3DXMATRIX y, axis;
    D3DXMatrixRotationY(&y, D3DX_PI / 2);
    const D3DXVECTOR3 x(1, 0, 0);
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &x, &y);
    // In the left-handed Y rotation, row 0 is (cos, 0, -sin), so +x turns to -z after a quarter
    // turn.
    ExpectNear(turned, {0, 0, -1});

    const D3DXVECTOR3 yAxis(0, 5, 0); // need not be unit length
    // The axis has length 5; the result must still equal RotationY, so the axis is normalised
    // first.
    D3DXMatrixRotationAxis(&axis, &yAxis, 0.7f);
    D3DXMatrixRotationY(&y, 0.7f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(axis.m[i / 4][i % 4], y.m[i / 4][i % 4], 1e-6f);

    // Normals ignore translation; a zero vector normalises to zero.
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 5, 6, 7);
    D3DXVec3TransformNormal(&turned, &x, &moved);
    ExpectNear(turned, x);
    D3DXVECTOR3 zero(0, 0, 0);
    D3DXVec3Normalize(&zero, &zero);
    ExpectNear(zero, {0, 0, 0});
}

TEST(D3dxMath, TransposeAndInverse)
{
    // Arguments are in row order _11 to _44: upper triangular with ones on the diagonal, so the
    // determinant is 1 and the inverse exists.
    D3DXMATRIX m(1, 2, 3, 4, 0, 1, 5, 6, 0, 0, 1, 7, 0, 0, 0, 1), t, inverse, product;
    D3DXMatrixTranspose(&t, &m);
    // t._12 takes m._21 (0), t._21 takes m._12 (2), and t._41 takes m._14 (4).
    EXPECT_EQ(t._12, 0.0f);
    EXPECT_EQ(t._21, 2.0f);
    EXPECT_EQ(t._41, 4.0f);
    ASSERT_NE(D3DXMatrixInverse(&inverse, nullptr, &m), nullptr);
    product = m * inverse;
    EXPECT_TRUE(D3DXMatrixIsIdentity(&product));
    const D3DXMATRIX singular;
    // A failed inverse returns null, and the test relies on that rather than on the output
    // contents.
    EXPECT_EQ(D3DXMatrixInverse(&inverse, nullptr, &singular), nullptr);
}

TEST(D3dxErrors, NamesOfStatusCodes)
{
    EXPECT_STREQ(DXGetErrorStringA(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    EXPECT_STREQ(DXGetErrorStringA(D3DXERR_INVALIDDATA), "D3DXERR_INVALIDDATA");
    EXPECT_STREQ(DXGetErrorStringA(E_OUTOFMEMORY), "E_OUTOFMEMORY");
    EXPECT_EQ(std::wcscmp(DXGetErrorString(D3DERR_DEVICELOST), L"D3DERR_DEVICELOST"), 0);
    // Any code without a name gives the literal "Unknown".
    EXPECT_STREQ(DXGetErrorStringA(0x12345678), "Unknown");
    // With the message-box flag FALSE, DXTraceW only returns the status it was given.
    EXPECT_EQ(DXTraceW("Dyn", 61, E_FAIL, L"CreateVertexbuffer", FALSE), E_FAIL);
}

TEST(D3dxErrors, TraceShowsAMessageBoxOnlyWhenAsked)
{
    // Headless, a message box prints "caption: text" on standard error.
    win32::SetHeadless(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DXTraceW("Dyn.cpp", 61, D3DERR_INVALIDCALL, L"CreateVertexBuffer \u00C4", TRUE),
              D3DERR_INVALIDCALL);
    // The wide text is written to standard error as UTF-8, so U+00C4 becomes the two bytes shown;
    // the line carries file(line), message, error name and hex value.
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Unexpected error encountered: Dyn.cpp(61): CreateVertexBuffer \xC3\x84 "
                  "hr=D3DERR_INVALIDCALL (0x8876086C)\n"),
              std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DXTraceA("Dyn.cpp", 62, E_FAIL, "Lock", FALSE), E_FAIL);
    // FALSE must print nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Unexpected error"), std::string::npos);
}

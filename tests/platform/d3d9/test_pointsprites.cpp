// Point sprites as Direct3D 9 draws them, worked out by hand: a point of
// size s at screen position (x, y) covers the pixels whose centres lie in
// [x - s/2, x + s/2) in both directions; the size comes from the render
// state or the vertex, is scaled by distance when point scaling is on
// (viewport height * size * sqrt(1 / (A + B d + C d^2)), d the eye distance)
// and clamped between the minimum and maximum sizes; with sprites on, the
// texture spans the square with (0, 0) at its top-left corner, otherwise the
// vertex's texture coordinate colours the whole square.
#include "d3d9testutil.h"

#include <bit>
#include <string>

namespace zet_test
{
namespace
{

constexpr DWORD kBlack = 0xFF000000u;
constexpr DWORD kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;

DWORD Float(float value)
{
    return std::bit_cast<DWORD>(value);
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Direct3D's left-handed orthographic projection of x 0..64 (left to right),
// y 0..64 (top to bottom) and depth 0..1.
D3DMATRIX PixelProjection()
{
    D3DMATRIX m = Identity();
    m._11 = 1.0f / 32.0f;
    m._22 = -1.0f / 32.0f;
    m._41 = -1.0f;
    m._42 = 1.0f;
    return m;
}

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_PSIZE
struct SizedVertex
{
    float x, y, z, rhw;
    float size;
    DWORD colour;
};

class PointSpriteTest : public D3D9Test
{
protected:
    void SetUp() override
    {
        D3D9Test::SetUp();
        // 2 x 2 texels: red, green over blue, yellow.
        ASSERT_EQ(
            m_Device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_Quadrants, nullptr),
            D3D_OK);
        D3DLOCKED_RECT locked{};
        m_Quadrants->LockRect(0, &locked, nullptr, 0);
        auto* rows = static_cast<unsigned char*>(locked.pBits);
        reinterpret_cast<DWORD*>(rows)[0] = kRed;
        reinterpret_cast<DWORD*>(rows)[1] = kGreen;
        reinterpret_cast<DWORD*>(rows + locked.Pitch)[0] = kBlue;
        reinterpret_cast<DWORD*>(rows + locked.Pitch)[1] = kYellow;
        m_Quadrants->UnlockRect(0);
        ClearTo(kBlack);
    }
    void TearDown() override
    {
        m_Device->SetTexture(0, nullptr);
        if (m_Quadrants != nullptr)
            m_Quadrants->Release();
    }

    // A white screen-space point at (x, y).
    void DrawScreenPoint(float x, float y, float u = 0.0f, float v = 0.0f)
    {
        const ScreenVertex point{x, y, 0, 1, 0xFFFFFFFF, u, v};
        m_Device->SetFVF(kScreenFvf);
        ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    }

    // The first and last lit columns of row y and rows of column x.
    struct Extent
    {
        int first = -1, last = -1;
    };
    Extent Columns(UINT y)
    {
        Extent e;
        for (UINT x = 0; x < 64; ++x)
            if (m_Headless.Pixel(x, y) != kBlack)
                e.last = static_cast<int>(x), e.first = e.first < 0 ? e.last : e.first;
        return e;
    }
    Extent Rows(UINT x)
    {
        Extent e;
        for (UINT y = 0; y < 64; ++y)
            if (m_Headless.Pixel(x, y) != kBlack)
                e.last = static_cast<int>(y), e.first = e.first < 0 ? e.last : e.first;
        return e;
    }
    void ExpectSquare(int first, int last, UINT centre = 32)
    {
        m_Headless.ReadBackBuffer();
        const Extent columns = Columns(centre), rows = Rows(centre);
        EXPECT_EQ(columns.first, first);
        EXPECT_EQ(columns.last, last);
        EXPECT_EQ(rows.first, first);
        EXPECT_EQ(rows.last, last);
    }

    IDirect3DTexture9* m_Quadrants = nullptr;
};

struct SizeCase
{
    const char* name;
    float size, minimum, maximum;
    int first, last; // of the square around pixel 32
};

void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class PointSizeTest : public PointSpriteTest, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(PointSizeTest, TheSizeIsClampedBetweenMinimumAndMaximum)
{
    const SizeCase& c = GetParam();
    m_Device->SetRenderState(D3DRS_POINTSIZE, Float(c.size));
    m_Device->SetRenderState(D3DRS_POINTSIZE_MIN, Float(c.minimum));
    m_Device->SetRenderState(D3DRS_POINTSIZE_MAX, Float(c.maximum));
    DrawScreenPoint(32.0f, 32.0f);
    ExpectSquare(c.first, c.last);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PointSizeTest,
                         ::testing::Values(SizeCase{"Eight", 8.0f, 1.0f, 64.0f, 28, 35},
                                           SizeCase{"Odd", 5.0f, 1.0f, 64.0f, 30, 34},
                                           SizeCase{"One", 1.0f, 1.0f, 64.0f, 32, 32},
                                           SizeCase{"UpToTheMinimum", 1.0f, 10.0f, 64.0f, 27, 36},
                                           SizeCase{"DownToTheMaximum", 16.0f, 1.0f, 6.0f, 29, 34},
                                           SizeCase{"NeverBeyondTheDeviceCap", 100.0f, 1.0f, 1000.0f, 0, 63}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointSpriteTest, TheVertexSizeWinsOverTheRenderState)
{
    m_Device->SetRenderState(D3DRS_POINTSIZE, Float(2.0f));
    const SizedVertex point{32, 32, 0, 1, 10.0f, 0xFFFFFFFF};
    m_Device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_PSIZE);
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    ExpectSquare(27, 36);
}

struct ScaleCase
{
    const char* name;
    float a, b, c;
    int first, last;
};

void PrintTo(const ScaleCase& c, std::ostream* out)
{
    *out << c.name;
}

class PointScaleTest : public PointSpriteTest, public ::testing::WithParamInterface<ScaleCase>
{
};

TEST_P(PointScaleTest, ScaledSizesFollowTheEyeDistance)
{
    // Identity transforms: the point at (0, 0, 0.5) is 0.5 from the eye and
    // lands on the centre of the 64-pixel viewport; size 1/16.
    const ScaleCase& c = GetParam();
    const D3DMATRIX identity = Identity();
    for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
        m_Device->SetTransform(t, &identity);
    m_Device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_POINTSIZE, Float(0.0625f));
    m_Device->SetRenderState(D3DRS_POINTSCALE_A, Float(c.a));
    m_Device->SetRenderState(D3DRS_POINTSCALE_B, Float(c.b));
    m_Device->SetRenderState(D3DRS_POINTSCALE_C, Float(c.c));
    const WorldVertex point{0.0f, 0.0f, 0.5f, 0xFFFFFFFF};
    m_Device->SetFVF(kWorldFvf);
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    ExpectSquare(c.first, c.last);
}

INSTANTIATE_TEST_SUITE_P(Attenuation, PointScaleTest,
                         ::testing::Values(
                             // 64 * 1/16 * sqrt(1 / 1) = 4
                             ScaleCase{"Constant", 1.0f, 0.0f, 0.0f, 30, 33},
                             // 64 * 1/16 * sqrt(1 / 0.25) = 8
                             ScaleCase{"Quadratic", 0.0f, 0.0f, 1.0f, 28, 35},
                             // 64 * 1/16 * sqrt(1 / (0.25 + 0.5 * 0.5 + 0.25 * 0.25))
                             //   = 4 * sqrt(1 / 0.5625) = 5.33: centres 29.33 .. 34.67
                             ScaleCase{"Mixed", 0.25f, 0.5f, 0.25f, 30, 34}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointSpriteTest, ScreenPointsIgnoreTheScale)
{
    m_Device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_POINTSCALE_A, Float(0.0f));
    m_Device->SetRenderState(D3DRS_POINTSCALE_C, Float(100.0f));
    m_Device->SetRenderState(D3DRS_POINTSIZE, Float(6.0f));
    DrawScreenPoint(32.0f, 32.0f);
    ExpectSquare(29, 34);
}

TEST_F(PointSpriteTest, SpritesSpanTheTextureFromTheTopLeftCorner)
{
    m_Device->SetTexture(0, m_Quadrants);
    m_Device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_POINTSIZE, Float(16.0f));
    DrawScreenPoint(32.0f, 32.0f);
    m_Headless.ReadBackBuffer();
    EXPECT_EQ(Hex(m_Headless.Pixel(24, 24)), Hex(kRed));
    EXPECT_EQ(Hex(m_Headless.Pixel(39, 24)), Hex(kGreen));
    EXPECT_EQ(Hex(m_Headless.Pixel(24, 39)), Hex(kBlue));
    EXPECT_EQ(Hex(m_Headless.Pixel(39, 39)), Hex(kYellow));
    EXPECT_EQ(Hex(m_Headless.Pixel(23, 24)), Hex(kBlack));
    EXPECT_EQ(Hex(m_Headless.Pixel(40, 39)), Hex(kBlack));
}

TEST_F(PointSpriteTest, WithoutSpritesTheVertexTextureCoordinateColoursTheSquare)
{
    m_Device->SetTexture(0, m_Quadrants);
    m_Device->SetRenderState(D3DRS_POINTSIZE, Float(8.0f));
    DrawScreenPoint(32.0f, 32.0f, 0.75f, 0.25f);
    m_Headless.ReadBackBuffer();
    for (UINT x : {28u, 35u})
        for (UINT y : {28u, 35u})
            EXPECT_EQ(Hex(m_Headless.Pixel(x, y)), Hex(kGreen)) << x << ", " << y;
}

TEST_F(PointSpriteTest, AdditiveSpritesFromABufferAddTheirColour)
{
    // The particle path: XYZ | DIFFUSE points from a dynamic buffer, one
    // blending onto the other where they overlap.
    const D3DMATRIX identity = Identity(), projection = PixelProjection();
    m_Device->SetTransform(D3DTS_WORLD, &identity);
    m_Device->SetTransform(D3DTS_VIEW, &identity);
    m_Device->SetTransform(D3DTS_PROJECTION, &projection);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(64 * sizeof(WorldVertex),
                                           D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS, kWorldFvf,
                                           D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(32 * sizeof(WorldVertex), 2 * sizeof(WorldVertex), &data, D3DLOCK_NOOVERWRITE),
              D3D_OK);
    auto* v = static_cast<WorldVertex*>(data);
    v[0] = {20.0f, 20.0f, 0.5f, 0xFF800000u};
    v[1] = {24.0f, 20.0f, 0.5f, 0xFF008000u};
    buffer->Unlock();
    m_Device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_POINTSIZE, Float(8.0f));
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    m_Device->SetStreamSource(0, buffer, 0, sizeof(WorldVertex));
    m_Device->SetFVF(kWorldFvf);
    ASSERT_EQ(m_Device->DrawPrimitive(D3DPT_POINTLIST, 32, 2), D3D_OK);
    m_Headless.ReadBackBuffer();
    EXPECT_EQ(Hex(m_Headless.Pixel(17, 20)), Hex(0xFF800000u));
    EXPECT_EQ(Hex(m_Headless.Pixel(22, 20)), Hex(0xFF808000u));
    EXPECT_EQ(Hex(m_Headless.Pixel(26, 20)), Hex(0xFF008000u));
    EXPECT_EQ(Hex(m_Headless.Pixel(28, 20)), Hex(kBlack));
    m_Device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

} // namespace
} // namespace zet_test

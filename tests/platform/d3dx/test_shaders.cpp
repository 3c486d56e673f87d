/*
 * Renders with assembled shaders on the shared headless device fixture and checks the pixels, then
 * checks how the assembler reports bad input. The terrain test assembles a vertex and pixel shader
 * pair from the test data folder, binds four point-sampled textures, a vertex declaration matching
 * TerrainVertex and shader constants, draws one full-screen quad, and compares four back-buffer
 * pixels with a blend computed on the CPU. At the end the shaders are unbound from the device
 * before the shader, texture, declaration and code objects are released.
 */
#include <string>

#include "devicetest.h"

namespace
{
using Shaders = d3dx_test::DeviceTest;

// A Windows name for a file of the source tree: drive Z: is the Linux root.
std::string DataPath(const char* name)
{
    // ZET_D3DX_TEST_DATA must be defined at build time as an absolute path for the Z: prefix to
    // resolve.
    return std::string("Z:") + ZET_D3DX_TEST_DATA + "/" + name;
}

struct TerrainVertex
{
    float x, y, z;
    D3DCOLOR colour;
    float uv[4][2];
};
// 12 bytes of position, 4 of colour and 4 x 8 of texture coordinates; the offsets in the layout
// below and the stride passed to DrawPrimitiveUP depend on this size.
static_assert(sizeof(TerrainVertex) == 48);
} // namespace

TEST_F(Shaders, BaseTerrainPairBlendsItsTextures)
{
    ID3DXBuffer* vsCode = nullptr;
    ID3DXBuffer* psCode = nullptr;
    ID3DXBuffer* errors = nullptr;
    ASSERT_EQ(
        D3DXAssembleShaderFromFileA(DataPath("Base3T.vsh").c_str(), nullptr, nullptr, 0, &vsCode, &errors),
        D3D_OK);
    ASSERT_EQ(
        D3DXAssembleShaderFromFileA(DataPath("Base3T.psh").c_str(), nullptr, nullptr, 0, &psCode, &errors),
        D3D_OK);
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(Device()->CreateVertexShader(static_cast<const DWORD*>(vsCode->GetBufferPointer()), &vs),
              D3D_OK);
    ASSERT_EQ(Device()->CreatePixelShader(static_cast<const DWORD*>(psCode->GetBufferPointer()), &ps),
              D3D_OK);
    const D3DVERTEXELEMENT9 layout[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        {0, 32, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
        {0, 40, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
        D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(Device()->CreateVertexDeclaration(layout, &declaration), D3D_OK);

    // The blend map's four texels: nothing, full red, full blue, half red.
    IDirect3DTexture9* textures[4] = {
        MakeTexture(2, 2, {0xFF000000, 0xFFFF0000, 0xFF0000FF, 0xFF800000}),
        MakeTexture(1, 1, {0xFF336699}),
        MakeTexture(1, 1, {0xFFCC3300}),
        MakeTexture(1, 1, {0xFF00CC66}),
    };
    for (DWORD stage = 0; stage < 4; ++stage)
    {
        // Stage 0 holds the 2 x 2 blend map and stages 1 to 3 hold the three one-texel surfaces.
        // Point filtering makes each quadrant read exactly one blend texel instead of a mix.
        Device()->SetTexture(stage, textures[stage]);
        Device()->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        Device()->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
    // c0..c3 identity: positions are given in clip space. c19 the specular.
    const float constants[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Device()->SetVertexShaderConstantF(0, constants, 4);
    const float specular[] = {0.25f, 0.25f, 0.25f, 0.0f};
    Device()->SetVertexShaderConstantF(19, specular, 1);
    Device()->SetVertexDeclaration(declaration);
    Device()->SetVertexShader(vs);
    Device()->SetPixelShader(ps);

    const D3DCOLOR diffuse = 0xFF808080;
    TerrainVertex quad[4];
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i)
    {
        // Strip order top-left, top-right, bottom-left, bottom-right gives two triangles that
        // cover the whole clip square.
        quad[i] = TerrainVertex{corners[i][0], corners[i][1], 0.5f, diffuse, {}};
        for (auto& uv : quad[i].uv)
        {
            // Maps clip x from -1..1 to u 0..1, and clip y from 1..-1 to v 0..1, so the top-left
            // of the screen samples texel (0, 0) of the blend map. All four coordinate sets are
            // the same.
            uv[0] = (corners[i][0] + 1) / 2;
            uv[1] = (1 - corners[i][1]) / 2;
        }
    }
    Clear(0xFF000000);
    Device()->BeginScene();
    ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TerrainVertex)), D3D_OK);
    Device()->EndScene();
    m_Device.ReadBackBuffer();

    // Expected: the blend of the Part's formula, times diffuse + specular.
    const float light = 128.0f / 255.0f + 0.25f;
    // Blend-map red moves from t1 toward t2, and blend-map blue then moves that toward t3; the
    // result is scaled by light and clamped to 1. For the first texel (no red, no blue) the red
    // channel is 0x33 * 0.752, which rounds to 38.
    auto expect = [&](DWORD texel, float red)
    {
        auto channel = [&](int shift)
        {
            const float t1 = ((0xFF336699u >> shift) & 0xFF) / 255.0f;
            const float t2 = ((0xFFCC3300u >> shift) & 0xFF) / 255.0f;
            const float t3 = ((0xFF00CC66u >> shift) & 0xFF) / 255.0f;
            const float blue = (texel & 0xFF) / 255.0f;
            const float mixed = t1 + (t2 - t1) * red;
            const float value = (mixed + (t3 - mixed) * blue) * light;
            return static_cast<DWORD>(std::min(1.0f, value) * 255.0f + 0.5f) << shift;
        };
        return 0xFF000000u | channel(16) | channel(8) | channel(0);
    };
    // The back-buffer alpha is forced to 0xFF so that only the colour channels are compared, with
    // a tolerance of 3.
    EXPECT_TRUE(zet_test::ColourNear(m_Device.Pixel(16, 16) | 0xFF000000u, expect(0xFF000000, 0.0f), 3))
        << std::hex << m_Device.Pixel(16, 16);
    EXPECT_TRUE(zet_test::ColourNear(m_Device.Pixel(48, 16) | 0xFF000000u, expect(0xFFFF0000, 1.0f), 3))
        << std::hex << m_Device.Pixel(48, 16);
    EXPECT_TRUE(zet_test::ColourNear(m_Device.Pixel(16, 48) | 0xFF000000u, expect(0xFF0000FF, 0.0f), 3))
        << std::hex << m_Device.Pixel(16, 48);
    EXPECT_TRUE(
        zet_test::ColourNear(m_Device.Pixel(48, 48) | 0xFF000000u, expect(0xFF800000, 128.0f / 255.0f), 3))
        << std::hex << m_Device.Pixel(48, 48);

    // Unbinds the shaders before the Release calls below drop the test's references.
    Device()->SetVertexShader(nullptr);
    Device()->SetPixelShader(nullptr);
    for (IDirect3DTexture9* texture : textures)
        texture->Release();
    declaration->Release();
    vs->Release();
    ps->Release();
    vsCode->Release();
    psCode->Release();
}

TEST_F(Shaders, AssemblerErrorsComeBackAsInvalidData)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    for (const Case& c :
         {Case{"ps.1.1\ntex t0\nfoo r0, t0\n", "memory(3): error: unknown instruction 'foo'"},
          Case{"vs.1.1\ndcl_position v0\nmov oPos, x7\n", "memory(3): error: invalid register 'x7'"}})
    {
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        // The length counts the terminator, as the engine passes it.
        const UINT length = static_cast<UINT>(std::strlen(c.text) + 1);
        // The length passed excludes the terminator. On failure no code buffer is returned, but an
        // error buffer with text is.
        EXPECT_EQ(D3DXAssembleShader(c.text, length - 1, nullptr, nullptr, 0, &code, &errors),
                  D3DXERR_INVALIDDATA);
        EXPECT_EQ(code, nullptr);
        ASSERT_NE(errors, nullptr);
        const std::string text(static_cast<const char*>(errors->GetBufferPointer()));
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        errors->Release();
    }
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    // A missing file gives D3DERR_INVALIDCALL, not INVALIDDATA, yet still fills the error buffer.
    EXPECT_EQ(D3DXAssembleShaderFromFileA("no/such/file.vsh", nullptr, nullptr, 0, &code, &errors),
              D3DERR_INVALIDCALL);
    ASSERT_NE(errors, nullptr);
    errors->Release();
    // A null source is refused, and so is a null error-buffer pointer.
    EXPECT_EQ(D3DXAssembleShader(nullptr, 0, nullptr, nullptr, 0, &code, nullptr), D3DERR_INVALIDCALL);
}

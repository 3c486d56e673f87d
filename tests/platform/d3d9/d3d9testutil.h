// Vertices and helpers shared by the d3d9 conformance tests.
#pragma once

#include "support/headlessdevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zet_test
{

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
struct ScreenVertex
{
    // Field order and sizes must match the FVF layout, since DrawPrimitiveUP reads these bytes
    // with stride sizeof(ScreenVertex); x and y are in pixels and Quad sets rhw to 1.
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// D3DFVF_XYZ | D3DFVF_DIFFUSE
struct WorldVertex
{
    float x, y, z;
    DWORD colour;
};
constexpr DWORD kWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Two triangles covering x0..x1, y0..y1 on screen, texture 0..1 across.
inline void Quad(ScreenVertex out[6], float x0, float y0, float x1, float y1, DWORD colour, float z = 0.0f)
{
    // Corners run clockwise on screen from the top left; u and v go 0..1 from a to c.
    const ScreenVertex a{x0, y0, z, 1, colour, 0, 0}, b{x1, y0, z, 1, colour, 1, 0},
        c{x1, y1, z, 1, colour, 1, 1}, d{x0, y1, z, 1, colour, 0, 1};
    // Triangles a-b-c and c-d-a share the diagonal a-c and both wind clockwise on screen, so the
    // default CCW cull keeps them.
    out[0] = a, out[1] = b, out[2] = c, out[3] = c, out[4] = d, out[5] = a;
}

inline HRESULT DrawQuad(IDirect3DDevice9* device, float x0, float y0, float x1, float y1, DWORD colour,
                        float z = 0.0f)
{
    ScreenVertex v[6];
    Quad(v, x0, y0, x1, y1, colour, z);
    // Set on every call, since an earlier step may have left a vertex declaration or another FVF
    // bound.
    device->SetFVF(kScreenFvf);
    return device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ScreenVertex));
}

// A texture of the format with every texel's bytes given by `texel`.
inline IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, UINT w, UINT h, D3DFORMAT format,
                                      const std::vector<unsigned char>& texel)
{
    IDirect3DTexture9* texture = nullptr;
    // One mip level in the managed pool, so locking level 0 fills the only level.
    if (FAILED(device->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return texture;
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x)
            std::memcpy(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch + x * texel.size(),
                        texel.data(), texel.size());
    texture->UnlockRect(0);
    return texture;
}

class D3D9Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here stops the test before its body runs and prints the device's error
        // text.
        ASSERT_TRUE(m_Headless.Ok()) << m_Headless.Error();
        m_Device = m_Headless.Device();
        // Lighting off so fixed-function draws take their colour from the vertices.
        m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    void ClearTo(DWORD colour)
    {
        // Depth is cleared to 1.0, the far plane, along with the target.
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
    }
    DWORD Read(UINT x, UINT y)
    {
        // Reads the whole back buffer again on each call, so every Read sees the draws made since
        // the last one.
        m_Headless.ReadBackBuffer();
        return m_Headless.Pixel(x, y);
    }

    HeadlessDevice m_Headless;
    IDirect3DDevice9* m_Device = nullptr;
};

// Prints colours in hexadecimal in failure messages.
inline std::string Hex(DWORD c)
{
    char text[16];
    // Eight upper-case hex digits; comparing Hex strings makes failures print colours readably.
    std::snprintf(text, sizeof text, "%08X", c);
    return text;
}

} // namespace zet_test

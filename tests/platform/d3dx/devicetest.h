// Shared helpers of the d3dx drawing tests: a headless device per test and
// textures filled from ARGB words.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "d3dx/d3dx9.h"
#include "support/headlessdevice.h"

namespace d3dx_test
{

// SetUp's fatal assertion stops the test body from running when the headless device failed to
// start, and prints its error.
class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Device.Ok()) << m_Device.Error(); }
    IDirect3DDevice9* Device() { return m_Device.Device(); }

    // argb must hold width * height words, row by row. The texture has a single level in the
    // managed pool. Rows are copied one at a time because the locked pitch may be wider than width
    // * 4.
    IDirect3DTexture9* MakeTexture(UINT width, UINT height, const std::vector<DWORD>& argb)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(
            Device()->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < height; ++y)
            std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch, &argb[y * width], width * 4);
        texture->UnlockRect(0);
        return texture;
    }

    // Level 0 of a texture as ARGB words, with its size.
    std::vector<DWORD> ReadTexture(IDirect3DTexture9* texture, UINT& width, UINT& height)
    {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        width = desc.Width;
        height = desc.Height;
        // If the lock fails, the result is all zeros of the right size.
        std::vector<DWORD> out(width * height);
        D3DLOCKED_RECT locked{};
        if (texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) == D3D_OK)
        {
            for (UINT y = 0; y < height; ++y)
                std::memcpy(&out[y * width], static_cast<const char*>(locked.pBits) + y * locked.Pitch,
                            width * 4);
            texture->UnlockRect(0);
        }
        return out;
    }

    // Only the render target is cleared; the depth and stencil values are passed but not used
    // without their flags.
    void Clear(D3DCOLOR colour) { Device()->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0); }

    zet_test::HeadlessDevice m_Device{64, 64, false};
};

} // namespace d3dx_test

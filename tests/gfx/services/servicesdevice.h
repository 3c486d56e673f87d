// The device the texture and sprite managers draw with, made the way the
// graphics device makes it (through the framework, headless) and handed to
// them the way it hands it. One device serves the whole test program; it
// lives in a fresh folder with a "logs" folder, so the engine text log of
// this program is its own.
//
// Ownership: the environment owns the framework's device and the folder; it
// registers with GoogleTest, which deletes it after the last test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dxut/dxut.h"
#include "gfx/services/camfree.h"
#include "gfx/services/spritemanager.h"
#include "gfx/services/texturemanager.h"
#include "support/headlessdevice.h"
#include "support/tempfolder.h"

namespace zet_test
{

constexpr UINT kServicesWidth = 64;
constexpr UINT kServicesHeight = 64;

class ServicesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        m_Folder = std::make_unique<TempFolder>();
        std::filesystem::create_directory("logs");
        ASSERT_EQ(DXUTInitWithArgs({"-headless", "-noerrormsgboxes"}), S_OK);
        ASSERT_EQ(DXUTCreateWindow(L"services test"), S_OK);
        ASSERT_EQ(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, kServicesWidth, kServicesHeight), S_OK);
        // Set up as the graphics device sets them up, with the matrices
        // the device would keep.
        CZetTexturePool* textures = GetTexturePoolInstance();
        CZetSpriteManager* sprites = GetSpriteManagerInstance();
        textures->SetDevice(DXUTGetD3DDevice());
        sprites->SetTexturePool(textures);
        sprites->SetCamera(GetFreeCamera());
        ASSERT_EQ(sprites->Init(DXUTGetD3DDevice(), &m_projection, &m_view), 0);
        ASSERT_EQ(sprites->OnResetDevice(), 0);
    }
    void TearDown() override
    {
        GetSpriteManagerInstance()->Shutdown();
        GetTexturePoolInstance()->ReleaseAllTextures();
        GetTexturePoolInstance()->SetDevice(nullptr);
        DXUTShutdown();
        m_Folder.reset();
    }

private:
    std::unique_ptr<TempFolder> m_Folder;
    D3DXMATRIX m_projection{};
    D3DXMATRIX m_view{};
};

// The engine text log written so far by this program.
inline std::string EngineLog()
{
    return ReadFile("logs/Zet-Engine.log");
}

// The back buffer as 0xAARRGGBB words, top row first.
inline std::vector<DWORD> ReadFrame()
{
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    std::vector<DWORD> pixels;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(kServicesWidth, kServicesHeight, D3DFMT_X8R8G8B8,
                                                      D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(back, copy)))
    {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        {
            pixels.resize(static_cast<std::size_t>(kServicesWidth) * kServicesHeight);
            for (UINT y = 0; y < kServicesHeight; ++y)
                for (UINT x = 0; x < kServicesWidth; ++x)
                    pixels[y * kServicesWidth + x] =
                        reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) +
                                                       static_cast<std::size_t>(y) * locked.Pitch)[x] &
                        0x00FFFFFFu;
            copy->UnlockRect();
        }
    }
    if (copy != nullptr)
        copy->Release();
    if (back != nullptr)
        back->Release();
    return pixels;
}

} // namespace zet_test

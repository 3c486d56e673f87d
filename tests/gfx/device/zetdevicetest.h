// A graphics device on a real framework device, headless on SDL's offscreen
// driver, with the host callbacks a game registers: CreateManagers on
// creation, OnResetDevice on reset, OnLostDevice on loss.
//
// Each test runs in a fresh current folder holding the base shader programs
// under "Shader/", as the run tree does; files the test writes vanish with it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dxut/dxut.h"
#include "enginelog.h"
#include "gfx/device/zet.h"
#include "state.h"
#include "support/tempfolder.h"

namespace zet_test
{

class ZetDeviceTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 128;

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::filesystem::create_directory("Shader");
        for (const char* name : {"Base3T.vsh", "Base3T.psh"})
            std::filesystem::copy_file(std::filesystem::path(ZET_SHADER_SOURCE_DIR) / name,
                                       std::filesystem::path("Shader") / name);
        dxut::ResetState();
        ASSERT_EQ(DXUTInitWithArgs(Switches()), S_OK);
        s_pDevice = &m_Zet;
        m_Zet.SetCallbackDeviceCreated(&OnCreated);
        m_Zet.SetCallbackDeviceReset(&OnReset);
        m_Zet.SetCallbackDeviceLost(&OnLost);
        m_Zet.SetCallbackMsgProc(&OnMsg);
        ASSERT_EQ(m_Zet.CreateMainWindow(L"graphics device test", nullptr, nullptr, nullptr, 0, 0), S_OK);
        ASSERT_EQ(m_Zet.CreateDevice(true, BackBufferWidth(), BackBufferHeight(), 0), 0);
        ASSERT_NE(m_Zet.GetDevice(), nullptr);
    }
    void TearDown() override
    {
        m_Zet.Shutdown();
        // Closing the window posted WM_QUIT; a later test's main loop must
        // not find it.
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
        }
        dxut::ResetState();
        s_pDevice = nullptr;
    }

    virtual std::vector<std::string> Switches() const { return {"-headless", "-noerrormsgboxes"}; }
    virtual int BackBufferWidth() const { return kWidth; }
    virtual int BackBufferHeight() const { return kHeight; }

    IDirect3DDevice9* Device() { return m_Zet.GetDevice(); }

    // The back buffer as 0x00RRGGBB words, top row first, at the size the
    // fixture made it.
    std::vector<DWORD> ReadBackBuffer()
    {
        std::vector<DWORD> pixels;
        const int width = BackBufferWidth(), height = BackBufferHeight();
        IDirect3DSurface9* back = nullptr;
        IDirect3DSurface9* copy = nullptr;
        if (SUCCEEDED(Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) &&
            SUCCEEDED(Device()->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8,
                                                            D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
            SUCCEEDED(Device()->GetRenderTargetData(back, copy)))
        {
            D3DLOCKED_RECT locked{};
            if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
            {
                pixels.resize(static_cast<std::size_t>(width) * height);
                for (int y = 0; y < height; ++y)
                    std::memcpy(&pixels[static_cast<std::size_t>(y) * width],
                                static_cast<const unsigned char*>(locked.pBits) +
                                    static_cast<std::size_t>(y) * locked.Pitch,
                                static_cast<std::size_t>(width) * 4);
                copy->UnlockRect();
            }
        }
        if (copy != nullptr)
            copy->Release();
        if (back != nullptr)
            back->Release();
        for (DWORD& pixel : pixels)
            pixel &= 0x00FFFFFFu;
        return pixels;
    }

    // Pixels of a rectangle whose brightest channel exceeds the threshold.
    static int CountBright(const std::vector<DWORD>& pixels, int left, int top, int right, int bottom,
                           int threshold = 128)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
            {
                const DWORD p = pixels[static_cast<std::size_t>(y) * kWidth + x];
                const int brightest = std::max({int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)});
                if (brightest > threshold)
                    ++count;
            }
        return count;
    }

    // The device under test, for callbacks.
    static CZet* Current() { return s_pDevice; }
    // The generators device CreateManagers is given (none unless a test
    // sets one before SetUp).
    static inline IZetGENDevice* s_pGenerators = nullptr;

    // The engine log is opened before the device below writes to it.
    bool m_bLogOpen = (EngineLogPath(), true);
    TempFolder m_Folder;
    CZet m_Zet;

private:
    static HRESULT OnCreated(int, int) { return s_pDevice->CreateManagers(s_pGenerators); }
    static HRESULT OnReset(int width, int height) { return s_pDevice->OnResetDevice(width, height); }
    static void OnLost() { s_pDevice->OnLostDevice(); }
    static LRESULT OnMsg(HWND, UINT message, WPARAM, LPARAM, bool*)
    {
        if (message == WM_DESTROY)
            s_pDevice->Shutdown();
        return 0;
    }

    static inline CZet* s_pDevice = nullptr;
};

} // namespace zet_test

// CZetDI: the input device behind IZetDIDevice, built on the platform's key
// and button state (GetAsyncKeyState), which follows the window messages the
// frame loop takes in.
//
// Ownership: the library creates and deletes the device through its exports;
// the device owns nothing but its snapshot.
#pragma once

#include <array>

#include "input/zetdidevice.h"

class CZetDI final : public IZetDIDevice
{
public:
    explicit CZetDI(HMODULE module);

    HRESULT Init(HWND window, RECT area, DWORD flags) override;
    HRESULT Shutdown() override;
    HRESULT Update() override;
    bool IsPressed(int device, int code) override;

    static constexpr int kMouseButtons = 5;

private:
    HMODULE m_Module;
    HWND m_Window = nullptr;
    RECT m_Area{};
    std::array<bool, 256> m_Keys{};
    std::array<bool, kMouseButtons> m_Buttons{};
};

#include "input/zetdi.h"

#include "input/keyboardcodes.h"
#include "win32/keys.h"

namespace
{

constexpr int kButtonKeys[CZetDI::kMouseButtons] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1,
                                                    VK_XBUTTON2};

} // namespace

CZetDI::CZetDI(HMODULE module) : m_Module(module) {}

HRESULT CZetDI::Init(HWND window, RECT area, DWORD flags)
{
    if (window == nullptr || flags != 0)
        return 2;
    // A new window (after a device reset) starts from a clean snapshot, so a
    // key held across the change is not seen twice.
    m_Window = window;
    m_Area = area;
    m_Keys.fill(false);
    m_Buttons.fill(false);
    return 0;
}

HRESULT CZetDI::Shutdown()
{
    m_Window = nullptr;
    m_Keys.fill(false);
    m_Buttons.fill(false);
    return 0;
}

HRESULT CZetDI::Update()
{
    if (m_Window == nullptr)
        return 2;
    // One snapshot of every key: asking key by key would read the whole
    // keyboard once per key, every frame.
    BYTE states[256] = {};
    if (!GetKeyboardState(states))
        return 2;
    const auto down = [&](int virtualKey)
    { return virtualKey > 0 && virtualKey < 256 && (states[virtualKey] & 0x80) != 0; };
    for (int code = 0; code < static_cast<int>(m_Keys.size()); ++code)
        m_Keys[static_cast<std::size_t>(code)] = down(VirtualKeyOfKeyboardCode(code));
    for (int button = 0; button < kMouseButtons; ++button)
        m_Buttons[static_cast<std::size_t>(button)] = down(kButtonKeys[button]);
    return 0;
}

bool CZetDI::IsPressed(int device, int code)
{
    switch (device)
    {
    case ZET_DI_KEYBOARD:
        return code >= 0 && code < static_cast<int>(m_Keys.size()) && m_Keys[static_cast<std::size_t>(code)];
    case ZET_DI_MOUSE:
        return code >= 0 && code < kMouseButtons && m_Buttons[static_cast<std::size_t>(code)];
    default:
        // No joystick is read.
        return false;
    }
}

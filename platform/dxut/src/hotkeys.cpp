/*
 * Turns one window message into a framework hot key. Only two message kinds can yield a key:
 * WM_SYSCHAR carrying VK_RETURN, and WM_KEYDOWN for Pause or keypad 0 to 3. Every other message or
 * key gives HotKey::None.
 */
#include "hotkeys.h"

#include "win32/keys.h"
#include "win32/messages.h"

namespace dxut
{
HotKey HotKeyOf(UINT message, WPARAM wParam)
{
    if (message == WM_SYSCHAR)
        return wParam == static_cast<WPARAM>(VK_RETURN) ? HotKey::ToggleFullScreen : HotKey::None;
    if (message != WM_KEYDOWN)
        return HotKey::None;
    switch (wParam)
    {
    case VK_PAUSE:
        return HotKey::ToggleTimePause;
    case VK_NUMPAD0:
        return HotKey::ToggleSettingsDialog;
    case VK_NUMPAD1:
        return HotKey::ToggleFullScreen;
    case VK_NUMPAD2:
        return HotKey::ToggleWireframe;
    case VK_NUMPAD3:
        return HotKey::CloseWindow;
    default:
        return HotKey::None;
    }
}
} // namespace dxut

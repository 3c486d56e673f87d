// The framework's default hot keys: which message means which action.
#pragma once

#include "win32/types.h"

namespace dxut
{
enum class HotKey
{
    None,
    ToggleTimePause,      // Pause
    ToggleSettingsDialog, // numeric keypad 0
    ToggleFullScreen,     // numeric keypad 1, and Alt+Enter
    ToggleWireframe,      // numeric keypad 2
    CloseWindow,          // numeric keypad 3
};

// The hot key a window message stands for. Alt+Enter arrives as WM_SYSCHAR
// with the carriage return; all others as WM_KEYDOWN. Escape is deliberately
// not one: the host's quit prompt owns it.
HotKey HotKeyOf(UINT message, WPARAM wParam);
} // namespace dxut

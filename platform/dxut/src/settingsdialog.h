// The framework's device settings dialog "Zet-Engine Options": the window
// size (the display's modes and common windowed sizes), windowed or full
// screen, and vertical sync. OK applies them through a device reset (the
// host's lost and reset callbacks run), Cancel changes nothing.
//
// While it is shown the framework draws only this dialog over the settings
// clear colour and hands it every window message first.
#pragma once

#include "win32/handles.h"
#include "win32/types.h"

namespace dxut
{
// Reads the current settings into the controls (on every show).
void RefreshSettingsDialog();
bool SettingsDialogMsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RenderSettingsDialog(float elapsedTime);
// Drops the dialog and its controls (the framework's shutdown).
void ReleaseSettingsDialog();

// The device with a new back-buffer size, mode and presentation interval;
// the old settings come back when the new ones fail.
HRESULT ApplyDeviceSettings(UINT width, UINT height, bool windowed, bool verticalSync);
} // namespace dxut

// The mouse cursor: show count, position in screen and client coordinates.
#pragma once

#include "win32/api.h"
#include "win32/handles.h"
#include "win32/types.h"

// Windows' display counter: starts at 0, +1 to show, -1 to hide; the cursor
// is visible while it is 0 or more. Returns the new count.
WIN32_API int ShowCursor(BOOL show);

// Screen coordinates: a window's client area starts at its SDL position. The
// position is the last one seen in a mouse event (or set here), which SDL's
// own state does not follow for events pushed by programs.
WIN32_API BOOL GetCursorPos(POINT* point);
WIN32_API BOOL SetCursorPos(int x, int y);
WIN32_API BOOL ScreenToClient(HWND window, POINT* point);
WIN32_API BOOL ClientToScreen(HWND window, POINT* point);
// A rectangle confines the mouse to the window under the cursor (SDL has no
// finer grab); null frees it.
WIN32_API BOOL ClipCursor(const RECT* rect);

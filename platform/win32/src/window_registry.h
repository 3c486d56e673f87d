// The windows this library created, for the message functions.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "win32/window.h"

namespace win32::detail
{

struct WindowRecord
{
    HWND hwnd = nullptr;
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    WNDPROC proc = nullptr;
    bool unicode = true; // W class: WM_CHAR carries UTF-16, A class: Windows-1252
    UINT classStyle = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    bool paintPending = false;
    bool destroying = false;
    // Last WM_SIZE sent, so SDL's echo of a change already reported is dropped.
    WPARAM sizeKind = SIZE_RESTORED;
    int width = -1;
    int height = -1;
};

// Null for handles that are not live windows of this library.
WindowRecord* RecordOf(HWND window);
WindowRecord* RecordOfSdlId(Uint32 id);
std::vector<HWND> AllWindows();

// Calls the window procedure (0 for unknown windows), converting WM_CHAR and
// WM_SYSCHAR to Windows-1252 for A windows.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sends WM_SIZE unless this size and kind were the last ones reported.
void ReportSize(WindowRecord& record, WPARAM kind, int width, int height);

// Drops every queued message of a window being destroyed.
void DropQueuedMessages(HWND window);

} // namespace win32::detail

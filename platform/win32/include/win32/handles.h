// Window and module handles.
//
// A window handle stands for an SDL window: the d3d9 stand-in takes the SDL
// window behind the handle it is given to create its GL context. Engine code
// only passes handles around; it never sees SDL.
#pragma once

#include "win32/api.h"
#include "win32/types.h"

struct SDL_Window;

struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HANDLE = void*;

namespace win32
{
// The SDL window behind a handle (null for null or an unknown handle), and
// the handle of an SDL window (registered on first use; stable while the
// window lives).
WIN32_API SDL_Window* SdlWindowOf(HWND window);
WIN32_API HWND HwndOf(SDL_Window* window);
// Forgets a window whose SDL window is being destroyed.
WIN32_API void ForgetWindow(HWND window);
} // namespace win32

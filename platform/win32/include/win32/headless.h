// Headless running: no window on screen and nobody to answer a message box.
//
// The process is headless when the framework asked for it (-headless) or when
// there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set). Windows are
// then created on SDL's offscreen video driver, and message boxes print their
// text on standard error and answer by themselves.
#pragma once

#include "win32/api.h"

namespace win32
{
// Takes effect for windows created afterwards; SDL's video driver is chosen
// once, at the first window.
WIN32_API void SetHeadless(bool headless);
WIN32_API bool IsHeadless();
} // namespace win32

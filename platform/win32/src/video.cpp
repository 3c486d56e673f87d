#include <cstdlib>
#include <string>

#include "win32/debug.h"
#include "win32/headless.h"
#include "win32/sdl.h"

namespace win32
{

bool InitVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool noDisplay =
        (display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0');
    // The driver is read from the environment at SDL_Init, so it is chosen
    // here: forced for -headless, a default (that the user may override) when
    // there is no display.
    if (IsHeadless())
        setenv("SDL_VIDEODRIVER", "offscreen", noDisplay ? 0 : 1);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        OutputDebugStringA(("SDL video: " + std::string(SDL_GetError()) + "\n").c_str());
        return false;
    }
    return true;
}

} // namespace win32

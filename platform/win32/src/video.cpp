#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // Said once, however often the program asks again.
    static bool s_refused = false;
    if (s_refused)
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool noDisplay =
        (display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0');
    // The driver is read from the environment at SDL_Init, so it is chosen
    // here: forced for -headless, a default (that the user may override) when
    // there is no display.
    if (IsHeadless())
        setenv("SDL_VIDEODRIVER", "offscreen", noDisplay ? 0 : 1);
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool driverChosen = chosen != nullptr && *chosen != '\0';
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        OutputDebugStringA(("SDL video: " + std::string(SDL_GetError()) + "\n").c_str());
        s_refused = true;
        if (!noDisplay && !driverChosen)
            std::fprintf(stderr, "The display \"%s\" cannot be opened: %s. Start with -headless to run without one.\n",
                         display != nullptr && *display != '\0' ? display : wayland, SDL_GetError());
        return false;
    }
    // A display that is named but cannot be opened is an error: SDL would
    // fall back to a driver without a screen, and the program would run
    // where nobody can see it, for ever.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!noDisplay && !driverChosen && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        s_refused = true;
        std::fprintf(stderr, "The display \"%s\" cannot be opened. Start with -headless to run without one.\n",
                     display != nullptr && *display != '\0' ? display : wayland);
        return false;
    }
    return true;
}

} // namespace win32

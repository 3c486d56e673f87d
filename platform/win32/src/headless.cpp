#include "win32/headless.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
std::atomic<bool> g_requested{false};

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}
} // namespace

namespace win32
{
void SetHeadless(bool headless)
{
    g_requested = headless;
}

bool IsHeadless()
{
    if (g_requested)
        return true;
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
        return true;
    // A process told to use a video driver without a screen has nobody to
    // answer a box either.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}
} // namespace win32

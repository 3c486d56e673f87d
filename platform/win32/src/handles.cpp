#include "win32/handles.h"

#include <memory>
#include <vector>

// A handle is the address of a small record that names the SDL window. The
// records live until ForgetWindow, so a stale handle is detected instead of
// reaching a destroyed window.
struct HWND__
{
    SDL_Window* window;
};

namespace
{
std::vector<std::unique_ptr<HWND__>>& Windows()
{
    static std::vector<std::unique_ptr<HWND__>> windows;
    return windows;
}
} // namespace

namespace win32
{

SDL_Window* SdlWindowOf(HWND window)
{
    for (const auto& record : Windows())
        if (record.get() == window)
            return record->window;
    return nullptr;
}

HWND HwndOf(SDL_Window* window)
{
    if (window == nullptr)
        return nullptr;
    for (const auto& record : Windows())
        if (record->window == window)
            return record.get();
    Windows().push_back(std::make_unique<HWND__>(HWND__{window}));
    return Windows().back().get();
}

void ForgetWindow(HWND window)
{
    auto& windows = Windows();
    std::erase_if(windows, [window](const auto& record) { return record.get() == window; });
}

} // namespace win32

/*
 * Implements the Windows cursor calls on top of SDL and the event translator's cursor tracking. A
 * process-wide atomic show count decides whether the cursor is visible. Positions are read from
 * the translator when it has one and from SDL otherwise. Client coordinates are converted through
 * the SDL window's position, which is found through the window registry.
 */
#include "win32/cursor.h"

#include <atomic>

#include "win32/errors.h"
#include "win32/sdl.h"
#include "window_registry.h"

namespace
{
// Windows starts the count at 0 when a mouse is installed.
std::atomic<int> g_showCount{0};

bool ClientOrigin(HWND window, POINT& origin)
{
    const win32::detail::WindowRecord* record = win32::detail::RecordOf(window);
    // An unknown handle sets the window error, and both coordinate conversions then return FALSE.
    if (record == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    origin = POINT{x, y};
    return true;
}
} // namespace

int ShowCursor(BOOL show)
{
    // The cursor is visible while the count is 0 or above.
    const int count = show != FALSE ? ++g_showCount : --g_showCount;
    // Only a crossing of the threshold changes what is seen.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && (count == 0 || count == -1))
        SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return count;
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const win32::EventTranslator& translator = win32::QueueTranslator();
    // The translator's position is used when it has seen the cursor, and also when SDL video is
    // not running and so cannot be asked.
    if (translator.CursorKnown() || SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        *point = translator.CursorScreen();
        return TRUE;
    }
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    *point = POINT{x, y};
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // Recorded in the translator first, so GetCursorPos returns this position even without SDL
    // video.
    win32::QueueTranslator().SetCursorScreen(POINT{x, y});
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_WarpMouseGlobal(x, y);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    POINT origin{};
    if (point == nullptr || !ClientOrigin(window, origin))
        return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    POINT origin{};
    if (point == nullptr || !ClientOrigin(window, origin))
        return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return TRUE;
    // Only grabs or releases the focused window; the rectangle's bounds are not applied.
    SDL_Window* focus = SDL_GetMouseFocus();
    if (focus == nullptr)
        focus = SDL_GetKeyboardFocus();
    if (focus != nullptr)
        SDL_SetWindowGrab(focus, rect != nullptr ? SDL_TRUE : SDL_FALSE);
    return TRUE;
}

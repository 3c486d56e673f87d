// Window classes and windows.
#include "win32/window.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <memory>
#include <string>

#include "win32/codepage.h"
#include "win32/debug.h"
#include "win32/errors.h"
#include "win32/sdl.h"
#include "window_registry.h"

namespace
{
using win32::detail::WindowRecord;

// One registered class. Windows copy proc, style and unicode from it when they are created, so
// removing the class later does not change windows that already exist.
struct WindowClass
{
    std::wstring name;
    ATOM atom;
    WNDPROC proc;
    UINT style;
    HINSTANCE instance;
    bool unicode;
};

std::vector<WindowClass>& Classes()
{
    static std::vector<WindowClass> classes;
    return classes;
}

std::map<HWND, std::unique_ptr<WindowRecord>>& Windows()
{
    static std::map<HWND, std::unique_ptr<WindowRecord>> windows;
    return windows;
}

// Each successful Register takes the next value, so atoms follow registration order.
ATOM g_nextAtom = 0xC000; // where Windows' own class atoms start

// A class name below 0x10000 is an atom carried in the pointer's bits, not a string, and must
// never be read as text.
bool IsAtom(const void* name)
{
    return reinterpret_cast<std::uintptr_t>(name) < 0x10000;
}

// Class names match without regard to case, per character through UpperCase. "MyClass" and
// "MYCLASS" name the same class.
bool SameName(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return win32::UpperCase(x) == win32::UpperCase(y); });
}

// An atom is matched by value and a string by case-insensitive name. The pointer returned stays
// valid only until the vector is changed by a later Register or UnregisterClassW.
const WindowClass* FindClass(LPCWSTR name)
{
    for (const WindowClass& windowClass : Classes())
    {
        if (IsAtom(name) ? windowClass.atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name))
                         : SameName(windowClass.name, name))
            return &windowClass;
    }
    return nullptr;
}

// A duplicate name fails whatever instance is given, and so does a null procedure or an empty
// name. On failure the function returns 0 with the last error set, as Windows does.
ATOM Register(std::wstring name, WNDPROC proc, UINT style, HINSTANCE instance, bool unicode)
{
    if (proc == nullptr || name.empty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const WindowClass& windowClass : Classes())
    {
        if (SameName(windowClass.name, name))
        {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    const ATOM atom = g_nextAtom++;
    Classes().push_back(WindowClass{std::move(name), atom, proc, style, instance, unicode});
    return atom;
}

// Visibility is read from SDL rather than from the stored WS_VISIBLE bit.
bool Visible(const WindowRecord& record)
{
    return (SDL_GetWindowFlags(record.sdl) & SDL_WINDOW_SHOWN) != 0;
}

// This follows the same rule as CreateWindowExW: the window has no border only when it is a popup
// without a caption.
void ApplyStyle(const WindowRecord& record)
{
    SDL_SetWindowResizable(record.sdl, (record.style & WS_THICKFRAME) != 0 ? SDL_TRUE : SDL_FALSE);
    const bool framed = (record.style & WS_CAPTION) != 0 || (record.style & WS_POPUP) == 0;
    SDL_SetWindowBordered(record.sdl, framed ? SDL_TRUE : SDL_FALSE);
}

void ReportCurrentSize(WindowRecord& record)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record.sdl, &width, &height);
    const Uint32 flags = SDL_GetWindowFlags(record.sdl);
    // Minimized wins over maximized when SDL reports both.
    const WPARAM kind = (flags & SDL_WINDOW_MINIMIZED) != 0   ? SIZE_MINIMIZED
                        : (flags & SDL_WINDOW_MAXIMIZED) != 0 ? SIZE_MAXIMIZED
                                                              : SIZE_RESTORED;
    // A minimized window reports a zero client size, as Windows does with SIZE_MINIMIZED.
    if (kind == SIZE_MINIMIZED)
        width = height = 0;
    win32::detail::ReportSize(record, kind, width, height);
}
} // namespace

namespace win32::detail
{
WindowRecord* RecordOf(HWND window)
{
    // An unknown or already destroyed handle gives nullptr. Every public function below relies on
    // that check.
    const auto found = Windows().find(window);
    return found == Windows().end() ? nullptr : found->second.get();
}

// This is a linear search, keyed by the SDL window id that SDL events carry.
WindowRecord* RecordOfSdlId(Uint32 id)
{
    for (auto& [hwnd, record] : Windows())
        if (record->sdlId == id)
            return record.get();
    return nullptr;
}

// The handles are copied out so that callers can loop while procedures create or destroy windows,
// which would invalidate map iterators.
std::vector<HWND> AllWindows()
{
    std::vector<HWND> out;
    for (const auto& entry : Windows())
        out.push_back(entry.first);
    return out;
}

void ReportSize(WindowRecord& record, WPARAM kind, int width, int height)
{
    // WM_SIZE is sent only when the kind or the size changed. For example, a restored 640 x 480
    // window moved with SWP_NOSIZE reports the same values and gets no message.
    if (record.sizeKind == kind && record.width == width && record.height == height)
        return;
    record.sizeKind = kind;
    record.width = width;
    record.height = height;
    CallProcedure(record.hwnd, WM_SIZE, kind, MAKELPARAM(width, height));
}
} // namespace win32::detail

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    // An atom cannot be registered as a name, so only string names are accepted.
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || IsAtom(windowClass->lpszClassName))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->style,
                    windowClass->hInstance, true);
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || IsAtom(windowClass->lpszClassName))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // ANSI names are widened from 1252. The class is marked non-Unicode, and windows created from
    // it take that flag.
    return Register(win32::WideFrom1252(windowClass->lpszClassName), windowClass->lpfnWndProc,
                    windowClass->style, windowClass->hInstance, false);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE /*instance*/)
{
    // The instance is ignored, so a class is found by its name or atom alone.
    const WindowClass* found = className == nullptr ? nullptr : FindClass(className);
    if (found == nullptr)
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    // Entries are erased by address, so only the class that was found is removed.
    std::erase_if(Classes(), [found](const WindowClass& c) { return &c == found; });
    return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    const WindowClass* windowClass = className == nullptr ? nullptr : FindClass(className);
    if (windowClass == nullptr)
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // Video is started lazily here. Classes can be registered without a display, but windows
    // cannot be created without one.
    if (!win32::InitVideo())
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Sizes are client sizes (see AdjustWindowRect); Windows' default size
    // depends on the screen, 640 x 480 here.
    const int w = width == CW_USEDEFAULT ? 640 : std::max(width, 1);
    // When width is CW_USEDEFAULT, height is ignored and the size is 640 x 480. Otherwise both are
    // kept at a minimum of 1.
    const int h = height == CW_USEDEFAULT || width == CW_USEDEFAULT ? 480 : std::max(height, 1);
    const int px = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
    // y is taken only when x is given, matching the width and height rule above.
    const int py = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
    // The window's style flags are mapped onto SDL creation flags. A popup without a caption is
    // borderless, and a thick frame makes the window resizable.
    Uint32 flags = (style & WS_VISIBLE) != 0 ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if ((style & WS_THICKFRAME) != 0)
        flags |= SDL_WINDOW_RESIZABLE;
    if ((style & WS_POPUP) != 0 && (style & WS_CAPTION) == 0)
        flags |= SDL_WINDOW_BORDERLESS;
    if ((style & WS_MAXIMIZE) != 0)
        flags |= SDL_WINDOW_MAXIMIZED;
    if ((style & WS_MINIMIZE) != 0)
        flags |= SDL_WINDOW_MINIMIZED;
    const std::string title = win32::Utf8FromWide(windowName != nullptr ? windowName : L"");
    // The visual is chosen with the window: ask for the depth and stencil
    // buffer Direct3D devices usually want (24 and 8 bits), so a device can
    // draw straight into the window instead of copying a buffer every frame.
    // The offscreen driver too: its surface keeps the size the window was
    // created with, and a window made at its back buffer's size (headless
    // runs given -width and -height) is drawn into directly.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The first attempt asks for a GL window. The plain attempt below differs only by that flag.
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), px, py, w, h, flags | SDL_WINDOW_OPENGL);
    if (sdl == nullptr)
    {
        // Without GL the window still carries messages; the device will then
        // report that it cannot draw.
        OutputDebugStringA(("CreateWindowEx: no GL window: " + std::string(SDL_GetError()) + "\n").c_str());
        sdl = SDL_CreateWindow(title.c_str(), px, py, w, h, flags);
    }
    if (sdl == nullptr)
    {
        OutputDebugStringA(("CreateWindowEx: " + std::string(SDL_GetError()) + "\n").c_str());
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // This is done only when the window actually got GL, which the fallback may have dropped.
    if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL)
        win32::KeepGlDriverResident();
    auto record = std::make_unique<WindowRecord>();
    record->hwnd = win32::HwndOf(sdl);
    record->sdl = sdl;
    record->sdlId = SDL_GetWindowID(sdl);
    record->proc = windowClass->proc;
    record->unicode = windowClass->unicode;
    record->classStyle = windowClass->style;
    record->style = style;
    record->exStyle = exStyle;
    record->instance = instance;
    // A window created visible starts with a pending paint, which the first UpdateWindow delivers.
    record->paintPending = (style & WS_VISIBLE) != 0;
    const HWND hwnd = record->hwnd;
    // The record is stored before WM_CREATE so that the procedure can already use the handle with
    // GetWindowLongPtrW, SetWindowTextW and the others.
    Windows()[hwnd] = std::move(record);

    // CREATESTRUCTW lists height, width, y and x in that order, so h, w, py and px are given that
    // way round. Atoms are passed as a null class name.
    CREATESTRUCTW create{param,
                         instance,
                         menu,
                         parent,
                         h,
                         w,
                         py,
                         px,
                         static_cast<LONG>(style),
                         windowName,
                         IsAtom(className) ? nullptr : className,
                         exStyle};
    // A procedure that answers -1 to WM_CREATE refuses the window. It is destroyed, and the caller
    // gets nullptr.
    if (win32::detail::CallProcedure(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)
    {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may have destroyed the window itself during WM_CREATE, so the record is looked
    // up again before the first WM_SIZE.
    if (WindowRecord* created = win32::detail::RecordOf(hwnd))
        ReportCurrentSize(*created);
    return win32::detail::RecordOf(hwnd) != nullptr ? hwnd : nullptr;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    // An atom is passed through unchanged, while a name is widened. name and title outlive the
    // call that uses their buffers.
    const std::wstring name = IsAtom(className) ? std::wstring() : win32::WideFrom1252(className);
    const std::wstring title = windowName != nullptr ? win32::WideFrom1252(windowName) : std::wstring();
    return CreateWindowExW(exStyle, IsAtom(className) ? reinterpret_cast<LPCWSTR>(className) : name.c_str(),
                           title.c_str(), style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND window)
{
    WindowRecord* record = win32::detail::RecordOf(window);
    // The flag turns a second DestroyWindow from inside WM_DESTROY or WM_NCDESTROY into a failure
    // instead of a repeated teardown.
    if (record == nullptr || record->destroying)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    record->destroying = true;
    // Both messages go out while the record is still registered, so handlers can still query the
    // window.
    win32::detail::CallProcedure(window, WM_DESTROY, 0, 0);
    win32::detail::CallProcedure(window, WM_NCDESTROY, 0, 0);
    // Queued messages are dropped before the handle disappears, so none is delivered to a window
    // that no longer exists.
    win32::detail::DropQueuedMessages(window);
    const auto found = Windows().find(window);
    // The SDL window is kept aside because erasing the entry frees the record. It is destroyed
    // last, after the handle is forgotten.
    SDL_Window* sdl = found->second->sdl;
    Windows().erase(found);
    win32::ForgetWindow(window);
    SDL_DestroyWindow(sdl);
    return TRUE;
}

BOOL ShowWindow(HWND window, int command)
{
    WindowRecord* record = win32::detail::RecordOf(window);
    if (record == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The return value is the visibility before the call, as in Windows.
    const bool wasVisible = Visible(*record);
    switch (command)
    {
    case SW_HIDE:
        SDL_HideWindow(record->sdl);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        SDL_ShowWindow(record->sdl);
        SDL_MinimizeWindow(record->sdl);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(record->sdl);
        SDL_MaximizeWindow(record->sdl);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        SDL_ShowWindow(record->sdl);
        SDL_RestoreWindow(record->sdl);
        break;
    // Every other command, such as SW_SHOW or SW_SHOWNA, only shows the window and leaves its size
    // state alone.
    default:
        SDL_ShowWindow(record->sdl);
        break;
    }
    // WS_VISIBLE is kept in step so that GetWindowLongPtrW(GWL_STYLE) reflects the command.
    if (command != SW_HIDE)
    {
        record->style |= WS_VISIBLE;
        record->paintPending = true; // a window coming up is painted
    }
    else
        record->style &= ~WS_VISIBLE;
    // This sends WM_SIZE if the command changed the size state, for example 0 x 0 with
    // SIZE_MINIMIZED after SW_MINIMIZE.
    ReportCurrentSize(*record);
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    WindowRecord* record = win32::detail::RecordOf(window);
    if (record == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // WM_PAINT is sent only when a paint is pending. The flag is cleared before the call, so an
    // InvalidateRect made inside the paint handler stays pending for the next UpdateWindow.
    if (record->paintPending)
    {
        record->paintPending = false;
        win32::detail::CallProcedure(window, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* /*rect*/, BOOL /*erase*/)
{
    // The rectangle and the erase flag are ignored, so the whole window is invalidated. A null
    // handle marks every window.
    if (window == nullptr)
    {
        for (HWND each : win32::detail::AllWindows())
            win32::detail::RecordOf(each)->paintPending = true;
        return TRUE;
    }
    WindowRecord* record = win32::detail::RecordOf(window);
    if (record == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    record->paintPending = true;
    return TRUE;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    WindowRecord* record = win32::detail::RecordOf(window);
    if (record == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A null text sets an empty title.
    SDL_SetWindowTitle(record->sdl, win32::Utf8FromWide(text != nullptr ? text : L"").c_str());
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    return SetWindowTextW(window, win32::WideFrom1252(text != nullptr ? text : "").c_str());
}

int GetWindowTextW(HWND window, LPWSTR text, int size)
{
    WindowRecord* record = win32::detail::RecordOf(window);
    // A missing window takes precedence over a bad buffer when choosing the error.
    if (record == nullptr || text == nullptr || size <= 0)
    {
        SetLastError(record == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring title = win32::WideFromUtf8(SDL_GetWindowTitle(record->sdl));
    // The title is truncated to size - 1 characters, leaving room for the terminator. With size 5
    // and the title "Hello world", text becomes "Hell" and 4 is returned.
    const std::size_t n = std::min(title.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(title.data(), n, text);
    text[n] = L'\0';
    return static_cast<int>(n);
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    WindowRecord* record = win32::detail::RecordOf(window);
    if (record == nullptr || rect == nullptr)
    {
        SetLastError(record == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record->sdl, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    WindowRecord* record = win32::detail::RecordOf(window);
    if (record == nullptr || rect == nullptr)
    {
        SetLastError(record == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    SDL_GetWindowSize(record->sdl, &width, &height);
    *rect = RECT{x, y, x + width, y + height};
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD /*style*/, BOOL /*menu*/)
{
    // The rectangle is left as it is because window and client sizes are the same here. Only a
    // null pointer fails.
    return rect != nullptr ? TRUE : FALSE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD /*style*/, BOOL /*menu*/, DWORD /*exStyle*/)
{
    // The same holds here: client and window sizes match, so the rectangle is unchanged.
    return rect != nullptr ? TRUE : FALSE;
}

// The Z order argument is ignored. A requested size is kept at a minimum of 1 x 1.
BOOL SetWindowPos(HWND window, HWND /*insertAfter*/, int x, int y, int width, int height, UINT flags)
{
    WindowRecord* record = win32::detail::RecordOf(window);
    if (record == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if ((flags & SWP_NOMOVE) == 0)
        SDL_SetWindowPosition(record->sdl, x, y);
    if ((flags & SWP_NOSIZE) == 0)
        SDL_SetWindowSize(record->sdl, std::max(width, 1), std::max(height, 1));
    // Showing takes precedence when both SWP_SHOWWINDOW and SWP_HIDEWINDOW are set.
    if ((flags & SWP_SHOWWINDOW) != 0)
        ShowWindow(window, SW_SHOW);
    else if ((flags & SWP_HIDEWINDOW) != 0)
        ShowWindow(window, SW_HIDE);
    // Windows reports the new size from inside the call.
    if (WindowRecord* still = win32::detail::RecordOf(window))
        ReportCurrentSize(*still);
    // The window is looked up again before reporting because a WM_SIZE handler run by ShowWindow
    // may have destroyed it. ReportSize then skips a report that would repeat the same values.
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL /*repaint*/)
{
    // The repaint flag is ignored. Moving and resizing both happen through SetWindowPos, which
    // also sends WM_SIZE.
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
}

BOOL IsWindow(HWND window)
{
    return win32::detail::RecordOf(window) != nullptr ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    const WindowRecord* record = win32::detail::RecordOf(window);
    return record != nullptr && Visible(*record) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    const WindowRecord* record = win32::detail::RecordOf(window);
    return record != nullptr && (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_MINIMIZED) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window)
{
    const WindowRecord* record = win32::detail::RecordOf(window);
    return record != nullptr && (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_MAXIMIZED) != 0 ? TRUE : FALSE;
}

// GWLP_USERDATA is stored as given and never interpreted here.
LONG_PTR GetWindowLongPtrW(HWND window, int index)
{
    const WindowRecord* record = win32::detail::RecordOf(window);
    if (record == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index)
    {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(record->instance);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(record->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(record->exStyle);
    case GWLP_USERDATA:
        return record->userData;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    WindowRecord* record = win32::detail::RecordOf(window);
    if (record == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The previous value is read first. An unknown index therefore sets ERROR_INVALID_PARAMETER
    // here as well as in the default case below.
    const LONG_PTR previous = GetWindowLongPtrW(window, index);
    switch (index)
    {
    case GWLP_WNDPROC:
        // A zero procedure is ignored, so the window always keeps a procedure to call.
        if (value != 0)
            record->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_STYLE:
        // A new style is also applied to the SDL window's border and resizability at once.
        // WS_VISIBLE in it does not show or hide the window.
        record->style = static_cast<DWORD>(value);
        ApplyStyle(*record);
        break;
    case GWL_EXSTYLE:
        record->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        record->userData = value;
        break;
    // GWLP_HINSTANCE can be read but not set, so setting it fails here.
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return previous;
}

int GetSystemMetrics(int index)
{
    // Only the screen width and height are answered, from display 0's desktop mode. Any other
    // index, or a failure to start video, gives 0.
    if ((index != SM_CXSCREEN && index != SM_CYSCREEN) || !win32::InitVideo())
        return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    return index == SM_CXSCREEN ? mode.w : mode.h;
}

// Stand-in cursor and icon handles: distinct, never dereferenced.
struct HICON__
{
    int id;
};

namespace
{
// Two objects give the cursor and the icon distinct addresses even though their ids are equal.
HICON__ g_arrow{32512};
HICON__ g_icon{32512};
HCURSOR g_current = &g_arrow;
} // namespace

// Every name and instance get the same cursor handle.
HCURSOR LoadCursorW(HINSTANCE /*instance*/, LPCWSTR /*name*/)
{
    return &g_arrow;
}

HICON LoadIconW(HINSTANCE /*instance*/, LPCWSTR /*name*/)
{
    return &g_icon;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    // Only the stored handle changes. The previous handle is returned, starting with the arrow.
    const HCURSOR previous = g_current;
    g_current = cursor;
    return previous;
}

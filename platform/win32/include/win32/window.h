// Window classes and windows over SDL2.
//
// A window is an SDL window created with SDL_WINDOW_OPENGL (the d3d9 stand-in
// makes its GL context on it through win32::SdlWindowOf). Sizes given to and
// reported by these functions are client sizes: SDL windows have no frame of
// their own, so AdjustWindowRect leaves a rectangle as it is. Headless (see
// win32/headless.h) windows live on SDL's offscreen driver. The caller owns a
// window until DestroyWindow.
#pragma once

#include "win32/api.h"
#include "win32/handles.h"
#include "win32/messages.h"
#include "win32/types.h"

#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef WINAPI
#define WINAPI
#endif

struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HMENU__;
using HMENU = HMENU__*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Class styles
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008; // double clicks arrive as WM_xBUTTONDBLCLK
constexpr UINT CS_OWNDC = 0x0020;

// Window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_THICKFRAME = 0x00040000; // resizable
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ShowWindow commands
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos
#define HWND_TOP (static_cast<HWND>(nullptr))
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Get/SetWindowLongPtr
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;

// GetSystemMetrics
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

struct WNDCLASSEXW
{
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

struct WNDCLASSEXA
{
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

// lParam of WM_CREATE points at this.
struct CREATESTRUCTW
{
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// A class name may also be an atom from RegisterClassEx (MAKEINTATOM).
inline LPCWSTR MAKEINTATOM(ATOM atom)
{
    return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(atom));
}

// Classes registered with the A form deliver WM_CHAR in Windows-1252, W
// classes in UTF-16. A name already registered fails (ERROR_CLASS_ALREADY_EXISTS).
WIN32_API ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
WIN32_API ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
WIN32_API BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);

// Sends WM_CREATE (a result of -1 destroys the window and fails) and WM_SIZE
// before it returns. A window without WS_VISIBLE starts hidden. Fails with
// ERROR_CANNOT_FIND_WND_CLASS for an unknown class and ERROR_NOT_SUPPORTED
// when SDL can make no window (the reason goes to the debug output).
WIN32_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                               int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                               LPVOID param);
WIN32_API HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                               int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                               LPVOID param);
// Sends WM_DESTROY and WM_NCDESTROY, drops the window's queued messages and
// destroys the SDL window.
WIN32_API BOOL DestroyWindow(HWND window);
// Returns whether the window was visible before.
WIN32_API BOOL ShowWindow(HWND window, int command);
WIN32_API BOOL UpdateWindow(HWND window);
WIN32_API BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
WIN32_API BOOL SetWindowTextW(HWND window, LPCWSTR text);
WIN32_API BOOL SetWindowTextA(HWND window, LPCSTR text);
WIN32_API int GetWindowTextW(HWND window, LPWSTR text, int size);
WIN32_API BOOL GetClientRect(HWND window, LPRECT rect);
WIN32_API BOOL GetWindowRect(HWND window, LPRECT rect);
WIN32_API BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
WIN32_API BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
WIN32_API BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
WIN32_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
WIN32_API BOOL IsWindow(HWND window);
WIN32_API BOOL IsWindowVisible(HWND window);
WIN32_API BOOL IsIconic(HWND window);
WIN32_API BOOL IsZoomed(HWND window);
WIN32_API LONG_PTR GetWindowLongPtrW(HWND window, int index);
WIN32_API LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
WIN32_API int GetSystemMetrics(int index);

// Cursors and icons are the system's own: these give stand-in handles that
// RegisterClassEx accepts; the window shows SDL's arrow.
inline LPCWSTR MAKEINTRESOURCEW(int id)
{
    return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
inline LPCSTR MAKEINTRESOURCEA(int id)
{
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
WIN32_API HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
WIN32_API HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
WIN32_API HCURSOR SetCursor(HCURSOR cursor);

inline ATOM RegisterClassEx(const WNDCLASSEXW* windowClass)
{
    return RegisterClassExW(windowClass);
}
inline ATOM RegisterClassEx(const WNDCLASSEXA* windowClass)
{
    return RegisterClassExA(windowClass);
}
inline HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance,
                           param);
}
inline HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance,
                           param);
}
inline BOOL SetWindowText(HWND window, LPCWSTR text)
{
    return SetWindowTextW(window, text);
}
inline BOOL SetWindowText(HWND window, LPCSTR text)
{
    return SetWindowTextA(window, text);
}
inline LONG_PTR GetWindowLongPtr(HWND window, int index)
{
    return GetWindowLongPtrW(window, index);
}
inline LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value)
{
    return SetWindowLongPtrW(window, index, value);
}
inline HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name)
{
    return LoadCursorW(instance, name);
}
inline HICON LoadIcon(HINSTANCE instance, LPCWSTR name)
{
    return LoadIconW(instance, name);
}

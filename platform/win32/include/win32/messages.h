// Window messages and the message queue.
//
// One queue per process (the engine runs on one thread). SDL events are taken
// in whenever the queue is looked at and become the messages Windows would
// send: keyboard and mouse input, WM_PAINT and WM_QUIT are queued; WM_SIZE,
// WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS and WM_CLOSE go to
// the window procedure at once, from inside PeekMessage/GetMessage, as sent
// messages do on Windows. Retrieval order: queued messages in arrival order
// (the WM_CHAR that TranslateMessage makes comes next), then WM_QUIT, then
// WM_PAINT for a window that needs painting; taking WM_PAINT out of the queue
// validates the window.
#pragma once

#include "win32/api.h"
#include "win32/handles.h"
#include "win32/types.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_XBUTTONDOWN = 0x020B;
constexpr UINT WM_XBUTTONUP = 0x020C;
constexpr UINT WM_XBUTTONDBLCLK = 0x020D;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// WM_SIZE kinds
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
// WM_ACTIVATE states
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;
// WM_SYSCOMMAND
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;

// Mouse-message key flags in wParam
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM MK_XBUTTON1 = 0x0020;
constexpr WPARAM MK_XBUTTON2 = 0x0040;
constexpr WORD XBUTTON1 = 0x0001;
constexpr WORD XBUTTON2 = 0x0002;
constexpr int WHEEL_DELTA = 120;

// Key-message lParam: bits 0-15 repeat count, 16-23 scan code, 24 extended
// key, 29 Alt held, 30 key was down before, 31 key is being released.
constexpr WORD KF_EXTENDED = 0x0100;
constexpr WORD KF_ALTDOWN = 0x2000;
constexpr WORD KF_REPEAT = 0x4000;
constexpr WORD KF_UP = 0x8000;

constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<DWORD>((static_cast<DWORD>(low) & 0xFFFFu) |
                                                  ((static_cast<DWORD>(high) & 0xFFFFu) << 16)));
}
constexpr WPARAM MAKEWPARAM(int low, int high)
{
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELPARAM(low, high)));
}
constexpr LRESULT MAKELRESULT(int low, int high)
{
    return MAKELPARAM(low, high);
}
// Coordinates are signed 16-bit values (a captured mouse left of the window is negative).
constexpr int GET_X_LPARAM(LPARAM lParam)
{
    return static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam))));
}
constexpr int GET_Y_LPARAM(LPARAM lParam)
{
    return static_cast<int>(static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam))));
}
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM wParam)
{
    return static_cast<SHORT>(HIWORD(wParam));
}
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wParam)
{
    return LOWORD(wParam);
}
constexpr WORD GET_XBUTTON_WPARAM(WPARAM wParam)
{
    return HIWORD(wParam);
}

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// A window filter of (HWND)-1 takes only messages posted without a window.
// WM_QUIT passes every message-range filter.
WIN32_API BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg);
WIN32_API BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg);
// Waits for a message; 0 for WM_QUIT, -1 for a bad argument, 1 otherwise.
WIN32_API BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
WIN32_API BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
// Queues WM_CHAR for keys that type control characters (Enter, Backspace,
// Tab, Escape, Ctrl+letter) and WM_SYSCHAR for Alt+key; printable text
// arrives as WM_CHAR from the input method of the window system, right
// after its key-down message.
WIN32_API BOOL TranslateMessage(const MSG* msg);
WIN32_API LRESULT DispatchMessageW(const MSG* msg);
WIN32_API LRESULT DispatchMessageA(const MSG* msg);
WIN32_API LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WIN32_API LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WIN32_API BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WIN32_API BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WIN32_API void PostQuitMessage(int exitCode);
// WM_CLOSE destroys the window, Alt+F4 closes it, WM_PAINT validates it;
// everything else answers 0.
WIN32_API LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WIN32_API LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Keyboard accelerators do not exist here: tables are never created and
// nothing is translated.
struct HACCEL__;
using HACCEL = HACCEL__*;
WIN32_API int TranslateAcceleratorW(HWND window, HACCEL table, LPMSG msg);
WIN32_API BOOL DestroyAcceleratorTable(HACCEL table);

inline BOOL PeekMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    return PeekMessageW(msg, window, filterMin, filterMax, removeMsg);
}
inline BOOL GetMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    return GetMessageW(msg, window, filterMin, filterMax);
}
inline LRESULT DispatchMessage(const MSG* msg)
{
    return DispatchMessageW(msg);
}
inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(window, message, wParam, lParam);
}
inline BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageW(window, message, wParam, lParam);
}
inline LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}
inline int TranslateAccelerator(HWND window, HACCEL table, LPMSG msg)
{
    return TranslateAcceleratorW(window, table, msg);
}

// The message queue: posted messages, SDL input turned into messages, WM_QUIT
// and WM_PAINT, and delivery to window procedures.
#include "win32/messages.h"

#include <deque>
#include <mutex>

#include "win32/clock.h"
#include "win32/codepage.h"
#include "win32/cursor.h"
#include "win32/errors.h"
#include "win32/keys.h"
#include "win32/sdl.h"
#include "win32/window.h"
#include "window_registry.h"

namespace
{
using win32::detail::WindowRecord;

// PostMessage may come from another thread; everything else runs on the one
// thread that owns the windows.
std::mutex g_mutex;
// Posted and translated messages in arrival order, guarded by g_mutex. TranslateMessage is the one
// caller that inserts at the front.
std::deque<MSG> g_queue;
// WM_QUIT is not queued. It is kept as a flag and an exit code, so Peek returns it only when no
// queued message matches. A second PostQuitMessage only replaces the code.
bool g_quitPending = false;
int g_quitCode = 0;

// Fills the translator's view of an SDL window: its handle, whether its class takes double clicks,
// its maximized state, and its screen position and size. Windows that are unknown or being
// destroyed yield false, so their events become no messages.
bool LookupTarget(Uint32 id, win32::EventTranslator::Target& target)
{
    const WindowRecord* record = win32::detail::RecordOfSdlId(id);
    if (record == nullptr || record->destroying)
        return false;
    target.window = record->hwnd;
    target.doubleClicks = (record->classStyle & CS_DBLCLKS) != 0;
    const Uint32 flags = SDL_GetWindowFlags(record->sdl);
    target.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    SDL_GetWindowPosition(record->sdl, &target.x, &target.y);
    SDL_GetWindowSize(record->sdl, &target.width, &target.height);
    return true;
}

// These kinds skip the queue and reach the window procedure during the pump itself, the way sent
// messages do.
bool Sent(UINT message)
{
    switch (message)
    {
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CLOSE:
        return true;
    default:
        return false;
    }
}

// Takes in every SDL event waiting: queued kinds join the queue, sent kinds
// reach their window procedure now.
void Pump()
{
    // Without SDL video there are no events to read, so only posted messages and pending paints
    // are seen.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_PumpEvents();
    SDL_Event event;
    std::vector<MSG> messages;
    while (SDL_PollEvent(&event) != 0)
    {
        messages.clear();
        win32::QueueTranslator().Translate(event, messages);
        for (const MSG& msg : messages)
        {
            if (msg.message == WM_PAINT)
            {
                // WM_PAINT only marks the window. Peek builds the message once nothing else
                // matches, so several exposes before a paint give a single WM_PAINT.
                if (WindowRecord* record = win32::detail::RecordOf(msg.hwnd))
                    record->paintPending = true;
            }
            else if (msg.message == WM_SIZE)
            {
                // Sizes go to ReportSize with the width and height packed in lParam, not straight
                // to the procedure.
                if (WindowRecord* record = win32::detail::RecordOf(msg.hwnd))
                    win32::detail::ReportSize(*record, msg.wParam, GET_X_LPARAM(msg.lParam),
                                              GET_Y_LPARAM(msg.lParam));
            }
            else if (Sent(msg.message))
                win32::detail::CallProcedure(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            else
            {
                std::lock_guard lock(g_mutex);
                g_queue.push_back(msg);
            }
        }
    }
}

// A window of -1 selects only messages with no window, and null selects messages of every window.
// A filter of 0,0 accepts any message, and any other filter is an inclusive range.
bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
    {
        if (msg.hwnd != nullptr)
            return false;
    }
    else if (window != nullptr && msg.hwnd != window)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

MSG Stamped(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The time is the tick count at posting, and the point is the cursor position at that moment.
    MSG msg{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
    GetCursorPos(&msg.pt);
    return msg;
}

// Precedence is queued messages in queue order, then WM_QUIT, then WM_PAINT for a window with a
// paint pending. Pump runs first so that events arrived since the last call are considered.
// Without PM_REMOVE, the returned message stays where it was.
bool Peek(LPMSG out, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    Pump();
    const bool remove = (removeMsg & PM_REMOVE) != 0;
    {
        std::lock_guard lock(g_mutex);
        for (auto it = g_queue.begin(); it != g_queue.end(); ++it)
        {
            if (!Matches(*it, window, filterMin, filterMax))
                continue;
            *out = *it;
            if (remove)
                g_queue.erase(it);
            return true;
        }
        // WM_QUIT belongs to no window, so only a null or -1 window filter can receive it.
        const bool threadMessages =
            window == nullptr || window == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
        if (g_quitPending && threadMessages)
        {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, GetTickCount(), POINT{0, 0}};
            if (remove)
                g_quitPending = false;
            return true;
        }
    }
    // For example, the range WM_KEYFIRST to WM_KEYLAST leaves out WM_PAINT (0x000F), so pending
    // paints are not reported.
    if (filterMin != 0 || filterMax != 0)
        if (WM_PAINT < filterMin || WM_PAINT > filterMax)
            return false;
    // Windows are tried in AllWindows order, and the first with a paint pending is the one
    // returned.
    for (HWND each : win32::detail::AllWindows())
    {
        WindowRecord* record = win32::detail::RecordOf(each);
        if (!record->paintPending || (window != nullptr && window != each))
            continue;
        *out = Stamped(each, WM_PAINT, 0, 0);
        // Taking WM_PAINT validates the window: no later message would come
        // through if a procedure that paints by itself kept it pending.
        if (remove)
            record->paintPending = false;
        return true;
    }
    return false;
}

LRESULT Dispatch(const MSG* msg)
{
    // A message with no window is a thread message and has no procedure to go to, so it yields 0.
    if (msg == nullptr || msg->hwnd == nullptr)
        return 0;
    return win32::detail::CallProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window posts a thread message. A handle with no record fails with
    // ERROR_INVALID_WINDOW_HANDLE.
    if (window != nullptr && win32::detail::RecordOf(window) == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const MSG msg = Stamped(window, message, wParam, lParam);
    // The lock covers only the queue, so PostMessage may be called from another thread.
    std::lock_guard lock(g_mutex);
    g_queue.push_back(msg);
    return TRUE;
}

// Alt+F4 becomes SC_CLOSE, SC_CLOSE becomes WM_CLOSE, and WM_CLOSE destroys the window. WM_PAINT
// validates the window, and WM_NCCREATE answers TRUE so that creation goes on.
LRESULT DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is the Alt bit that the translator sets while Alt is held.
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (LPARAM{1} << 29)) != 0)
            SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before comparing with SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT:
        if (WindowRecord* record = win32::detail::RecordOf(window))
            record->paintPending = false;
        return 0;
    case WM_NCCREATE:
        return TRUE;
    default:
        return 0;
    }
}
} // namespace

namespace win32
{
EventTranslator& QueueTranslator()
{
    // One translator, built on first use, keeps key and button state across every pump.
    static EventTranslator translator(LookupTarget);
    return translator;
}
} // namespace win32

namespace win32::detail
{
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowRecord* record = RecordOf(window);
    if (record == nullptr || record->proc == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Procedures that are not Unicode get characters from 0x80 up as a byte of the ANSI code page.
    // If the conversion writes nothing, '?' is passed.
    if (!record->unicode && (message == WM_CHAR || message == WM_SYSCHAR) && wParam >= 0x80)
    {
        const wchar_t wide = static_cast<wchar_t>(wParam);
        char byte = '?';
        WideCharToMultiByte(CP_ACP, 0, &wide, 1, &byte, 1, nullptr, nullptr);
        wParam = static_cast<unsigned char>(byte);
    }
    return record->proc(window, message, wParam, lParam);
}

void DropQueuedMessages(HWND window)
{
    std::lock_guard lock(g_mutex);
    // Removes every queued message for the window, so none of them can be returned later.
    std::erase_if(g_queue, [window](const MSG& msg) { return msg.hwnd == window; });
}
} // namespace win32::detail

BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    if (msg == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Peek(msg, window, filterMin, filterMax, removeMsg) ? TRUE : FALSE;
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    return PeekMessageW(msg, window, filterMin, filterMax, removeMsg);
}

BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (msg == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // Keeps peeking with removal until a matching message or WM_QUIT turns up.
    while (!Peek(msg, window, filterMin, filterMax, PM_REMOVE))
    {
        // A short wait keeps posts from other threads from waiting on input.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
            SDL_WaitEventTimeout(nullptr, 10);
        else
            Sleep(10);
    }
    // FALSE on WM_QUIT lets a loop written as while (GetMessage(...)) end there. A null msg gets
    // -1 instead.
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    return GetMessageW(msg, window, filterMin, filterMax);
}

// Returns TRUE for every key message, whether or not a character was produced.
BOOL TranslateMessage(const MSG* msg)
{
    if (msg == nullptr)
        return FALSE;
    const UINT message = msg->message;
    if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_SYSKEYDOWN && message != WM_SYSKEYUP)
        return FALSE;
    MSG character{};
    if (win32::QueueTranslator().CharFor(*msg, character))
    {
        // The character is the next message the window gets, as on Windows.
        std::lock_guard lock(g_mutex);
        g_queue.push_front(character);
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    return Dispatch(msg);
}

LRESULT DispatchMessageA(const MSG* msg)
{
    return Dispatch(msg);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return win32::detail::CallProcedure(window, message, wParam, lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return win32::detail::CallProcedure(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Post(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Post(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    std::lock_guard lock(g_mutex);
    g_quitPending = true;
    g_quitCode = exitCode;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProcedure(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProcedure(window, message, wParam, lParam);
}

int TranslateAcceleratorW(HWND /*window*/, HACCEL /*table*/, LPMSG /*msg*/)
{
    // Accelerators are never translated. 0 means the message was not handled and should be
    // dispatched.
    return 0;
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    return table != nullptr ? TRUE : FALSE;
}

// Developer messages: debug output always, a message box when the host allows it.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "state.h"
#include "win32/codepage.h"
#include "win32/debug.h"
#include "win32/messagebox.h"

HRESULT DXUTTrace(const char* file, DWORD line, HRESULT hr, const char* message, bool popMsgBox)
{
    const dxut::State& s = dxut::GetState();
    const char* text = message ? message : "";
    char buffer[2048];
    std::snprintf(buffer, sizeof(buffer), "%s(%u): %s hr=0x%08X\n", file ? file : "",
                  static_cast<unsigned>(line), text, static_cast<unsigned>(hr));
    OutputDebugStringA(buffer);
    if (popMsgBox && s.showMsgBoxOnError)
    {
        char box[2048];
        std::snprintf(box, sizeof(box), "%s\n\nFile: %s\nLine: %u\nError code: 0x%08X", text,
                      file ? file : "", static_cast<unsigned>(line), static_cast<unsigned>(hr));
        std::string caption;
        if (!s.windowTitle.empty())
        {
            // With a length of -1, the first call counts the terminating null, and the second
            // fills the string. The resize afterwards drops the null from the string's length.
            const int size =
                WideCharToMultiByte(CP_ACP, 0, s.windowTitle.c_str(), -1, nullptr, 0, nullptr, nullptr);
            if (size > 0)
            {
                caption.resize(static_cast<std::size_t>(size));
                WideCharToMultiByte(CP_ACP, 0, s.windowTitle.c_str(), -1, caption.data(), size, nullptr,
                                    nullptr);
                caption.resize(static_cast<std::size_t>(size - 1));
            }
        }
        // An empty title, or one that does not convert, gives the box a fixed caption.
        if (caption.empty())
            caption = "Direct3D";
        MessageBoxA(nullptr, box, caption.c_str(), MB_OK | MB_ICONERROR);
    }
    // Returning hr unchanged lets callers report a failure and return it in one expression.
    return hr;
}

HRESULT DXUTTrace(const char* file, DWORD line, HRESULT hr, const WCHAR* message, bool popMsgBox)
{
    std::string text;
    if (message != nullptr)
    {
        // The wide message is converted through the ANSI code page; a null or unconvertible
        // message traces as empty text.
        const int size = WideCharToMultiByte(CP_ACP, 0, message, -1, nullptr, 0, nullptr, nullptr);
        if (size > 0)
        {
            text.resize(static_cast<std::size_t>(size));
            WideCharToMultiByte(CP_ACP, 0, message, -1, text.data(), size, nullptr, nullptr);
            text.resize(static_cast<std::size_t>(size - 1));
        }
    }
    return DXUTTrace(file, line, hr, text.c_str(), popMsgBox);
}

void DXUTOutputDebugString(const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // The formatted text is cut to the 2047 characters the buffer holds.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    OutputDebugStringA(buffer);
}

/*
 * Implements MessageBoxA and MessageBoxW on top of SDL. Both entry points convert text and caption
 * to UTF-8 and pass them to Show. Show derives the button list from the MB_ type bits and the
 * default button from the MB_DEFBUTTON bits, then tries an SDL message box unless running
 * headless. When headless, or when SDL fails to show the box, the caption and text go to stderr.
 * The answer then comes from the ZET_MSGBOX_ANSWER environment variable, matched without regard to
 * case against each button's answer name, or else from the default button.
 */
#include "win32/messagebox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32/codepage.h"
#include "win32/errors.h"
#include "win32/headless.h"

namespace
{
// One button of a box: the Win32 ID returned when it is chosen, the label SDL shows, and the name
// a headless answer must match.
struct Button
{
    int id;
    const char* label;
    const char* answerName; // value of ZET_MSGBOX_ANSWER that picks it
};

// Any type not listed, MB_OK among them, gets a single OK button. Each list's order is the order
// MB_DEFBUTTON counts in.
std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        return {{IDOK, "OK", "ok"}, {IDCANCEL, "Cancel", "cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "Abort", "abort"}, {IDRETRY, "Retry", "retry"}, {IDIGNORE, "Ignore", "ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "Yes", "yes"}, {IDNO, "No", "no"}, {IDCANCEL, "Cancel", "cancel"}};
    case MB_YESNO:
        return {{IDYES, "Yes", "yes"}, {IDNO, "No", "no"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "Retry", "retry"}, {IDCANCEL, "Cancel", "cancel"}};
    default:
        return {{IDOK, "OK", "ok"}};
    }
}

// MB_DEFBUTTONn sits in bits 8 to 11, so MB_DEFBUTTON2 (0x100) gives index 1. An index past the
// list, such as MB_DEFBUTTON3 (0x200) on a two-button box, falls back to the first button.
std::size_t DefaultIndex(UINT type, std::size_t count)
{
    const std::size_t index = (type & MB_DEFMASK) >> 8;
    return index < count ? index : 0;
}

bool SameIgnoringCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // Equal only when both strings end together, so "ok" does not match "okay".
    return *a == *b;
}

// For example, ZET_MSGBOX_ANSWER=RETRY on an abort/retry/ignore box returns IDRETRY. An unset
// variable, or a value no button answers to, yields the default button.
int HeadlessAnswer(const std::vector<Button>& buttons, std::size_t defaultIndex)
{
    if (const char* wanted = std::getenv("ZET_MSGBOX_ANSWER"); wanted != nullptr)
        for (const Button& button : buttons)
            if (SameIgnoringCase(wanted, button.answerName))
                return button.id;
    return buttons[defaultIndex].id;
}

// The one door to SDL's box: never reached headless, where it would wait for
// a user who is not there.
int ShowSdlBox(HWND owner, const std::string& text, const std::string& caption, UINT type,
               const std::vector<Button>& buttons, std::size_t defaultIndex, bool& shown)
{
    std::vector<SDL_MessageBoxButtonData> data;
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        Uint32 flags = 0;
        if (i == defaultIndex)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // Escape picks Cancel wherever there is one, No only on a plain yes/no box, and the only
        // button of a one-button box.
        if (buttons[i].id == IDCANCEL || (buttons[i].id == IDNO && buttons.size() == 2) ||
            buttons.size() == 1)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({flags, buttons[i].id, buttons[i].label});
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    switch (type & MB_ICONMASK)
    {
    case MB_ICONERROR:
        flags = SDL_MESSAGEBOX_ERROR;
        break;
    case MB_ICONWARNING:
        flags = SDL_MESSAGEBOX_WARNING;
        break;
    default:
        break;
    }
    const SDL_MessageBoxData box{flags,        win32::SdlWindowOf(owner),     caption.c_str(),
                                 text.c_str(), static_cast<int>(data.size()), data.data(),
                                 nullptr};
    int answer = 0;
    // shown is false when SDL_ShowMessageBox fails, and Show then falls back to stderr.
    shown = SDL_ShowMessageBox(&box, &answer) == 0;
    return answer;
}

int Show(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    const std::vector<Button> buttons = ButtonsOf(type);
    const std::size_t defaultIndex = DefaultIndex(type, buttons.size());
    if (!win32::IsHeadless())
    {
        bool shown = false;
        const int answer = ShowSdlBox(owner, text, caption, type, buttons, defaultIndex, shown);
        if (shown)
            return answer > 0 ? answer : buttons[defaultIndex].id;
    }
    // Headless, or the display refused the box: the text must still reach someone.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return HeadlessAnswer(buttons, defaultIndex);
}
} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // A null text becomes empty and a null caption becomes "Error" before the conversion to UTF-8.
    return Show(owner, win32::Utf8From1252(text != nullptr ? text : ""),
                win32::Utf8From1252(caption != nullptr ? caption : "Error"), type);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return Show(owner, win32::Utf8FromWide(text != nullptr ? text : L""),
                win32::Utf8FromWide(caption != nullptr ? caption : L"Error"), type);
}

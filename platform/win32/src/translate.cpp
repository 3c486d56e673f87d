// SDL events to window messages.
#include <cmath>

#include "win32/keys.h"
#include "win32/sdl.h"

namespace
{
// Bit 29 marks Alt held, bit 30 marks the key was already down, and bit 31 marks a release.
constexpr LPARAM kAltBit = LPARAM{1} << 29;
constexpr LPARAM kPreviousBit = LPARAM{1} << 30;
constexpr LPARAM kReleaseBit = LPARAM{1} << 31;

MSG Make(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Uint32 time, POINT pt)
{
    return MSG{window, message, wParam, lParam, time, pt};
}

// Only modifier keys have left and right codes. Every other key gives 0.
int SideKey(SDL_Scancode scancode)
{
    switch (scancode)
    {
    case SDL_SCANCODE_LSHIFT:
        return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
        return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL:
        return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL:
        return VK_RCONTROL;
    case SDL_SCANCODE_LALT:
        return VK_LMENU;
    case SDL_SCANCODE_RALT:
        return VK_RMENU;
    default:
        return 0;
    }
}

// Decodes UTF-8 text of a text-input event; bad bytes are skipped.
std::vector<char32_t> CodePoints(const char* text)
{
    // For example, "é" (C3 A9) gives 0xE9. A lead byte that is a continuation byte, or one too
    // close to the end, is skipped alone.
    std::vector<char32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + SDL_strlen(text);
    while (p < end)
    {
        const unsigned char lead = *p;
        // Counts the continuation bytes a lead announces: 0xE2 announces 2 and 0xF0 announces 3.
        int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
        if (extra < 0 || end - p <= extra)
        {
            ++p;
            continue;
        }
        // Keeps the lead's payload bits, so for extra 2 the mask is 0x3F >> 2 = 0x0F.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (int i = 1; i <= extra; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                valid = false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // A broken sequence advances one byte only, so the next byte is tried as a lead.
        p += valid ? extra + 1 : 1;
        if (valid)
            out.push_back(code);
    }
    return out;
}
} // namespace

namespace win32
{

EventTranslator::EventTranslator(Lookup lookup) : m_Lookup(std::move(lookup)) {}

bool EventTranslator::KeyDown(int virtualKey) const
{
    // State is kept for codes 1 to 255, and any other code reads as up and untoggled.
    return virtualKey > 0 && virtualKey < 256 && m_Down[static_cast<std::size_t>(virtualKey)];
}

bool EventTranslator::KeyToggled(int virtualKey) const
{
    return virtualKey > 0 && virtualKey < 256 && m_Toggled[static_cast<std::size_t>(virtualKey)];
}

void EventTranslator::SetCursorScreen(POINT cursor)
{
    m_Cursor = cursor;
    m_CursorKnown = true;
}

// Built from the translator's own button and key state, not queried from SDL.
WPARAM EventTranslator::MouseKeyFlags() const
{
    WPARAM flags = 0;
    if (KeyDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (KeyDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (KeyDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (KeyDown(VK_XBUTTON1))
        flags |= MK_XBUTTON1;
    if (KeyDown(VK_XBUTTON2))
        flags |= MK_XBUTTON2;
    if (KeyDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (KeyDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

void EventTranslator::TranslateKey(const SDL_KeyboardEvent& key, const Target& target, std::vector<MSG>& out)
{
    const int vk = VirtualKeyOf(key.keysym);
    if (vk == 0)
        return;
    const bool press = key.type == SDL_KEYDOWN;
    const bool wasDown = m_Down[static_cast<std::size_t>(vk)];
    const int side = SideKey(key.keysym.scancode);
    // Toggle state flips on the first press only, so auto-repeat does not flip Caps Lock again.
    if (press && !wasDown)
        m_Toggled[static_cast<std::size_t>(vk)] = !m_Toggled[static_cast<std::size_t>(vk)];
    m_Down[static_cast<std::size_t>(vk)] = press;
    if (side != 0)
    {
        m_Down[static_cast<std::size_t>(side)] = press;
        // The generic code stays down while the other side's key is held.
        const int other = side ^ 1;
        m_Down[static_cast<std::size_t>(vk)] = press || m_Down[static_cast<std::size_t>(other)];
    }
    // Alt makes system keys unless Ctrl is held too (AltGr arrives as Ctrl+Alt
    // and types characters); F10 is always one.
    const bool alt = KeyDown(VK_MENU);
    const bool system =
        (alt && !KeyDown(VK_CONTROL)) || vk == VK_F10 || (vk == VK_MENU && !KeyDown(VK_CONTROL));
    const int scan = ScanCodeOf(key.keysym.scancode);
    // The repeat count is always 1. The low eight bits of the scan code go to bits 16 to 23, and
    // bit 0x100 marks an extended key in bit 24.
    LPARAM lParam =
        1 | (static_cast<LPARAM>(scan & 0xFF) << 16) | ((scan & 0x100) != 0 ? LPARAM{1} << 24 : 0);
    if (alt)
        lParam |= kAltBit;
    UINT message = 0;
    if (press)
    {
        // A repeat, or a press of a key already down, reports that the key was down before.
        if (key.repeat != 0 || wasDown)
            lParam |= kPreviousBit;
        message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    }
    else
    {
        lParam |= kPreviousBit | kReleaseBit;
        message = system ? WM_SYSKEYUP : WM_KEYUP;
    }
    out.push_back(Make(target.window, message, static_cast<WPARAM>(vk), lParam, key.timestamp, m_Cursor));
}

void EventTranslator::TranslateText(const SDL_TextInputEvent& text, const Target& target,
                                    std::vector<MSG>& out)
{
    // Characters typed with Ctrl or Alt alone come from TranslateMessage as
    // control characters and WM_SYSCHAR, as on Windows; only plain and AltGr
    // text arrives here.
    if (KeyDown(VK_CONTROL) != KeyDown(VK_MENU))
        return;
    for (char32_t code : CodePoints(text.text))
    {
        // Window procedures get UTF-16 code units, a pair for characters
        // beyond the basic plane.
        if (code >= 0x10000)
        {
            // For example, U+1F600 becomes 0xF600, which gives high unit 0xD800 + 0x3D = 0xD83D
            // and low unit 0xDC00 + 0x200 = 0xDE00.
            code -= 0x10000;
            out.push_back(Make(target.window, WM_CHAR, 0xD800 + (code >> 10), 1, text.timestamp, m_Cursor));
            out.push_back(Make(target.window, WM_CHAR, 0xDC00 + (code & 0x3FF), 1, text.timestamp, m_Cursor));
        }
        else
            out.push_back(Make(target.window, WM_CHAR, code, 1, text.timestamp, m_Cursor));
    }
}

// Letter and digit key codes equal their uppercase ASCII, so Alt+F gives WM_SYSCHAR 'f' and
// Alt+Shift+F gives 'F'. Outside Alt, only Enter, Backspace, Tab, Escape and Ctrl+letter give
// characters here. Their other text comes from SDL text events.
bool EventTranslator::CharFor(const MSG& keyMessage, MSG& out) const
{
    if (keyMessage.message != WM_KEYDOWN && keyMessage.message != WM_SYSKEYDOWN)
        return false;
    const auto vk = static_cast<int>(keyMessage.wParam);
    const bool shift = KeyDown(VK_SHIFT);
    const bool ctrl = KeyDown(VK_CONTROL);
    WPARAM character = 0;
    if (keyMessage.message == WM_SYSKEYDOWN)
    {
        if (vk >= 'A' && vk <= 'Z')
            character = static_cast<WPARAM>(shift ? vk : vk - 'A' + 'a');
        else if (vk >= '0' && vk <= '9')
            character = static_cast<WPARAM>(vk);
        else if (vk == VK_RETURN || vk == VK_SPACE || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE)
            character = static_cast<WPARAM>(vk == VK_SPACE ? ' ' : vk);
        if (character == 0)
            return false;
        out = keyMessage;
        out.message = WM_SYSCHAR;
        out.wParam = character;
        return true;
    }
    switch (vk)
    {
    case VK_RETURN:
        // Ctrl+Enter gives a line feed and plain Enter gives a carriage return.
        character = ctrl ? 0x0A : 0x0D;
        break;
    case VK_BACK:
        character = ctrl ? 0x7F : 0x08;
        break;
    case VK_TAB:
        // Ctrl+Tab yields no character at all.
        character = ctrl ? 0 : 0x09;
        break;
    case VK_ESCAPE:
        character = 0x1B;
        break;
    default:
        // Ctrl+A to Ctrl+Z give 1 to 26, so Ctrl+C gives 3. With Alt also held, as AltGr arrives,
        // no character is given here.
        if (ctrl && !KeyDown(VK_MENU) && vk >= 'A' && vk <= 'Z')
            character = static_cast<WPARAM>(vk - 'A' + 1);
        break;
    }
    if (character == 0)
        return false;
    out = keyMessage;
    out.message = WM_CHAR;
    out.wParam = character;
    return true;
}

void EventTranslator::Translate(const SDL_Event& event, std::vector<MSG>& out)
{
    Target target;
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Key state follows every key, even one meant for no window of ours.
        if (!m_Lookup(event.key.windowID, target))
        {
            // The messages are discarded, but down and toggled state is still updated.
            std::vector<MSG> ignored;
            TranslateKey(event.key, target, ignored);
            return;
        }
        TranslateKey(event.key, target, out);
        return;
    case SDL_TEXTINPUT:
        if (m_Lookup(event.text.windowID, target))
            TranslateText(event.text, target, out);
        return;
    case SDL_MOUSEMOTION:
    {
        if (!m_Lookup(event.motion.windowID, target))
            return;
        // Motion comes relative to the window, and adding the window's position gives the screen
        // point kept as the cursor.
        SetCursorScreen(POINT{target.x + event.motion.x, target.y + event.motion.y});
        out.push_back(Make(target.window, WM_MOUSEMOVE, MouseKeyFlags(),
                           MAKELPARAM(event.motion.x, event.motion.y), event.motion.timestamp, m_Cursor));
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const SDL_MouseButtonEvent& button = event.button;
        const bool press = button.type == SDL_MOUSEBUTTONDOWN;
        int vk = 0;
        UINT down = 0;
        WORD xButton = 0;
        switch (button.button)
        {
        case SDL_BUTTON_LEFT:
            vk = VK_LBUTTON, down = WM_LBUTTONDOWN;
            break;
        case SDL_BUTTON_RIGHT:
            vk = VK_RBUTTON, down = WM_RBUTTONDOWN;
            break;
        case SDL_BUTTON_MIDDLE:
            vk = VK_MBUTTON, down = WM_MBUTTONDOWN;
            break;
        case SDL_BUTTON_X1:
            vk = VK_XBUTTON1, down = WM_XBUTTONDOWN, xButton = XBUTTON1;
            break;
        case SDL_BUTTON_X2:
            vk = VK_XBUTTON2, down = WM_XBUTTONDOWN, xButton = XBUTTON2;
            break;
        default:
            // Unknown buttons return before any state is touched.
            return;
        }
        // Button state changes before the window lookup, so MouseKeyFlags stays right even after a
        // click outside our windows.
        m_Down[static_cast<std::size_t>(vk)] = press;
        if (!m_Lookup(button.windowID, target))
            return;
        SetCursorScreen(POINT{target.x + button.x, target.y + button.y});
        // Each button's messages are down, up, double click in that order.
        UINT message = press ? down : down + 1;
        // SDL counts clicks in a row, so the 2nd and 4th presses become double clicks, while the
        // 3rd is a plain press that starts a new pair. Classes without CS_DBLCLKS never get them.
        if (press && target.doubleClicks && button.clicks >= 2 && button.clicks % 2 == 0)
            message = down + 2;
        // For X buttons, the high word names which button changed.
        const WPARAM wParam = MouseKeyFlags() | (static_cast<WPARAM>(xButton) << 16);
        out.push_back(
            Make(target.window, message, wParam, MAKELPARAM(button.x, button.y), button.timestamp, m_Cursor));
        return;
    }
    case SDL_MOUSEWHEEL:
    {
        const SDL_MouseWheelEvent& wheel = event.wheel;
        if (!m_Lookup(wheel.windowID, target))
            return;
        const int sign = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        // Each whole step counts WHEEL_DELTA (120). With no whole step, the fractional amount is
        // scaled and rounded, so preciseY 0.25 gives 30.
        auto delta = [sign](Sint32 steps, float precise) {
            return sign *
                   (steps != 0 ? steps * WHEEL_DELTA : static_cast<int>(std::lround(precise * WHEEL_DELTA)));
        };
        // Wheel messages carry screen coordinates, unlike the other mouse messages.
        const POINT screen{target.x + wheel.mouseX, target.y + wheel.mouseY};
        SetCursorScreen(screen);
        const int vertical = delta(wheel.y, wheel.preciseY);
        const int horizontal = delta(wheel.x, wheel.preciseX);
        if (vertical != 0)
            out.push_back(Make(target.window, WM_MOUSEWHEEL,
                               MouseKeyFlags() | (static_cast<WPARAM>(vertical & 0xFFFF) << 16),
                               MAKELPARAM(screen.x, screen.y), wheel.timestamp, m_Cursor));
        if (horizontal != 0)
            out.push_back(Make(target.window, WM_MOUSEHWHEEL,
                               MouseKeyFlags() | (static_cast<WPARAM>(horizontal & 0xFFFF) << 16),
                               MAKELPARAM(screen.x, screen.y), wheel.timestamp, m_Cursor));
        return;
    }
    case SDL_WINDOWEVENT:
    {
        const SDL_WindowEvent& window = event.window;
        if (!m_Lookup(window.windowID, target))
            return;
        const Uint32 time = window.timestamp;
        switch (window.event)
        {
        case SDL_WINDOWEVENT_EXPOSED:
            out.push_back(Make(target.window, WM_PAINT, 0, 0, time, m_Cursor));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Whether the resize counts as maximized comes from the SDL window flags read at
            // lookup.
            out.push_back(Make(target.window, WM_SIZE, target.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                               MAKELPARAM(window.data1, window.data2), time, m_Cursor));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            out.push_back(Make(target.window, WM_SIZE, SIZE_MINIMIZED, 0, time, m_Cursor));
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            out.push_back(Make(target.window, WM_SIZE, SIZE_MAXIMIZED,
                               MAKELPARAM(target.width, target.height), time, m_Cursor));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            out.push_back(Make(target.window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(target.width, target.height),
                               time, m_Cursor));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Gaining focus sends WM_ACTIVATEAPP, WM_ACTIVATE and WM_SETFOCUS in that order.
            // Losing focus sends WM_ACTIVATE and WM_ACTIVATEAPP, then WM_KILLFOCUS.
            out.push_back(Make(target.window, WM_ACTIVATEAPP, TRUE, 0, time, m_Cursor));
            out.push_back(Make(target.window, WM_ACTIVATE, WA_ACTIVE, 0, time, m_Cursor));
            out.push_back(Make(target.window, WM_SETFOCUS, 0, 0, time, m_Cursor));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.push_back(Make(target.window, WM_ACTIVATE, WA_INACTIVE, 0, time, m_Cursor));
            out.push_back(Make(target.window, WM_ACTIVATEAPP, FALSE, 0, time, m_Cursor));
            out.push_back(Make(target.window, WM_KILLFOCUS, 0, 0, time, m_Cursor));
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.push_back(Make(target.window, WM_CLOSE, 0, 0, time, m_Cursor));
            break;
        default:
            break;
        }
        return;
    }
    default:
        return;
    }
}

} // namespace win32

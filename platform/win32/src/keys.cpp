// Virtual keys and scan codes of SDL keys, and the key-state queries.
#include "win32/keys.h"

#include <array>

#include "win32/sdl.h"

namespace
{
// Returns 0 for scan codes outside the keypad digits and period, so VirtualKeyOf goes on to
// KeyOfScancode; the keypad operators and Enter do not depend on Num Lock.
int KeypadKey(SDL_Scancode scancode, bool numLock)
{
    // With Num Lock off the keypad is a second set of navigation keys.
    switch (scancode)
    {
    case SDL_SCANCODE_KP_0:
        return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDL_SCANCODE_KP_1:
        return numLock ? VK_NUMPAD1 : VK_END;
    case SDL_SCANCODE_KP_2:
        return numLock ? VK_NUMPAD2 : VK_DOWN;
    case SDL_SCANCODE_KP_3:
        return numLock ? VK_NUMPAD3 : VK_NEXT;
    case SDL_SCANCODE_KP_4:
        return numLock ? VK_NUMPAD4 : VK_LEFT;
    case SDL_SCANCODE_KP_5:
        return numLock ? VK_NUMPAD5 : VK_CLEAR;
    case SDL_SCANCODE_KP_6:
        return numLock ? VK_NUMPAD6 : VK_RIGHT;
    case SDL_SCANCODE_KP_7:
        return numLock ? VK_NUMPAD7 : VK_HOME;
    case SDL_SCANCODE_KP_8:
        return numLock ? VK_NUMPAD8 : VK_UP;
    case SDL_SCANCODE_KP_9:
        return numLock ? VK_NUMPAD9 : VK_PRIOR;
    case SDL_SCANCODE_KP_PERIOD:
        return numLock ? VK_DECIMAL : VK_DELETE;
    default:
        return 0;
    }
}

// Position-based virtual key of a scan code, or 0 when it has none; letters map by offset, so
// SDL_SCANCODE_C gives 'C'.
int KeyOfScancode(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    // In SDL's order the digit 0 comes after 9, so it is handled on its own below.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return VK_F1 + (scancode - SDL_SCANCODE_F1);
    // F13 to F24 form a separate block from F1 to F12 and are mapped the same way.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return VK_F13 + (scancode - SDL_SCANCODE_F13);
    switch (scancode)
    {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_RETURN:
    // Both Enter keys share one virtual key; ScanCodeOf tells them apart.
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return VK_OEM_102;
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_APPLICATION:
        return VK_APPS;
    case SDL_SCANCODE_LGUI:
        return VK_LWIN;
    case SDL_SCANCODE_RGUI:
        return VK_RWIN;
    case SDL_SCANCODE_LCTRL:
    // Both sides of Shift, Ctrl and Alt give the generic key here; SdlDownKeys adds the
    // side-specific codes.
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    default:
        return 0;
    }
}

// The virtual keys SDL's own state holds down, all in one pass over its
// keyboard: a caller asking for every key (an input device's frame) pays one
// pass, not one per key.
void SdlDownKeys(std::array<bool, 256>& down)
{
    // With SDL video not initialised every key reads as up, and the queries rely on the translator
    // alone.
    down.fill(false);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    // Each of the five mouse buttons is read from SDL's button mask.
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    down[VK_LBUTTON] = (buttons & SDL_BUTTON_LMASK) != 0;
    down[VK_RBUTTON] = (buttons & SDL_BUTTON_RMASK) != 0;
    down[VK_MBUTTON] = (buttons & SDL_BUTTON_MMASK) != 0;
    down[VK_XBUTTON1] = (buttons & SDL_BUTTON_X1MASK) != 0;
    down[VK_XBUTTON2] = (buttons & SDL_BUTTON_X2MASK) != 0;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    const SDL_Keymod mods = SDL_GetModState();
    for (int scancode = 0; scancode < count; ++scancode)
    {
        if (keys[scancode] == 0)
            continue;
        const auto code = static_cast<SDL_Scancode>(scancode);
        // The keysym is built with the current modifiers and the layout's key symbol, so this goes
        // through the same mapping as key events, Num Lock included.
        const SDL_Keysym key{code, SDL_GetKeyFromScancode(code), static_cast<Uint16>(mods), 0};
        const int vk = win32::EventTranslator::VirtualKeyOf(key);
        // Mouse buttons come from the mouse state alone.
        if ((vk > VK_XBUTTON2 || vk == VK_CANCEL) && vk < 0x100)
            down[static_cast<std::size_t>(vk)] = true;
        // The side-specific codes of Shift, Ctrl and Alt.
        switch (code)
        {
        case SDL_SCANCODE_LSHIFT:
            down[VK_LSHIFT] = true;
            break;
        case SDL_SCANCODE_RSHIFT:
            down[VK_RSHIFT] = true;
            break;
        case SDL_SCANCODE_LCTRL:
            down[VK_LCONTROL] = true;
            break;
        case SDL_SCANCODE_RCTRL:
            down[VK_RCONTROL] = true;
            break;
        case SDL_SCANCODE_LALT:
            down[VK_LMENU] = true;
            break;
        case SDL_SCANCODE_RALT:
            down[VK_RMENU] = true;
            break;
        default:
            break;
        }
    }
}

// Whether SDL's own state holds a virtual key down.
bool SdlDown(int virtualKey)
{
    // A full keyboard pass is made even though only one key is read.
    std::array<bool, 256> down{};
    SdlDownKeys(down);
    return down[static_cast<std::size_t>(virtualKey)];
}
} // namespace

namespace win32
{

// Letters follow the layout: a key whose symbol is 'a' gives 'A' wherever it sits. A digit comes
// from the symbol only when the key is on the top digit row; otherwise, as on layouts where that
// row yields other symbols, the key is named by its position.
int EventTranslator::VirtualKeyOf(const SDL_Keysym& key)
{
    // Letters and digits follow the keyboard layout, as Windows' do; every
    // other key is named by its position.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
        return 'A' + (key.sym - SDLK_a);
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9 && key.scancode >= SDL_SCANCODE_1 &&
        key.scancode <= SDL_SCANCODE_0)
        return '0' + (key.sym - SDLK_0);
    // The keypad answer depends on the Num Lock bit carried in the keysym's modifiers.
    if (const int keypad = KeypadKey(key.scancode, (key.mod & KMOD_NUM) != 0); keypad != 0)
        return keypad;
    return KeyOfScancode(key.scancode);
}

// Returns 0 for keys with no mapping. The 0x100 bit separates keys that share a base code: RETURN
// gives 0x1C and KP_ENTER 0x11C, LCTRL 0x1D and RCTRL 0x11D.
int EventTranslator::ScanCodeOf(SDL_Scancode scancode)
{
    constexpr int kExtended = 0x100;
    // Set-1 scan codes of the PC keyboard, by row.
    static constexpr unsigned char kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                   0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                   0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return kLetters[scancode - SDL_SCANCODE_A];
    // The SDL digit row runs 1 to 9 then 0, and so do the codes: SDL_SCANCODE_0 gives 0x02 + 9 =
    // 0x0B.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return 0x02 + (scancode - SDL_SCANCODE_1);
    // F11 and F12 do not follow F10 and are listed in the switch instead.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return 0x3B + (scancode - SDL_SCANCODE_F1);
    switch (scancode)
    {
    case SDL_SCANCODE_ESCAPE:
        return 0x01;
    case SDL_SCANCODE_MINUS:
        return 0x0C;
    case SDL_SCANCODE_EQUALS:
        return 0x0D;
    case SDL_SCANCODE_BACKSPACE:
        return 0x0E;
    case SDL_SCANCODE_TAB:
        return 0x0F;
    case SDL_SCANCODE_LEFTBRACKET:
        return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 0x1B;
    case SDL_SCANCODE_RETURN:
        return 0x1C;
    case SDL_SCANCODE_LCTRL:
        return 0x1D;
    case SDL_SCANCODE_SEMICOLON:
        return 0x27;
    case SDL_SCANCODE_APOSTROPHE:
        return 0x28;
    case SDL_SCANCODE_GRAVE:
        return 0x29;
    case SDL_SCANCODE_LSHIFT:
        return 0x2A;
    case SDL_SCANCODE_BACKSLASH:
        return 0x2B;
    case SDL_SCANCODE_COMMA:
        return 0x33;
    case SDL_SCANCODE_PERIOD:
        return 0x34;
    case SDL_SCANCODE_SLASH:
        return 0x35;
    case SDL_SCANCODE_RSHIFT:
        return 0x36;
    case SDL_SCANCODE_KP_MULTIPLY:
        return 0x37;
    case SDL_SCANCODE_LALT:
        return 0x38;
    case SDL_SCANCODE_SPACE:
        return 0x39;
    case SDL_SCANCODE_CAPSLOCK:
        return 0x3A;
    case SDL_SCANCODE_PAUSE:
        return 0x45;
    case SDL_SCANCODE_SCROLLLOCK:
        return 0x46;
    case SDL_SCANCODE_KP_7:
        return 0x47;
    case SDL_SCANCODE_KP_8:
        return 0x48;
    case SDL_SCANCODE_KP_9:
        return 0x49;
    case SDL_SCANCODE_KP_MINUS:
        return 0x4A;
    case SDL_SCANCODE_KP_4:
        return 0x4B;
    case SDL_SCANCODE_KP_5:
        return 0x4C;
    case SDL_SCANCODE_KP_6:
        return 0x4D;
    case SDL_SCANCODE_KP_PLUS:
        return 0x4E;
    case SDL_SCANCODE_KP_1:
        return 0x4F;
    case SDL_SCANCODE_KP_2:
        return 0x50;
    case SDL_SCANCODE_KP_3:
        return 0x51;
    case SDL_SCANCODE_KP_0:
        return 0x52;
    case SDL_SCANCODE_KP_PERIOD:
        return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return 0x56;
    case SDL_SCANCODE_F11:
        return 0x57;
    case SDL_SCANCODE_F12:
        return 0x58;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return kExtended | 0x45;
    case SDL_SCANCODE_KP_ENTER:
        return kExtended | 0x1C;
    case SDL_SCANCODE_RCTRL:
        return kExtended | 0x1D;
    case SDL_SCANCODE_KP_DIVIDE:
        return kExtended | 0x35;
    case SDL_SCANCODE_PRINTSCREEN:
        return kExtended | 0x37;
    case SDL_SCANCODE_RALT:
        return kExtended | 0x38;
    case SDL_SCANCODE_HOME:
        return kExtended | 0x47;
    case SDL_SCANCODE_UP:
        return kExtended | 0x48;
    case SDL_SCANCODE_PAGEUP:
        return kExtended | 0x49;
    case SDL_SCANCODE_LEFT:
        return kExtended | 0x4B;
    case SDL_SCANCODE_RIGHT:
        return kExtended | 0x4D;
    case SDL_SCANCODE_END:
        return kExtended | 0x4F;
    case SDL_SCANCODE_DOWN:
        return kExtended | 0x50;
    case SDL_SCANCODE_PAGEDOWN:
        return kExtended | 0x51;
    case SDL_SCANCODE_INSERT:
        return kExtended | 0x52;
    case SDL_SCANCODE_DELETE:
        return kExtended | 0x53;
    case SDL_SCANCODE_LGUI:
        return kExtended | 0x5B;
    case SDL_SCANCODE_RGUI:
        return kExtended | 0x5C;
    case SDL_SCANCODE_APPLICATION:
        return kExtended | 0x5D;
    default:
        return 0;
    }
}

} // namespace win32

// Keys outside 1 to 255 always read as up; a key held down in either the message-queue translator
// or SDL's own state returns 0x8000.
SHORT GetAsyncKeyState(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 0xFF)
        return 0;
    const bool down = win32::QueueTranslator().KeyDown(virtualKey) || SdlDown(virtualKey);
    return down ? static_cast<SHORT>(0x8000) : SHORT{0};
}

namespace
{
// GetKeyState's answer from the keys SDL holds down.
SHORT KeyStateOf(int virtualKey, const std::array<bool, 256>& sdlDown)
{
    // The toggle bit comes from the translator, but for Caps, Num and Scroll Lock SDL's modifier
    // state replaces it whenever video is initialised.
    int toggled = win32::QueueTranslator().KeyToggled(virtualKey) ? 1 : 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        const SDL_Keymod mods = SDL_GetModState();
        if (virtualKey == VK_CAPITAL)
            toggled = (mods & KMOD_CAPS) != 0 ? 1 : 0;
        else if (virtualKey == VK_NUMLOCK)
            toggled = (mods & KMOD_NUM) != 0 ? 1 : 0;
        else if (virtualKey == VK_SCROLL)
            toggled = (mods & KMOD_SCROLL) != 0 ? 1 : 0;
    }
    const bool down =
        win32::QueueTranslator().KeyDown(virtualKey) || sdlDown[static_cast<std::size_t>(virtualKey)];
    // Bit 0x8000 means down and bit 1 means toggled; Caps Lock held down while on gives 0x8001.
    return static_cast<SHORT>((down ? 0x8000 : 0) | toggled);
}
} // namespace

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 0xFF)
        return 0;
    std::array<bool, 256> sdlDown{};
    // One full SDL pass serves this single key.
    SdlDownKeys(sdlDown);
    return KeyStateOf(virtualKey, sdlDown);
}

// A single SDL pass serves all 255 keys; each byte gets 0x80 when the key is down and 1 when it is
// toggled, and entry 0 is always 0.
BOOL GetKeyboardState(BYTE* lpKeyState)
{
    if (lpKeyState == nullptr)
        return FALSE;
    std::array<bool, 256> sdlDown{};
    SdlDownKeys(sdlDown);
    lpKeyState[0] = 0;
    for (int key = 1; key < 256; ++key)
    {
        const SHORT state = KeyStateOf(key, sdlDown);
        // Converts GetKeyState's form to a byte: 0x8001 becomes 0x81.
        lpKeyState[key] = static_cast<BYTE>(((state & 0x8000) != 0 ? 0x80 : 0) | (state & 1));
    }
    return TRUE;
}

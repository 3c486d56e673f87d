/*
 * Maps keyboard scan codes (set 1, with 0x80 added for extended keys) to the platform's virtual
 * keys through a 256-entry table filled at compile time.
 */
#include "input/keyboardcodes.h"

#include <array>

#include "win32/keys.h"

namespace
{

// Index: keyboard code. Built once: the table is small and lookups happen for
// every query of every frame.
constexpr std::array<unsigned char, 256> BuildTable()
{
    std::array<unsigned char, 256> table{};
    // Every virtual key stored fits in a byte, so narrowing to unsigned char loses nothing; codes
    // that are never set stay 0.
    auto set = [&table](int code, int virtualKey) { table[static_cast<std::size_t>(code)] = virtualKey; };

    set(0x01, VK_ESCAPE);
    // Codes 0x02 to 0x0B run along the top row from '1' to '0', and the digit characters are
    // themselves the digits' virtual keys.
    const char digits[] = "1234567890";
    for (int i = 0; i < 10; ++i)
        set(0x02 + i, digits[i]);
    set(0x0C, VK_OEM_MINUS);
    set(0x0D, VK_OEM_PLUS);
    set(0x0E, VK_BACK);
    set(0x0F, VK_TAB);
    const char top[] = "QWERTYUIOP";
    for (int i = 0; i < 10; ++i)
        set(0x10 + i, top[i]);
    set(0x1A, VK_OEM_4);
    set(0x1B, VK_OEM_6);
    set(0x1C, VK_RETURN);
    set(0x1D, VK_LCONTROL);
    const char middle[] = "ASDFGHJKL";
    for (int i = 0; i < 9; ++i)
        set(0x1E + i, middle[i]);
    set(0x27, VK_OEM_1);
    set(0x28, VK_OEM_7);
    set(0x29, VK_OEM_3);
    set(0x2A, VK_LSHIFT);
    set(0x2B, VK_OEM_5);
    const char bottom[] = "ZXCVBNM";
    for (int i = 0; i < 7; ++i)
        set(0x2C + i, bottom[i]);
    set(0x33, VK_OEM_COMMA);
    set(0x34, VK_OEM_PERIOD);
    set(0x35, VK_OEM_2);
    set(0x36, VK_RSHIFT);
    set(0x37, VK_MULTIPLY);
    set(0x38, VK_LMENU);
    set(0x39, VK_SPACE);
    set(0x3A, VK_CAPITAL);
    // F1 to F10 sit together at 0x3B to 0x44, while F11 and F12 sit apart at 0x57 and 0x58.
    for (int i = 0; i < 10; ++i)
        set(0x3B + i, VK_F1 + i);
    set(0x45, VK_NUMLOCK);
    set(0x46, VK_SCROLL);
    set(0x47, VK_NUMPAD7);
    set(0x48, VK_NUMPAD8);
    set(0x49, VK_NUMPAD9);
    set(0x4A, VK_SUBTRACT);
    set(0x4B, VK_NUMPAD4);
    set(0x4C, VK_NUMPAD5);
    set(0x4D, VK_NUMPAD6);
    set(0x4E, VK_ADD);
    set(0x4F, VK_NUMPAD1);
    set(0x50, VK_NUMPAD2);
    set(0x51, VK_NUMPAD3);
    set(0x52, VK_NUMPAD0);
    set(0x53, VK_DECIMAL);
    set(0x56, VK_OEM_102);
    set(0x57, VK_F11);
    set(0x58, VK_F12);

    // Extended keys.
    set(0x9C, VK_RETURN);
    set(0x9D, VK_RCONTROL);
    set(0xB5, VK_DIVIDE);
    set(0xB7, VK_SNAPSHOT);
    set(0xB8, VK_RMENU);
    set(0xC5, VK_PAUSE);
    set(0xC7, VK_HOME);
    set(0xC8, VK_UP);
    set(0xC9, VK_PRIOR);
    set(0xCB, VK_LEFT);
    set(0xCD, VK_RIGHT);
    set(0xCF, VK_END);
    set(0xD0, VK_DOWN);
    set(0xD1, VK_NEXT);
    set(0xD2, VK_INSERT);
    set(0xD3, VK_DELETE);
    set(0xDB, VK_LWIN);
    set(0xDC, VK_RWIN);
    set(0xDD, VK_APPS);
    return table;
}

// constexpr makes BuildTable run at compile time, so no lookup depends on start-up order.
constexpr std::array<unsigned char, 256> kVirtualKeys = BuildTable();

} // namespace

int VirtualKeyOfKeyboardCode(int code)
{
    // Anything outside 0 to 255 answers 0, as does any code that was never set: 0xC8 gives VK_UP,
    // while 0x54 gives 0.
    if (code < 0 || code >= static_cast<int>(kVirtualKeys.size()))
        return 0;
    return kVirtualKeys[static_cast<std::size_t>(code)];
}

// The keyboard codes of the input device (scan codes of set 1, 0x80 added for
// extended keys) and the virtual keys the platform reports them under.
#pragma once

// The virtual key of a keyboard code, 0 for codes no key has. Letters, digits
// and punctuation are named by their place on the US layout, as scan codes
// name places, not characters.
int VirtualKeyOfKeyboardCode(int code);

// The input device: keyboard and mouse state for the game, loaded at run
// time from the library Zet_DI through CreateDIDevice/ReleaseDIDevice.
//
// The state is a snapshot: Update takes it from the platform's key and
// button state, and the pressed queries answer from the last snapshot, so
// every query within one frame sees the same input.
//
// Ownership: the library owns the device; callers keep the interface pointer
// and hand it back through the release export. The slot order is binding:
// callers in other deliverables use the virtual table, and the shutdown
// operation sits in the third slot as on every device of the engine.
#pragma once

#include "win32/handles.h"
#include "win32/types.h"

// Devices of the pressed query.
constexpr int ZET_DI_KEYBOARD = 0;
constexpr int ZET_DI_JOYSTICK = 1;
constexpr int ZET_DI_MOUSE = 2;

// Keyboard codes are the keyboard's scan codes (set 1), with 0x80 added for
// the extended keys (the right-hand Ctrl and Alt, the arrow and navigation
// block, keypad Enter and divide, the Windows keys). A few of them:
constexpr int ZET_KEY_ESCAPE = 0x01;
constexpr int ZET_KEY_RETURN = 0x1C;
constexpr int ZET_KEY_SPACE = 0x39;
constexpr int ZET_KEY_F1 = 0x3B;
constexpr int ZET_KEY_UP = 0xC8;
constexpr int ZET_KEY_LEFT = 0xCB;
constexpr int ZET_KEY_RIGHT = 0xCD;
constexpr int ZET_KEY_DOWN = 0xD0;

// Mouse codes are button numbers.
constexpr int ZET_MOUSE_PRIMARY = 0;
constexpr int ZET_MOUSE_SECONDARY = 1;
constexpr int ZET_MOUSE_MIDDLE = 2;
constexpr int ZET_MOUSE_SIDE1 = 3;
constexpr int ZET_MOUSE_SIDE2 = 4;

class IZetDIDevice
{
public:
    virtual ~IZetDIDevice() {}

    // Binds the device to a window and the client area it reads the mouse
    // in; flags must be 0. 0 on success, 2 for a null window, an empty area
    // or unknown flags. May be called again (after a device reset).
    virtual HRESULT Init(HWND window, RECT area, DWORD flags) = 0;
    // Unbinds the device and clears the snapshot; always 0.
    virtual HRESULT Shutdown() = 0;
    // Takes a new snapshot; 0, or 2 when the device is not initialised.
    virtual HRESULT Update() = 0;
    // Whether the key or button was down at the last Update. False for an
    // unknown device or code and before the first Update.
    virtual bool IsPressed(int device, int code) = 0;
};

// The library's exports (C linkage). Both answer 2 for a filled (create) or
// empty (release) slot and change nothing then; the module handle is the
// library's own.
extern "C"
{
    using PFN_CreateDIDevice = HRESULT (*)(HMODULE module, IZetDIDevice** device);
    using PFN_ReleaseDIDevice = HRESULT (*)(IZetDIDevice** device);
}

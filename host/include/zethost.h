// CZetHost: the application host a game or sample runs in. It does what every
// program of the engine does around its own scene: it makes the program's
// folder current (the engine's data, media and logs are found relative to
// it), loads the graphics library by file name, opens the window, creates a
// windowed device, runs the main loop and hands everything back.
//
// A first program:
//
//     int main()
//     {
//         CZetHost host;                    // owned by main, released when it returns
//         if (!host.Load())                 // the graphics library; told to the user on failure
//             return 1;
//         SZetHostCallbacks callbacks;
//         callbacks.created = &OnCreated;   // fonts, textures, sprites
//         callbacks.render = &OnRender;     // one frame
//         return host.Run(L"My game", callbacks);
//     }
//
// Every callback is handed the host, so a program needs no global to reach
// the device.
//
// The framework reads its switches from the command line (-headless,
// -quitafterframe:N, -constantframetime:S, -screenshotafterframe:N, --help,
// ...), so every program on the host takes them. With --help the framework
// prints its switches and Run returns 0 without opening a window: main
// returns that like any other exit code.
//
// Ownership and lifetime: the host owns the graphics device (and the
// generators device, when loaded) and hands them back in Release, at the end
// of Run, or when it is destroyed, whichever comes first. The libraries stay
// loaded until the process ends. Create the host as a local of main (never as
// a static): it must be gone before the libraries' own objects are destroyed
// at the end of the process. Only one host runs at a time: the framework and
// its window are process-wide. Pointers a program takes from Device() are
// valid while Run runs.
#pragma once

#include "gfx/include/zetgfxdevice.h"

class CZetHost;

// The program's callbacks: the framework's of the same name with the host in front.
using ZetHostCreated = HRESULT (*)(CZetHost& host, int width, int height);
using ZetHostReset = HRESULT (*)(CZetHost& host, int width, int height);
using ZetHostLost = void (*)(CZetHost& host);
using ZetHostFrame = void (*)(CZetHost& host, double time, float elapsed);
using ZetHostKeyboard = void (*)(CZetHost& host, UINT key, bool down, bool altDown);
using ZetHostMouse = void (*)(CZetHost& host, bool left, bool right, bool middle, bool side1, bool side2,
                              int wheelDelta, int x, int y);
using ZetHostMessage = LRESULT (*)(CZetHost& host, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   bool* noFurtherProcessing);

// What a program fills in; every member may stay empty.
struct SZetHostCallbacks
{
    // The device exists (and the graphics library's managers with it): create
    // fonts, textures, sprites and GUI here. A failure ends the run.
    ZetHostCreated created = nullptr;
    // The device was reset (after the host's own handling).
    ZetHostReset reset = nullptr;
    // The device is about to be lost or reset (after the host's own handling).
    ZetHostLost lost = nullptr;
    // Once a frame before drawing: time since start and since the last frame, in seconds.
    ZetHostFrame move = nullptr;
    // Once a frame: draw between the device's BeginRendering and EndRendering.
    ZetHostFrame render = nullptr;
    // A key went down or up (virtual-key code).
    ZetHostKeyboard keyboard = nullptr;
    // Buttons, wheel and pointer position; called for moves too, not only for buttons.
    ZetHostMouse mouse = nullptr;
    // Every window message, after the host's own handling. Set
    // *noFurtherProcessing to keep the framework from handling it as well.
    ZetHostMessage message = nullptr;
};

class CZetHost
{
public:
    CZetHost() = default;
    ~CZetHost();
    CZetHost(const CZetHost&) = delete;
    CZetHost& operator=(const CZetHost&) = delete;

    // Makes the program's folder current, checks the engine's data, loads the
    // graphics library and creates its device. False when that fails, after
    // telling the user which file is missing from which folder (a message
    // box, or a line on standard error without a display).
    bool Load();
    // Loads the generators library too, whose device the graphics library's
    // managers are then given (the terrain's height field and page textures
    // need it). False when it cannot be loaded; the program may run without.
    bool LoadGenerators();
    // Opens the window and a windowed device of Width() x Height(), runs the
    // loop until the window closes, then releases the devices. Answers the
    // process exit code: the framework's, 0 after --help, 1 when the window
    // or device could not be made.
    int Run(const wchar_t* title, const SZetHostCallbacks& callbacks);
    // Hands the devices back; Device() is null afterwards. Safe to repeat.
    void Release();

    // The back buffer Run asks for (1024 x 768 unless set); the framework's
    // -width: and -height: switches override it. Once the device exists,
    // Width() and Height() are the back buffer's actual size.
    void SetSize(int width, int height);

    IZetGFXDevice* Device() const { return m_device; }
    IZetGENDevice* Generators() const { return m_generators; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const SZetHostCallbacks& Callbacks() const { return m_callbacks; }

private:
    IZetGFXDevice* m_device = nullptr;
    PFN_ReleaseGFXDevice m_release = nullptr;
    IZetGENDevice* m_generators = nullptr;
    int (*m_releaseGenerators)(IZetGENDevice**) = nullptr;
    SZetHostCallbacks m_callbacks;
    int m_width = 1024;
    int m_height = 768;
};

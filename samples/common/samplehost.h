// CSampleHost: what every sample program does around its own scene. It makes
// the program's folder current (the engine's media and logs are relative to
// it), loads the graphics library by file name as the game does, creates the
// window and a windowed 1024 x 768 device, runs the main loop and hands
// everything back at the end.
//
// The framework reads its own switches from the command line (-headless,
// -quitafterframe:N, -constantframetime:S, -screenshotafterframe:N, ...),
// so every sample takes them.
//
// Ownership: the host owns the graphics device it loads and releases it when
// destroyed; the library stays loaded until the process ends. A sample keeps
// the device pointer only while Run runs.
#pragma once

#include "gfx/include/zetgfxdevice.h"

struct SSampleCallbacks
{
    ZetCallbackDeviceCreated created = nullptr;
    ZetCallbackDeviceReset reset = nullptr;
    ZetCallbackDeviceLost lost = nullptr;
    ZetCallbackFrameMove move = nullptr;
    ZetCallbackFrameRender render = nullptr;
    ZetCallbackKeyboard keyboard = nullptr;
    // Every window message, after the host's own handling.
    ZetCallbackMsgProc message = nullptr;
    // Called for mouse moves too, not only for buttons.
    ZetCallbackMouse mouse = nullptr;
};

class CSampleHost
{
public:
    CSampleHost() = default;
    ~CSampleHost();
    CSampleHost(const CSampleHost&) = delete;
    CSampleHost& operator=(const CSampleHost&) = delete;

    // Loads the graphics library and creates its device; false (told to the
    // user) when that fails.
    bool Load();
    // Loads the generators library too, whose device CreateManagers is then
    // given (the height field and page textures need it); false (and the
    // sample runs without it) when it cannot be loaded.
    bool LoadGenerators();
    // Registers the callbacks (the host's own lost and reset handling comes
    // first: the device's hooks, then the sample's), opens the window and
    // runs until it closes, then hands the device back. Answers the process
    // exit code.
    int Run(const wchar_t* title, const SSampleCallbacks& callbacks);
    void Release();

    IZetGFXDevice* Device() const { return m_device; }
    IZetGENDevice* Generators() const { return m_generators; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    IZetGFXDevice* m_device = nullptr;
    PFN_ReleaseGFXDevice m_release = nullptr;
    IZetGENDevice* m_generators = nullptr;
    int (*m_releaseGenerators)(IZetGENDevice**) = nullptr;
    int m_width = 1024;
    int m_height = 768;
};

// The one host of the process, for the callbacks.
CSampleHost& SampleHost();

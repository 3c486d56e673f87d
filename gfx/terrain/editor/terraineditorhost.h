// What the graphics device lends the terrain editor beyond its interface:
// the host's frame-render callback (so the editor can stand in for it and
// put it back), the back-buffer size, the generators device the device was
// started with, the engine text log, and file choosers drawn inside the window. The device
// implements it; the editor keeps a plain pointer and owns nothing it is
// lent, except the choosers it asks for.
#pragma once

#include <memory>
#include <string>

#include "gfx/include/zetgfxdevice.h"

class IZetGENDevice;
class IZetTextLog;

namespace zet_terrain
{

// A modeless file chooser inside the window. While open it takes all window
// input; the editor looks at it once a frame to learn that it has closed.
class IEditorFileChooser
{
public:
    virtual ~IEditorFileChooser() = default;

    // Lists folders and the files matching pattern, and takes the input.
    // False when it cannot open (it is open already).
    virtual bool Open(const wchar_t* pattern) = 0;
    virtual bool IsOpen() = 0;
    // After it closed: true with the chosen file's path when it was closed
    // with "Öffnen" on a chosen file, false when cancelled.
    virtual bool GetChosenPath(std::wstring& path) = 0;
    // Draws it while it is the open dialog.
    virtual void Render(float elapsed) = 0;
};

class ITerrainEditorHost
{
public:
    virtual ~ITerrainEditorHost() = default;

    // The host's frame-render callback as last registered with the device.
    virtual ZetCallbackFrameRender GetFrameRenderCallback() = 0;
    // (0, 0) before the device has a back buffer.
    virtual void GetBackBufferSize(int& width, int& height) = 0;
    // The generators device given to CreateManagers; may be null.
    virtual IZetGENDevice* GetGenerators() = 0;
    // The engine text log the editor reports to.
    virtual IZetTextLog* GetLog() = 0;
    // Null when the library has no file chooser to offer.
    virtual std::unique_ptr<IEditorFileChooser> MakeFileChooser(const std::wstring& title,
                                                                const std::wstring& background) = 0;
};

} // namespace zet_terrain

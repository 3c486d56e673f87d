// What the graphics device lends the terrain editor beyond its interface:
// the host's frame-render callback (so the editor can stand in for it and
// put it back), the back-buffer size, the generators device the device was
// started with, the engine text log and the host of the file dialogs. The
// device implements it; the editor keeps a plain pointer and owns nothing it
// is lent.
#pragma once

#include "gfx/include/zetgfxdevice.h"

class IZetGENDevice;
class IZetTextLog;
class IZetDialogHost;

namespace zet_terrain
{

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
    // What the file dialogs need of the device; null without one.
    virtual IZetDialogHost* GetDialogHost() = 0;
};

} // namespace zet_terrain

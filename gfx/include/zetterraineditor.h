// The terrain editor of the graphics device: a panel along the bottom of the
// window that loads, builds, tunes and saves a terrain through the terrain
// manager, and, while active, draws the frame in place of the host.
//
// Ownership: the library keeps one editor per process (created on first
// use, destroyed at process exit); the graphics device hands it out and
// callers never delete it. The slot order of the operations is binding:
// callers in other deliverables use the virtual table.
#pragma once

#include "win32/handles.h"
#include "win32/types.h"

class IZetTerrainEditor
{
public:
    virtual ~IZetTerrainEditor() {}

    // The arrow keys move the grid origin by 8; then the message goes to the
    // panel. The panel's answer, false without a GUI manager.
    virtual LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Builds the panel on the device's GUI manager; 0.
    virtual int CreatePanel() = 0;
    // on: the editor draws the frame (the host's frame-render callback is
    // kept aside); off: the host's callback is put back. 0.
    virtual int Activate(bool on) = 0;
};

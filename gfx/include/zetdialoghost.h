// What the library's file dialogs need of the graphics device: its managers
// and its message and mouse callbacks, which a shown dialog swaps for its
// own and gives back when it closes.
//
// Ownership: the device owns its host and hands out a plain pointer that
// stays valid as long as the device.
#pragma once

#include "gfx/include/zetgfxdevice.h"

class IZetGUIManager;
class IZetTextureManager;
class IZetSpriteManager;

class IZetDialogHost
{
public:
    virtual ~IZetDialogHost() = default;

    virtual IZetGUIManager* GetGUIManager() = 0;
    virtual IZetTextureManager* GetTextureManager() = 0;
    virtual IZetSpriteManager* GetSpriteManager() = 0;
    virtual ZetCallbackMsgProc GetMsgProcCallback() = 0;
    virtual ZetCallbackMouse GetMouseCallback() = 0;
    // Whether the mouse callback also receives mouse moves.
    virtual bool GetMouseMoveIncluded() = 0;
    virtual void SetCallbackMsgProc(ZetCallbackMsgProc callback) = 0;
    virtual void SetCallbackMouse(ZetCallbackMouse callback, bool includeMouseMove) = 0;
};

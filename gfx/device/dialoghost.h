// The graphics device as the host of the library's file dialogs: its
// managers and the message and mouse callbacks a shown dialog swaps for its
// own.
//
// Ownership: the device owns its one host for as long as it lives; the host
// refers to the device and owns nothing.
#pragma once

#include "gfx/include/zetdialoghost.h"

class CZet;

class CZetDialogHost final : public IZetDialogHost
{
public:
    explicit CZetDialogHost(CZet& zet) : m_zet(zet) {}

    IZetGUIManager* GetGUIManager() override;
    IZetTextureManager* GetTextureManager() override;
    IZetSpriteManager* GetSpriteManager() override;
    ZetCallbackMsgProc GetMsgProcCallback() override;
    ZetCallbackMouse GetMouseCallback() override;
    bool GetMouseMoveIncluded() override;
    void SetCallbackMsgProc(ZetCallbackMsgProc callback) override;
    void SetCallbackMouse(ZetCallbackMouse callback, bool includeMouseMove) override;

private:
    CZet& m_zet;
};

/*
 * Forwards every dialog-host query and callback change straight to the graphics device. A dialog
 * that saves the host's message and mouse callbacks and later restores them reads and writes the
 * same fields the device keeps.
 */
#include "dialoghost.h"

#include "zet.h"

IZetGUIManager* CZetDialogHost::GetGUIManager()
{
    return m_zet.GetGUIManager();
}

IZetTextureManager* CZetDialogHost::GetTextureManager()
{
    return m_zet.GetTextureManager();
}

IZetSpriteManager* CZetDialogHost::GetSpriteManager()
{
    return m_zet.GetSpriteManager();
}

ZetCallbackMsgProc CZetDialogHost::GetMsgProcCallback()
{
    return m_zet.GetMsgProcCallback();
}

ZetCallbackMouse CZetDialogHost::GetMouseCallback()
{
    return m_zet.GetMouseCallback();
}

bool CZetDialogHost::GetMouseMoveIncluded()
{
    return m_zet.GetMouseMoveIncluded();
}

void CZetDialogHost::SetCallbackMsgProc(ZetCallbackMsgProc callback)
{
    m_zet.SetCallbackMsgProc(callback);
}

// Going through the device means its getters report the new pair as well.
void CZetDialogHost::SetCallbackMouse(ZetCallbackMouse callback, bool includeMouseMove)
{
    m_zet.SetCallbackMouse(callback, includeMouseMove);
}

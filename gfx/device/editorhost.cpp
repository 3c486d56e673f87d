/*
 * Answers the terrain editor's host queries by forwarding them to the graphics device. The log is
 * the exception: it is the engine's text log file.
 */
#include "gfx/device/editorhost.h"

#include "dxut/dxut.h"
#include "gfx/core/logfile.h"
#include "gfx/device/zet.h"

ZetCallbackFrameRender CZetEditorHost::GetFrameRenderCallback()
{
    return m_zet.GetFrameRenderCallback();
}

void CZetEditorHost::GetBackBufferSize(int& width, int& height)
{
    // Without a Direct3D device the size is 0 by 0, and the framework's back-buffer description is
    // not read.
    const D3DSURFACE_DESC* desc = m_zet.GetDevice() != nullptr ? DXUTGetBackBufferSurfaceDesc() : nullptr;
    width = desc != nullptr ? static_cast<int>(desc->Width) : 0;
    height = desc != nullptr ? static_cast<int>(desc->Height) : 0;
}

IZetGENDevice* CZetEditorHost::GetGenerators()
{
    return m_zet.GetGenerators();
}

IZetTextLog* CZetEditorHost::GetLog()
{
    return &GetLogFile();
}

IZetDialogHost* CZetEditorHost::GetDialogHost()
{
    return m_zet.GetDialogHost();
}

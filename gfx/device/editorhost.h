// The graphics device as the terrain editor's host: the host's frame-render
// callback, the back-buffer size, the generators device, the engine text log
// and the file dialogs' host, lent to the library's one editor while the device
// lives.
//
// Ownership: the device makes one at construction and keeps it to its end;
// it refers to the device, owns nothing.
#pragma once

#include "gfx/terrain/editor/terraineditorhost.h"

class CZet;

class CZetEditorHost final : public zet_terrain::ITerrainEditorHost
{
public:
    explicit CZetEditorHost(CZet& zet) : m_zet(zet) {}

    ZetCallbackFrameRender GetFrameRenderCallback() override;
    void GetBackBufferSize(int& width, int& height) override;
    IZetGENDevice* GetGenerators() override;
    IZetTextLog* GetLog() override;
    IZetDialogHost* GetDialogHost() override;

private:
    CZet& m_zet;
};

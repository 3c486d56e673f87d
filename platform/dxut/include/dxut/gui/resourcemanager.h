// The dialog resource manager: the fonts, textures and sprite every dialog
// draws with, shared by all dialogs of the process.
//
// Fonts and textures are kept once per face/height/weight and file name;
// dialogs refer to them by the index this manager gives out. The graphics
// device drives the four device hooks: OnCreateDevice loads what is known,
// OnResetDevice/OnLostDevice follow the device's default-pool objects and
// OnDestroyDevice releases everything that lives on the device (the names
// stay, so the next device loads them again).
//
// Ownership: the manager owns its fonts, textures and sprite; dialogs hold
// indices only. One instance per process (DXUTGetGlobalDialogResourceManager).
#pragma once

#include <string>
#include <vector>

#include "d3d9/d3d9.h"
#include "d3dx/font.h"
#include "d3dx/sprite.h"

struct DXUTTextureNode
{
    std::wstring m_fileName;
    IDirect3DTexture9* m_texture = nullptr;
    DWORD m_width = 0;
    DWORD m_height = 0;
};

struct DXUTFontNode
{
    std::wstring m_face;
    LONG m_height = 0;
    LONG m_weight = 0;
    ID3DXFont* m_font = nullptr;
};

class CDXUTDialogResourceManager
{
public:
    CDXUTDialogResourceManager() = default;
    ~CDXUTDialogResourceManager();
    CDXUTDialogResourceManager(const CDXUTDialogResourceManager&) = delete;
    CDXUTDialogResourceManager& operator=(const CDXUTDialogResourceManager&) = delete;

    HRESULT OnCreateDevice(IDirect3DDevice9* device);
    HRESULT OnResetDevice();
    void OnLostDevice();
    void OnDestroyDevice();

    // Index of the font or texture, added when new. A texture file that
    // cannot be read gives a negative index (and nothing is added); without
    // a device the file is only checked.
    int AddFont(const WCHAR* faceName, LONG height, LONG weight);
    int AddTexture(const WCHAR* fileName);

    DXUTFontNode* GetFontNode(int index);
    DXUTTextureNode* GetTextureNode(int index);
    IDirect3DDevice9* GetD3DDevice() const { return m_device; }
    ID3DXSprite* GetSprite() const { return m_sprite; }

private:
    HRESULT CreateFont(DXUTFontNode& node);
    HRESULT CreateTexture(DXUTTextureNode& node);

    IDirect3DDevice9* m_device = nullptr;
    ID3DXSprite* m_sprite = nullptr;
    std::vector<DXUTFontNode> m_fonts;
    std::vector<DXUTTextureNode> m_textures;
};

CDXUTDialogResourceManager* DXUTGetGlobalDialogResourceManager();

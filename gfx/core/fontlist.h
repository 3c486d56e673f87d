// The graphics device's fonts, each with the text sprite it draws through.
//
// A font index is a position in the list; fonts are only ever appended, and
// Release empties the list (the device's ReleaseResources). The list owns one
// reference on every font and sprite until then. Nothing is released at
// destruction: by the time the library is unloaded the device is gone, so the
// host must have called ReleaseResources.
#pragma once

#include "d3dx/d3dx9.h"
#include "misc/memorymanager.h"

class CFontList
{
public:
    // Creates a font and its sprite on the device and appends both. On a
    // failure the framework's trace reports it (with a message box where
    // those are on) and its status is returned; the list is unchanged.
    HRESULT Create(IDirect3DDevice9* device, int height, int width, int weight, bool italic,
                   const WCHAR* faceName, int* pFontIndex);

    int GetCount() const { return m_Fonts.GetSize(); }
    // Null for an index without a font.
    ID3DXFont* GetFont(int index) const { return m_Fonts.GetAt(index); }
    ID3DXSprite* GetSprite(int index) const { return m_Sprites.GetAt(index); }

    void OnLostDevice();
    void OnResetDevice();
    // Releases every font and sprite and empties the list.
    void Release();

private:
    CGrowableArray<ID3DXFont*> m_Fonts;
    CGrowableArray<ID3DXSprite*> m_Sprites;
};

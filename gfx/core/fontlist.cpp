/*
 * Keeps D3DX fonts and their text sprites in two parallel arrays, so one index reaches a font and
 * the sprite made with it. Create builds both on a device and appends them together. The lost and
 * reset pair passes the device-reset notifications to every font and sprite, and Release drops
 * each reference.
 */
#include "gfx/core/fontlist.h"

#include "dxut/dxut.h"

HRESULT CFontList::Create(IDirect3DDevice9* device, int height, int width, int weight, bool italic,
                          const WCHAR* faceName, int* pFontIndex)
{
    ID3DXFont* font = nullptr;
    // One mip level; charset, precision, quality and pitch are the GDI defaults, so only size,
    // weight, italics and face vary.
    HRESULT hr = D3DXCreateFontW(device, height, static_cast<UINT>(width), static_cast<UINT>(weight), 1,
                                 italic ? TRUE : FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, faceName, &font);
    if (FAILED(hr))
        return DXUT_ERR_MSGBOX(L"D3DXCreateFont( DXUTGetD3DDevice(), Height, Width, Weight, 1, Italic, "
                               L"DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | "
                               L"FF_DONTCARE, pFacename, &pFont )",
                               hr);

    ID3DXSprite* sprite = nullptr;
    hr = D3DXCreateSprite(device, &sprite);
    if (FAILED(hr))
    {
        // The font is not in the list yet, so it is released here or its reference would be lost.
        font->Release();
        return DXUT_ERR_MSGBOX(L"D3DXCreateSprite( DXUTGetD3DDevice(), &pTextSprite )", hr);
    }

    // Both arrays stay the same length, so a failed second append takes the
    // first one back.
    hr = m_Fonts.Add(font);
    if (SUCCEEDED(hr))
    {
        hr = m_Sprites.Add(sprite);
        if (FAILED(hr))
            m_Fonts.Remove(m_Fonts.GetSize() - 1);
    }
    if (FAILED(hr))
    {
        sprite->Release();
        font->Release();
        return hr;
    }
    // The new pair is the last element, so the third font created gets index 2.
    if (pFontIndex != nullptr)
        *pFontIndex = m_Fonts.GetSize() - 1;
    return S_OK;
}

void CFontList::OnLostDevice()
{
    for (ID3DXFont* font : m_Fonts)
        font->OnLostDevice();
    for (ID3DXSprite* sprite : m_Sprites)
        sprite->OnLostDevice();
}

void CFontList::OnResetDevice()
{
    for (ID3DXFont* font : m_Fonts)
        font->OnResetDevice();
    for (ID3DXSprite* sprite : m_Sprites)
        sprite->OnResetDevice();
}

void CFontList::Release()
{
    for (ID3DXFont* font : m_Fonts)
        font->Release();
    // Emptying after the releases means a second Release finds nothing to release again.
    m_Fonts.RemoveAll();
    for (ID3DXSprite* sprite : m_Sprites)
        sprite->Release();
    m_Sprites.RemoveAll();
}

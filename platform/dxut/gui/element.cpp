/*
 * Sets up the texture or font binding an element is drawn with and its colours. Each
 * DXUTBlendColor keeps one colour per draw state plus a current colour.
 */
#include "dxut/gui/element.h"

void DXUTBlendColor::Init(D3DCOLOR defaultColor, D3DCOLOR disabledColor, D3DCOLOR hiddenColor)
{
    // Every state first gets the default colour, then the disabled and hidden states are
    // overridden. m_current starts at the hidden colour, which Refresh also restores.
    for (D3DCOLOR& state : m_states)
        state = defaultColor;
    m_states[DXUT_STATE_DISABLED] = disabledColor;
    m_states[DXUT_STATE_HIDDEN] = hiddenColor;
    m_current = hiddenColor;
}

void CDXUTElement::SetTexture(UINT texture, const RECT* textureRect, D3DCOLOR defaultColor, int border)
{
    m_texture = texture;
    // A null rectangle is stored as an empty one.
    m_textureRect = textureRect != nullptr ? *textureRect : RECT{0, 0, 0, 0};
    m_border = border;
    m_textureColor.Init(defaultColor);
}

void CDXUTElement::SetFont(UINT font, D3DCOLOR defaultColor, DWORD textFormat)
{
    m_font = font;
    m_fontColor.Init(defaultColor);
    m_textFormat = textFormat;
}

void CDXUTElement::Refresh()
{
    m_textureColor.m_current = m_textureColor.m_states[DXUT_STATE_HIDDEN];
    m_fontColor.m_current = m_fontColor.m_states[DXUT_STATE_HIDDEN];
}

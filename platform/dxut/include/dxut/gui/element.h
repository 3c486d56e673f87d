// How one part of a control looks: a rectangle of a dialog texture and a
// font, each with a colour per control state.
//
// Elements are plain values: a control keeps its own copies, made from the
// dialog's defaults when the control is added; indices name the dialog's
// textures and fonts, not the resource manager's.
#pragma once

#include "d3d9/d3d9types.h"
#include "win32/types.h"

// The states a control is drawn in, most important last.
enum DXUT_CONTROL_STATE
{
    DXUT_STATE_NORMAL = 0,
    DXUT_STATE_DISABLED,
    DXUT_STATE_HIDDEN,
    DXUT_STATE_FOCUS,
    DXUT_STATE_MOUSEOVER,
    DXUT_STATE_PRESSED,
};
constexpr int MAX_CONTROL_STATES = 6;

// One colour per state; the colour in use follows the state at once (no
// fading), so what is drawn depends only on the state.
struct DXUTBlendColor
{
    void Init(D3DCOLOR defaultColor, D3DCOLOR disabledColor = D3DCOLOR_ARGB(200, 128, 128, 128),
              D3DCOLOR hiddenColor = 0);
    void Blend(UINT state) { m_current = m_states[state < MAX_CONTROL_STATES ? state : 0]; }

    D3DCOLOR m_states[MAX_CONTROL_STATES] = {};
    D3DCOLOR m_current = 0;
};

class CDXUTElement
{
public:
    // border: texels at each edge of the rectangle that keep their size when
    // the element is stretched (0 stretches the whole rectangle).
    void SetTexture(UINT texture, const RECT* textureRect, D3DCOLOR defaultColor = D3DCOLOR_ARGB(255, 255, 255, 255),
                    int border = 0);
    void SetFont(UINT font, D3DCOLOR defaultColor = D3DCOLOR_ARGB(255, 255, 255, 255),
                 DWORD textFormat = 0x1 | 0x4 /* DT_CENTER | DT_VCENTER */);
    // Back to the state colours of normal (after a colour change).
    void Refresh();

    UINT m_texture = 0;
    UINT m_font = 0;
    DWORD m_textFormat = 0;
    RECT m_textureRect{0, 0, 0, 0};
    int m_border = 0;
    DXUTBlendColor m_textureColor;
    DXUTBlendColor m_fontColor;
};

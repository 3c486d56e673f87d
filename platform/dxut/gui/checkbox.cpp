/*
 * A check box is a button whose click flips m_checked and sends EVENT_CHECKBOX_CHANGED instead of
 * a click. UpdateRects splits the control into a square box and a label area, and a hit in either
 * counts. Render draws the box and label, and the check mark only while checked.
 */
#include "dxut/gui/checkbox.h"

#include "dxut/gui/dialog.h"

CDXUTCheckBox::CDXUTCheckBox(CDXUTDialog* dialog) : CDXUTButton(dialog)
{
    m_type = DXUT_CONTROL_CHECKBOX;
}

void CDXUTCheckBox::OnClicked()
{
    SetCheckedInternal(!m_checked, true);
}

// The event is sent on every call, even when the value does not change; fromInput tells receivers
// whether a user caused it.
void CDXUTCheckBox::SetCheckedInternal(bool checked, bool fromInput)
{
    m_checked = checked;
    m_dialog->SendEvent(EVENT_CHECKBOX_CHANGED, fromInput, this);
}

bool CDXUTCheckBox::ContainsPoint(POINT pt)
{
    return DXUTPointInRect(m_boundingBox, pt) || DXUTPointInRect(m_buttonRect, pt);
}

void CDXUTCheckBox::UpdateRects()
{
    CDXUTButton::UpdateRects();
    // The box is a square of the control's height at its left; the label follows.
    m_buttonRect = RECT{m_x, m_y, m_x + m_height, m_y + m_height};
    // The label starts a quarter of the box's width past the box; a 20-pixel-high control puts it
    // 25 pixels in.
    m_textRect = RECT{m_x + static_cast<int>(m_height * 1.25f), m_y, m_x + m_width, m_y + m_height};
}

void CDXUTCheckBox::Render(float)
{
    if (m_elements.size() < 2)
        return;
    const UINT state = DrawState(m_pressed);
    CDXUTElement& box = m_elements[0];
    box.m_textureColor.Blend(state);
    box.m_fontColor.Blend(state);
    m_dialog->DrawSprite(&box, &m_buttonRect);
    m_dialog->DrawText(m_text, &box, &m_textRect);
    CDXUTElement& mark = m_elements[1];
    mark.m_textureColor.Blend(m_checked ? state : UINT{DXUT_STATE_HIDDEN});
    if (m_checked)
        m_dialog->DrawSprite(&mark, &m_buttonRect);
}

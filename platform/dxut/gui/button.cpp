/*
 * A push button that sends EVENT_BUTTON_CLICKED through its dialog when a press is completed. A
 * press starts with the left mouse button or Space going down, and m_pressed links it to the
 * matching release. While the mouse holds the button, the dialog records it as the pressed
 * control, and the release clicks only over the button. A hotkey clicks at once. Render draws a
 * face element, a fill element and the text, blended for the current state.
 */
#include "dxut/gui/button.h"

#include "dxut/gui/dialog.h"
#include "win32/keys.h"

CDXUTButton::CDXUTButton(CDXUTDialog* dialog) : CDXUTStatic(dialog)
{
    m_type = DXUT_CONTROL_BUTTON;
}

// The click is always reported as coming from input; subclasses such as the check box replace this
// to change their own state instead.
void CDXUTButton::OnClicked()
{
    m_dialog->SendEvent(EVENT_BUTTON_CLICKED, true, this);
}

// Focus is taken only when the dialog accepts keyboard input, but the click happens either way.
void CDXUTButton::OnHotkey()
{
    if (m_dialog->IsKeyboardInputEnabled())
        m_dialog->RequestFocus(this);
    OnClicked();
}

// Only Space is handled: key down starts the press, and key up completes it and clicks. A key up
// with no press before it, such as after focus moved mid-press, is not consumed.
bool CDXUTButton::HandleKeyboard(UINT message, WPARAM wParam, LPARAM)
{
    if (!m_enabled || !m_visible || wParam != VK_SPACE)
        return false;
    if (message == WM_KEYDOWN)
    {
        m_pressed = true;
        return true;
    }
    if (message == WM_KEYUP && m_pressed)
    {
        m_pressed = false;
        OnClicked();
        return true;
    }
    return false;
}

// A down or double-click inside the control starts a press and takes focus. An up is consumed
// whenever a press is under way, wherever the pointer is.
bool CDXUTButton::HandleMouse(UINT message, POINT pt, WPARAM, LPARAM)
{
    if (!m_enabled || !m_visible)
        return false;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (ContainsPoint(pt))
        {
            m_pressed = true;
            CDXUTDialog::SetPressedControl(this);
            if (!m_hasFocus)
                m_dialog->RequestFocus(this);
            return true;
        }
        break;
    case WM_LBUTTONUP:
        if (m_pressed)
        {
            m_pressed = false;
            CDXUTDialog::SetPressedControl(nullptr);
            // A press dragged off the button is no click.
            if (ContainsPoint(pt))
                OnClicked();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// At least two elements are needed: element 0 is the face and the text style, element 1 the fill.
void CDXUTButton::Render(float)
{
    if (m_elements.size() < 2)
        return;
    const UINT state = DrawState(m_pressed);
    RECT window = m_boundingBox;
    // A pressed button sinks by a pixel, so the press is seen at once.
    if (state == DXUT_STATE_PRESSED)
        window = DXUTOffsetRect(window, 1, 1);
    CDXUTElement& face = m_elements[0];
    face.m_textureColor.Blend(state);
    face.m_fontColor.Blend(state);
    m_dialog->DrawSprite(&face, &window);
    CDXUTElement& fill = m_elements[1];
    fill.m_textureColor.Blend(state);
    m_dialog->DrawSprite(&fill, &window);
    m_dialog->DrawText(m_text, &face, &window);
}

/*
 * Holds the state shared by every control: position, size, the bounding box, and a list of skin
 * elements that the dialog fills by index. SetLocation and SetSize both recompute the box, and
 * ContainsPoint tests against it. The base input handlers return false, so the dialog passes the
 * message on to the next candidate.
 */
#include "dxut/gui/control.h"

#include "dxut/gui/dialog.h"

CDXUTControl::CDXUTControl(CDXUTDialog* dialog) : m_dialog(dialog) {}

void CDXUTControl::Refresh()
{
    // Hover and focus flags are dropped so no control keeps a highlighted state after a dialog
    // refresh.
    m_mouseOver = false;
    m_hasFocus = false;
    for (CDXUTElement& element : m_elements)
        element.Refresh();
}

bool CDXUTControl::MsgProc(UINT, WPARAM, LPARAM)
{
    return false;
}

bool CDXUTControl::HandleKeyboard(UINT, WPARAM, LPARAM)
{
    return false;
}

bool CDXUTControl::HandleMouse(UINT, POINT, WPARAM, LPARAM)
{
    return false;
}

bool CDXUTControl::ContainsPoint(POINT pt)
{
    return DXUTPointInRect(m_boundingBox, pt);
}

void CDXUTControl::SetLocation(int x, int y)
{
    m_x = x;
    m_y = y;
    UpdateRects();
}

void CDXUTControl::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
    UpdateRects();
}

void CDXUTControl::SetTextColor(D3DCOLOR color)
{
    if (CDXUTElement* element = GetElement(0); element != nullptr)
        element->m_fontColor.m_states[DXUT_STATE_NORMAL] = color;
}

CDXUTElement* CDXUTControl::GetElement(UINT index)
{
    // An index past the end gives null rather than growing the list. SetTextColor relies on this,
    // so a control with no elements ignores the call.
    return index < m_elements.size() ? &m_elements[index] : nullptr;
}

HRESULT CDXUTControl::SetElement(UINT index, const CDXUTElement* element)
{
    if (element == nullptr)
        return E_INVALIDARG;
    // The list grows to fit the index, and any slots skipped are default-constructed. Setting
    // index 3 on an empty list gives four elements, of which only the last is copied in.
    if (index >= m_elements.size())
        m_elements.resize(index + 1);
    m_elements[index] = *element;
    return S_OK;
}

void CDXUTControl::UpdateRects()
{
    m_boundingBox = RECT{m_x, m_y, m_x + m_width, m_y + m_height};
}

// The first matching test wins, so hidden beats disabled, disabled beats pressed, and so on. A
// pressed control under the mouse draws as pressed, not mouse-over.
UINT CDXUTControl::DrawState(bool pressed) const
{
    if (!m_visible)
        return DXUT_STATE_HIDDEN;
    if (!m_enabled)
        return DXUT_STATE_DISABLED;
    if (pressed)
        return DXUT_STATE_PRESSED;
    if (m_mouseOver)
        return DXUT_STATE_MOUSEOVER;
    if (m_hasFocus)
        return DXUT_STATE_FOCUS;
    return DXUT_STATE_NORMAL;
}

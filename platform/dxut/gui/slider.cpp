/*
 * A horizontal slider holding an integer m_value between m_min and m_max. Every change goes
 * through SetValueInternal, which clamps the value, repositions the thumb and sends the changed
 * event only when the value actually moves. Keys, track clicks, the wheel and thumb drags all feed
 * into it. A drag makes the slider the dialog's pressed control until the button goes up.
 */
#include "dxut/gui/slider.h"

#include <algorithm>

#include "dxut/gui/dialog.h"
#include "win32/keys.h"

CDXUTSlider::CDXUTSlider(CDXUTDialog* dialog) : CDXUTControl(dialog)
{
    m_type = DXUT_CONTROL_SLIDER;
}

// The thumb extends half its width past either end of the box, so its rectangle is tested as well.
bool CDXUTSlider::ContainsPoint(POINT pt)
{
    return DXUTPointInRect(m_boundingBox, pt) || DXUTPointInRect(m_buttonRect, pt);
}

void CDXUTSlider::UpdateRects()
{
    CDXUTControl::UpdateRects();
    // The thumb is as high as the control and half as wide; its centre runs
    // from the track's left end to its right end.
    const int thumbWidth = std::max(2, m_height / 2);
    const int range = m_max - m_min;
    // The thumb's centre is proportional to the value; the 64-bit product keeps the value times
    // the width from overflowing. With range 0..100, width 200 and value 25, the offset is 50.
    const int offset = range > 0 ? static_cast<int>(static_cast<long long>(m_value - m_min) * m_width / range) : 0;
    const int centre = m_x + offset;
    m_buttonRect = RECT{centre - thumbWidth / 2, m_y, centre - thumbWidth / 2 + thumbWidth, m_y + m_height};
}

int CDXUTSlider::ValueFromX(int x) const
{
    if (m_width <= 0)
        return m_min;
    const double fraction = static_cast<double>(x - m_x) / m_width;
    // The inverse of the mapping in UpdateRects, rounded here and clamped later by
    // SetValueInternal: with width 200 and range 0..100, a point 51 pixels right of m_x gives
    // 25.5+0.5, so 26.
    return static_cast<int>(fraction * (m_max - m_min) + 0.5) + m_min;
}

void CDXUTSlider::SetRange(int min, int max)
{
    // Bounds may be given in either order. The current value is clamped again, which sends an
    // event with fromInput false if it moved.
    if (min > max)
        std::swap(min, max);
    m_min = min;
    m_max = max;
    SetValueInternal(m_value, false);
}

void CDXUTSlider::SetValueInternal(int value, bool fromInput)
{
    value = std::clamp(value, m_min, m_max);
    // An unchanged value sends no event but still refreshes the thumb, because SetRange reaches
    // here after changing the range.
    if (value == m_value)
    {
        UpdateRects();
        return;
    }
    m_value = value;
    UpdateRects();
    m_dialog->SendEvent(EVENT_SLIDER_VALUE_CHANGED, fromInput, this);
}

bool CDXUTSlider::HandleKeyboard(UINT message, WPARAM wParam, LPARAM)
{
    if (!m_enabled || !m_visible || message != WM_KEYDOWN)
        return false;
    // A page step is a tenth of the range and at least 1: range 0..100 pages by 10, range 0..5 by
    // 1.
    const int page = std::max(1, (m_max - m_min) / 10);
    switch (wParam)
    {
    case VK_HOME:
        SetValueInternal(m_min, true);
        return true;
    case VK_END:
        SetValueInternal(m_max, true);
        return true;
    case VK_LEFT:
    case VK_DOWN:
        SetValueInternal(m_value - 1, true);
        return true;
    case VK_RIGHT:
    case VK_UP:
        SetValueInternal(m_value + 1, true);
        return true;
    case VK_PRIOR:
        SetValueInternal(m_value - page, true);
        return true;
    case VK_NEXT:
        SetValueInternal(m_value + page, true);
        return true;
    default:
        return false;
    }
}

bool CDXUTSlider::HandleMouse(UINT message, POINT pt, WPARAM wParam, LPARAM)
{
    if (!m_enabled || !m_visible)
        return false;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (DXUTPointInRect(m_buttonRect, pt))
        {
            // Dragging keeps the grip where the thumb was taken.
            m_pressed = true;
            CDXUTDialog::SetPressedControl(this);
            m_dragX = pt.x;
            // The offset from the pointer to the thumb's centre is added back on each move, so the
            // thumb does not jump to the pointer.
            m_dragOffset = (m_buttonRect.left + m_buttonRect.right) / 2 - pt.x;
            if (!m_hasFocus)
                m_dialog->RequestFocus(this);
            return true;
        }
        if (DXUTPointInRect(m_boundingBox, pt))
        {
            const int page = std::max(1, (m_max - m_min) / 10);
            const int centre = (m_buttonRect.left + m_buttonRect.right) / 2;
            // A click on the track pages toward the side that was clicked.
            SetValueInternal(pt.x > centre ? m_value + page : m_value - page, true);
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
            return true;
        }
        break;
    case WM_MOUSEMOVE:
        if (m_pressed)
        {
            SetValueInternal(ValueFromX(pt.x + m_dragOffset), true);
            return true;
        }
        break;
    case WM_MOUSEWHEEL:
    {
        // Each notch of WHEEL_DELTA is one step, and a positive delta lowers the value; a delta
        // smaller than one notch gives 0 steps and changes nothing.
        const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        SetValueInternal(m_value - steps, true);
        return true;
    }
    default:
        break;
    }
    return false;
}

void CDXUTSlider::Render(float)
{
    // The elements are used by index: track first, then thumb.
    if (m_elements.size() < 2)
        return;
    const UINT state = DrawState(m_pressed);
    CDXUTElement& track = m_elements[0];
    track.m_textureColor.Blend(state);
    m_dialog->DrawSprite(&track, &m_boundingBox);
    CDXUTElement& thumb = m_elements[1];
    thumb.m_textureColor.Blend(state);
    m_dialog->DrawSprite(&thumb, &m_buttonRect);
}

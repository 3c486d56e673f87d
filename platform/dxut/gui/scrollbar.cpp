/*
 * A vertical scroll bar over the integer range from m_start to m_end that shows m_pageSize items
 * at a time, with m_position as the first one shown. Every setter clamps the position with Cap and
 * then recomputes the thumb. UpdateRects lays out the arrows and the track from the control's box.
 * Clicking an arrow steps by one and clicking the track pages, while dragging the thumb maps its
 * top back to a position until the button goes up or capture is lost.
 */
#include "dxut/gui/scrollbar.h"

#include <algorithm>

#include "dxut/gui/dialog.h"

CDXUTScrollBar::CDXUTScrollBar(CDXUTDialog* dialog) : CDXUTControl(dialog)
{
    m_type = DXUT_CONTROL_SCROLLBAR;
}

void CDXUTScrollBar::UpdateRects()
{
    CDXUTControl::UpdateRects();
    // Square arrows at both ends; the track between them.
    m_upButton = RECT{m_x, m_y, m_x + m_width, m_y + std::min(m_width, m_height / 2)};
    m_downButton = RECT{m_x, m_y + m_height - std::min(m_width, m_height / 2), m_x + m_width, m_y + m_height};
    m_track = RECT{m_x, m_upButton.bottom, m_x + m_width, m_downButton.top};
    UpdateThumbRect();
}

void CDXUTScrollBar::UpdateThumbRect()
{
    const int items = m_end - m_start;
    if (items > m_pageSize && m_track.bottom > m_track.top)
    {
        const int trackHeight = m_track.bottom - m_track.top;
        // The thumb gets the page's share of the track, at least 8 pixels, and its top moves
        // linearly over the rest. With a 68-pixel track, 100 items and a page of 10, the height is
        // 6, raised to 8; position 45 puts the top 45*60/90 = 30 pixels down.
        const int thumbHeight = std::max(trackHeight * m_pageSize / items, 8);
        const int travel = items - m_pageSize;
        const int top = m_track.top + (m_position - m_start) * (trackHeight - thumbHeight) / travel;
        m_thumb = RECT{m_x, top, m_x + m_width, top + thumbHeight};
        m_showThumb = true;
    }
    else
    {
        // When everything fits, the thumb is an empty rectangle at the top of the track and is
        // neither drawn nor hit-tested.
        m_thumb = RECT{m_x, m_track.top, m_x + m_width, m_track.top};
        m_showThumb = false;
    }
}

void CDXUTScrollBar::Cap()
{
    // Keeps m_start <= position <= m_end - m_pageSize; when the range is no larger than a page,
    // the position is pinned to m_start. With range 0..100 and page 10, position 95 becomes 90.
    if (m_position < m_start || m_end - m_start <= m_pageSize)
        m_position = m_start;
    else if (m_position + m_pageSize > m_end)
        m_position = m_end - m_pageSize;
}

void CDXUTScrollBar::SetTrackRange(int start, int end)
{
    m_start = start;
    // An end below start collapses to an empty range.
    m_end = std::max(start, end);
    Cap();
    UpdateThumbRect();
}

void CDXUTScrollBar::SetTrackPos(int position)
{
    m_position = position;
    Cap();
    UpdateThumbRect();
}

void CDXUTScrollBar::SetPageSize(int pageSize)
{
    m_pageSize = std::max(1, pageSize);
    Cap();
    UpdateThumbRect();
}

void CDXUTScrollBar::Scroll(int delta)
{
    SetTrackPos(m_position + delta);
}

void CDXUTScrollBar::ShowItem(int index)
{
    if (index < 0)
        return;
    // Scrolls only as far as needed to bring the index into view: index 25 with position 0 and
    // page 10 moves the position to 16.
    if (index < m_position)
        SetTrackPos(index);
    else if (index >= m_position + m_pageSize)
        SetTrackPos(index - m_pageSize + 1);
}

bool CDXUTScrollBar::HandleMouse(UINT message, POINT pt, WPARAM, LPARAM)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (DXUTPointInRect(m_upButton, pt))
        {
            Scroll(-1);
            return true;
        }
        if (DXUTPointInRect(m_downButton, pt))
        {
            Scroll(1);
            return true;
        }
        if (m_showThumb && DXUTPointInRect(m_thumb, pt))
        {
            m_drag = true;
            m_thumbOffsetY = pt.y - m_thumb.top;
            return true;
        }
        if (m_showThumb && pt.x >= m_track.left && pt.x < m_track.right && pt.y >= m_track.top &&
            pt.y < m_track.bottom)
        {
            // A click on the track above the thumb pages up; a click below it pages down.
            Scroll(pt.y < m_thumb.top ? -m_pageSize : m_pageSize);
            return true;
        }
        break;
    case WM_LBUTTONUP:
        if (m_drag)
        {
            m_drag = false;
            return true;
        }
        break;
    case WM_MOUSEMOVE:
        if (m_drag)
        {
            const int thumbHeight = m_thumb.bottom - m_thumb.top;
            const int span = (m_track.bottom - m_track.top) - thumbHeight;
            // The grab offset is kept, the top is clamped to the track, and it is mapped back with
            // rounding. With span 60 and travel 90, a top 20 pixels down gives (20*90+30)/60 = 30.
            const int top = std::clamp(pt.y - m_thumbOffsetY, static_cast<int>(m_track.top),
                                       static_cast<int>(m_track.top) + span);
            const int travel = m_end - m_start - m_pageSize;
            if (span > 0)
                SetTrackPos(m_start + ((top - m_track.top) * travel + span / 2) / span);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

bool CDXUTScrollBar::MsgProc(UINT message, WPARAM, LPARAM)
{
    // Losing capture ends the drag, because the button-up message may then never arrive.
    if (message == WM_CAPTURECHANGED)
        m_drag = false;
    return false;
}

void CDXUTScrollBar::Render(float)
{
    // The elements are used by index: track, up arrow, down arrow, thumb.
    if (m_elements.size() < 4)
        return;
    const UINT state = DrawState(m_drag);
    for (CDXUTElement& element : m_elements)
        element.m_textureColor.Blend(state);
    m_dialog->DrawSprite(&m_elements[0], &m_track);
    m_dialog->DrawSprite(&m_elements[1], &m_upButton);
    m_dialog->DrawSprite(&m_elements[2], &m_downButton);
    if (m_showThumb)
        m_dialog->DrawSprite(&m_elements[3], &m_thumb);
}

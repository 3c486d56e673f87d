/*
 * Implements a scrolling list of owned text items with an embedded scroll bar. The bar's track
 * position is the first visible row, and its page size is how many whole rows fit. Selection is a
 * single index in m_selected or, with DXUTLISTBOX_MULTISELECTION, a bSelected flag on each item;
 * m_selStart is the anchor for Shift ranges. Mouse input is offered to the scroll bar before the
 * list, rows are laid out from a cached text height, and selection changes reach the dialog as
 * EVENT_LISTBOX_* events.
 */
#include "dxut/gui/listbox.h"

#include <algorithm>
#include <cwchar>

#include "dxut/gui/dialog.h"
#include "win32/keys.h"

CDXUTListBox::CDXUTListBox(CDXUTDialog* dialog) : CDXUTControl(dialog), m_scrollBar(dialog)
{
    m_type = DXUT_CONTROL_LISTBOX;
}

HRESULT CDXUTListBox::OnInit()
{
    // The embedded scroll bar is initialised through the dialog like any other control.
    return m_dialog->InitControl(&m_scrollBar);
}

int CDXUTListBox::TextHeight()
{
    // Row height is the absolute font height plus 2 pixels, cached once found. While the font is
    // unavailable the cache stays 0, the lookup is retried on each call, and 16 is used meanwhile.
    if (m_textHeight == 0 && !m_elements.empty())
    {
        if (DXUTFontNode* font = m_dialog->GetFont(m_elements[0].m_font); font != nullptr)
            m_textHeight = static_cast<int>(font->m_height < 0 ? -font->m_height : font->m_height) + 2;
    }
    return m_textHeight > 0 ? m_textHeight : 16;
}

void CDXUTListBox::UpdateRects()
{
    CDXUTControl::UpdateRects();
    m_selectionRect = m_boundingBox;
    m_selectionRect.right -= m_scrollBarWidth;
    m_selectionRect = DXUTInflateRect(m_selectionRect, -m_border, -m_border);
    m_textRect = DXUTInflateRect(m_selectionRect, -m_margin, 0);
    m_scrollBar.SetLocation(m_boundingBox.right - m_scrollBarWidth, m_boundingBox.top);
    m_scrollBar.SetSize(m_scrollBarWidth, m_height);
    // Page size counts the whole rows that fit, at least 1. A 100-pixel selection area with
    // 18-pixel rows gives 5.
    m_scrollBar.SetPageSize(std::max(1, static_cast<int>(m_selectionRect.bottom - m_selectionRect.top) / TextHeight()));
    // After a resize the selected row is scrolled back into view.
    m_scrollBar.ShowItem(m_selected);
}

void CDXUTListBox::SetScrollBarWidth(int width)
{
    m_scrollBarWidth = std::max(0, width);
    UpdateRects();
}

void CDXUTListBox::SetBorder(int border, int margin)
{
    m_border = std::max(0, border);
    m_margin = std::max(0, margin);
    UpdateRects();
}

HRESULT CDXUTListBox::AddItem(LPCWSTR text, void* data)
{
    return InsertItem(static_cast<int>(m_items.size()), text, data);
}

HRESULT CDXUTListBox::InsertItem(int index, LPCWSTR text, void* data)
{
    if (text == nullptr)
        return E_INVALIDARG;
    auto item = std::make_unique<DXUTListBoxItem>();
    // wcsncpy leaves no terminator when the text is 255 characters or longer, so the last slot is
    // set explicitly.
    std::wcsncpy(item->strText, text, 255);
    item->strText[255] = L'\0';
    item->pData = data;
    const int at = std::clamp(index, 0, static_cast<int>(m_items.size()));
    m_items.insert(m_items.begin() + at, std::move(item));
    // An insert at or before the selected row moves the selection down so it stays on the same
    // item; a selection of -1 is left alone.
    if (m_selected >= at)
        ++m_selected;
    m_scrollBar.SetTrackRange(0, static_cast<int>(m_items.size()));
    return S_OK;
}

void CDXUTListBox::RemoveItem(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    m_items.erase(m_items.begin() + index);
    m_scrollBar.SetTrackRange(0, static_cast<int>(m_items.size()));
    // The selection moves up when an earlier row goes or when it would point past the end. With 3
    // items, removing selected row 2 leaves selection 1. Removing the selected row elsewhere
    // leaves the index on the row that followed it.
    if (index < m_selected || m_selected >= static_cast<int>(m_items.size()))
        --m_selected;
}

void CDXUTListBox::RemoveAllItems()
{
    m_items.clear();
    m_selected = -1;
    m_scrollBar.SetTrackRange(0, 1);
}

DXUTListBoxItem* CDXUTListBox::GetItem(int index) const
{
    return index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[static_cast<std::size_t>(index)].get()
                                                                   : nullptr;
}

int CDXUTListBox::GetSelectedIndex(int previousSelected) const
{
    // In multi-selection mode, pass -1 to get the first selected index, then each previous result
    // to walk on; -1 means no more.
    if (previousSelected < -1)
        return -1;
    if ((m_style & DXUTLISTBOX_MULTISELECTION) == 0)
        return m_selected;
    for (int i = previousSelected + 1; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[static_cast<std::size_t>(i)]->bSelected)
            return i;
    return -1;
}

void CDXUTListBox::SelectItem(int index)
{
    if (m_items.empty())
        return;
    const int old = m_selected;
    // The index is clamped to a valid row. In multi-selection mode the new row is flagged without
    // clearing the others. The event is sent even when the selection did not change.
    m_selected = std::clamp(index, 0, static_cast<int>(m_items.size()) - 1);
    if (old != m_selected)
    {
        if ((m_style & DXUTLISTBOX_MULTISELECTION) != 0)
            m_items[static_cast<std::size_t>(m_selected)]->bSelected = true;
        m_selStart = m_selected;
        m_scrollBar.ShowItem(m_selected);
    }
    m_dialog->SendEvent(EVENT_LISTBOX_SELECTION, false, this);
}

int CDXUTListBox::ItemAt(POINT pt) const
{
    // m_textHeight is read directly and stays 0 until TextHeight has found the font, so this
    // reports no item until then.
    if (!DXUTPointInRect(m_selectionRect, pt) || m_textHeight <= 0)
        return -1;
    // Rows count from the scroll position. With track position 10, a point 40 pixels below the top
    // and 18-pixel rows, this gives item 12.
    const int index = m_scrollBar.GetTrackPos() + (pt.y - m_selectionRect.top) / m_textHeight;
    return index < static_cast<int>(m_items.size()) ? index : -1;
}

bool CDXUTListBox::HandleKeyboard(UINT message, WPARAM wParam, LPARAM)
{
    if (!m_enabled || !m_visible || message != WM_KEYDOWN || m_items.empty())
        return false;
    int next = m_selected;
    switch (wParam)
    {
    case VK_UP:
    case VK_LEFT:
        --next;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        ++next;
        break;
    case VK_PRIOR:
        // Page keys move by one row less than a page, so one row stays in view; with page size 5
        // they move 4.
        next -= m_scrollBar.GetPageSize() - 1;
        break;
    case VK_NEXT:
        next += m_scrollBar.GetPageSize() - 1;
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = static_cast<int>(m_items.size()) - 1;
        break;
    case VK_RETURN:
        // Enter reports the selected item as activated, like a double-click.
        m_dialog->SendEvent(EVENT_LISTBOX_ITEM_DBLCLK, true, this);
        return true;
    default:
        return false;
    }
    // Moves past either end are clamped, so Up on the first row changes nothing and sends no
    // event.
    next = std::clamp(next, 0, static_cast<int>(m_items.size()) - 1);
    if (next != m_selected)
    {
        if ((m_style & DXUTLISTBOX_MULTISELECTION) != 0)
        {
            // In multi-selection mode, keyboard moves clear all flags and select only the new row.
            for (auto& item : m_items)
                item->bSelected = false;
            m_items[static_cast<std::size_t>(next)]->bSelected = true;
        }
        m_selected = next;
        m_selStart = next;
        m_scrollBar.ShowItem(next);
        m_dialog->SendEvent(EVENT_LISTBOX_SELECTION, true, this);
    }
    return true;
}

bool CDXUTListBox::HandleMouse(UINT message, POINT pt, WPARAM wParam, LPARAM lParam)
{
    if (!m_enabled || !m_visible)
        return false;
    // Focus is requested before the scroll bar sees the press, so clicking the bar also focuses
    // the list.
    if (message == WM_LBUTTONDOWN && !m_hasFocus && DXUTPointInRect(m_boundingBox, pt))
        m_dialog->RequestFocus(this);
    if (m_scrollBar.HandleMouse(message, pt, wParam, lParam))
        return true;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        // Primes the row-height cache that ItemAt reads.
        TextHeight();
        const int index = ItemAt(pt);
        if (index < 0)
            return DXUTPointInRect(m_boundingBox, pt);
        if (message == WM_LBUTTONDBLCLK)
        {
            m_dialog->SendEvent(EVENT_LISTBOX_ITEM_DBLCLK, true, this);
            return true;
        }
        m_drag = true;
        CDXUTDialog::SetPressedControl(this);
        if ((m_style & DXUTLISTBOX_MULTISELECTION) != 0)
        {
            const bool shift = (wParam & MK_SHIFT) != 0;
            const bool control = (wParam & MK_CONTROL) != 0;
            if (shift)
            {
                // Shift selects the rows from the anchor to the clicked row, and with Control also
                // held, rows already selected stay selected.
                const int first = std::min(m_selStart, index), last = std::max(m_selStart, index);
                for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
                    m_items[static_cast<std::size_t>(i)]->bSelected = (i >= first && i <= last) ||
                                                                      (control && m_items[static_cast<std::size_t>(i)]->bSelected);
            }
            else if (control)
            {
                // Control alone toggles the clicked row and makes it the new anchor.
                m_items[static_cast<std::size_t>(index)]->bSelected = !m_items[static_cast<std::size_t>(index)]->bSelected;
                m_selStart = index;
            }
            else
            {
                for (auto& item : m_items)
                    item->bSelected = false;
                m_items[static_cast<std::size_t>(index)]->bSelected = true;
                m_selStart = index;
            }
        }
        else
            m_selStart = index;
        m_selected = index;
        m_dialog->SendEvent(EVENT_LISTBOX_SELECTION, true, this);
        return true;
    }
    case WM_LBUTTONUP:
        if (m_drag)
        {
            m_drag = false;
            CDXUTDialog::SetPressedControl(nullptr);
            if (m_selected >= 0)
                m_dialog->SendEvent(EVENT_LISTBOX_SELECTION_END, true, this);
            return true;
        }
        return false;
    case WM_MOUSEMOVE:
        // Dragging moves the single selection with the pointer; in multi-selection mode moves are
        // consumed without changing anything.
        if (m_drag && (m_style & DXUTLISTBOX_MULTISELECTION) == 0)
        {
            const int index = ItemAt(pt);
            if (index >= 0 && index != m_selected)
            {
                m_selected = index;
                m_dialog->SendEvent(EVENT_LISTBOX_SELECTION, true, this);
            }
            return true;
        }
        return m_drag;
    case WM_MOUSEWHEEL:
        // One wheel notch forward (delta +120) scrolls 3 rows up. Integer division makes deltas
        // smaller than one notch scroll nothing.
        m_scrollBar.Scroll(-(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA) * 3);
        return true;
    default:
        return false;
    }
}

bool CDXUTListBox::MsgProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CAPTURECHANGED)
        m_drag = false;
    return m_scrollBar.MsgProc(message, wParam, lParam);
}

void CDXUTListBox::Render(float elapsedTime)
{
    // Needs two elements: the first for the frame and unselected text, the second for selected
    // rows.
    if (!m_visible || m_elements.size() < 2)
        return;
    CDXUTElement& frame = m_elements[0];
    CDXUTElement& selection = m_elements[1];
    frame.m_textureColor.Blend(DrawState());
    frame.m_fontColor.Blend(DrawState());
    // Selected rows always blend toward the normal state, whatever the list's own state.
    selection.m_textureColor.Blend(DXUT_STATE_NORMAL);
    selection.m_fontColor.Blend(DXUT_STATE_NORMAL);
    m_dialog->DrawSprite(&frame, &m_boundingBox);
    const int line = TextHeight();
    int y = m_selectionRect.top;
    for (int i = m_scrollBar.GetTrackPos(); i < static_cast<int>(m_items.size()); ++i)
    {
        // Only rows that fit completely are drawn; a partial last row is skipped.
        if (y + line > m_selectionRect.bottom)
            break;
        DXUTListBoxItem& item = *m_items[static_cast<std::size_t>(i)];
        // Each visible item's active rectangle is refreshed on every draw; rows scrolled out of
        // view keep their old one.
        item.rcActive = RECT{m_textRect.left, y, m_textRect.right, y + line};
        const bool selected = (m_style & DXUTLISTBOX_MULTISELECTION) != 0 ? item.bSelected : i == m_selected;
        if (selected)
        {
            const RECT band{m_selectionRect.left, y, m_selectionRect.right, y + line};
            m_dialog->DrawSprite(&selection, &band);
            m_dialog->DrawText(item.strText, &selection, &item.rcActive);
        }
        else
            m_dialog->DrawText(item.strText, &frame, &item.rcActive);
        y += line;
    }
    m_scrollBar.Render(elapsedTime);
}

/*
 * A drop-down list built on a button. It holds owned items, the selected index shown in the closed
 * box, a focused index that the open list highlights, and whether the list is open. It owns a
 * scroll bar, which OnInit sets up through the dialog. UpdateRects lays out the box, arrow, list
 * and scroll bar. Render records each drawn item's rectangle, and HandleMouse hit-tests against
 * those rectangles from the last frame. Input and the SetSelectedBy methods change the selection
 * through Select, which sends EVENT_COMBOBOX_SELECTION_CHANGED.
 */
#include "dxut/gui/combobox.h"

#include <algorithm>
#include <cwchar>

#include "dxut/gui/dialog.h"
#include "win32/keys.h"

CDXUTComboBox::CDXUTComboBox(CDXUTDialog* dialog) : CDXUTButton(dialog), m_scrollBar(dialog)
{
    m_type = DXUT_CONTROL_COMBOBOX;
}

HRESULT CDXUTComboBox::OnInit()
{
    return m_dialog->InitControl(&m_scrollBar);
}

// Each item is the control's height minus 4 pixels tall, at least 1. A height of 24 gives 20-pixel
// lines, so an 80-pixel text area makes a page of 4 items. Layout ends by scrolling the selection
// into view.
void CDXUTComboBox::UpdateRects()
{
    CDXUTButton::UpdateRects();
    // The arrow button is a square at the right end.
    m_buttonRect = RECT{m_x + m_width - m_height, m_y, m_x + m_width, m_y + m_height};
    m_textRect = RECT{m_x + 4, m_y, m_buttonRect.left - 2, m_y + m_height};
    m_dropdownRect = RECT{m_x, m_y + m_height, m_x + m_width - m_scrollBarWidth, m_y + m_height + m_dropHeight};
    m_dropdownTextRect = DXUTInflateRect(m_dropdownRect, -4, -2);
    m_scrollBar.SetLocation(m_dropdownRect.right, m_dropdownRect.top + 2);
    m_scrollBar.SetSize(m_scrollBarWidth, std::max(0, m_dropHeight - 2));
    const int line = std::max(1, m_height - 4);
    m_scrollBar.SetPageSize(std::max(1, (m_dropdownTextRect.bottom - m_dropdownTextRect.top) / line));
    m_scrollBar.ShowItem(m_selected);
}

bool CDXUTComboBox::ContainsPoint(POINT pt)
{
    return DXUTPointInRect(m_boundingBox, pt) ||
           (m_opened && (DXUTPointInRect(m_dropdownRect, pt) || m_scrollBar.ContainsPoint(pt)));
}

// Text is copied up to 255 characters and always terminated, so longer names are cut. The scroll
// range grows to the new item count.
HRESULT CDXUTComboBox::AddItem(LPCWSTR text, void* data)
{
    if (text == nullptr)
        return E_INVALIDARG;
    auto item = std::make_unique<DXUTComboBoxItem>();
    std::wcsncpy(item->strText, text, 255);
    item->strText[255] = L'\0';
    item->pData = data;
    m_items.push_back(std::move(item));
    m_scrollBar.SetTrackRange(0, static_cast<int>(m_items.size()));
    // The first item becomes the selection of an empty box.
    if (m_items.size() == 1)
    {
        m_selected = 0;
        m_focused = 0;
    }
    return S_OK;
}

// -1 means nothing is selected or focused; GetSelectedItem then returns null and Render draws no
// text.
void CDXUTComboBox::RemoveAllItems()
{
    m_items.clear();
    m_scrollBar.SetTrackRange(0, 1);
    m_selected = m_focused = -1;
}

// With five items and item 2 selected, removing item 1 moves the selection to 1 (the same item),
// and removing item 2 keeps index 2, now the old item 3. Removing the last item while it is
// selected moves back one, and removing the only item leaves -1. Focus then follows the selection.
void CDXUTComboBox::RemoveItem(UINT index)
{
    if (index >= m_items.size())
        return;
    m_items.erase(m_items.begin() + index);
    m_scrollBar.SetTrackRange(0, static_cast<int>(m_items.size()));
    // The selection stays on its item; a removed selection falls to the one after it.
    if (static_cast<int>(index) < m_selected || m_selected >= static_cast<int>(m_items.size()))
        --m_selected;
    m_focused = m_selected;
}

// Finds the first exact, case-sensitive match at or after start; a null text or no match gives -1.
int CDXUTComboBox::FindItem(LPCWSTR text, UINT start) const
{
    if (text == nullptr)
        return -1;
    for (std::size_t i = start; i < m_items.size(); ++i)
        if (std::wcscmp(m_items[i]->strText, text) == 0)
            return static_cast<int>(i);
    return -1;
}

void* CDXUTComboBox::GetItemData(LPCWSTR text) const
{
    const int index = FindItem(text);
    return index >= 0 ? m_items[static_cast<std::size_t>(index)]->pData : nullptr;
}

void* CDXUTComboBox::GetItemData(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_items.size()
               ? m_items[static_cast<std::size_t>(index)]->pData
               : nullptr;
}

// The height is capped at 4096 pixels, and the layout is redone at once.
void CDXUTComboBox::SetDropHeight(UINT height)
{
    m_dropHeight = static_cast<int>(std::min(height, 4096u));
    UpdateRects();
}

void CDXUTComboBox::SetScrollBarWidth(int width)
{
    m_scrollBarWidth = std::max(0, width);
    UpdateRects();
}

void* CDXUTComboBox::GetSelectedData() const
{
    return GetItemData(m_selected);
}

DXUTComboBoxItem* CDXUTComboBox::GetSelectedItem() const
{
    return m_selected >= 0 ? m_items[static_cast<std::size_t>(m_selected)].get() : nullptr;
}

DXUTComboBoxItem* CDXUTComboBox::GetItem(UINT index) const
{
    return index < m_items.size() ? m_items[index].get() : nullptr;
}

// Does no range check of its own, and sends the event even when the index does not change; callers
// that want no repeat compare first.
void CDXUTComboBox::Select(int index, bool fromInput)
{
    m_selected = index;
    m_focused = index;
    m_scrollBar.ShowItem(index);
    m_dialog->SendEvent(EVENT_COMBOBOX_SELECTION_CHANGED, fromInput, this);
}

HRESULT CDXUTComboBox::SetSelectedByIndex(UINT index)
{
    if (index >= m_items.size())
        return E_INVALIDARG;
    Select(static_cast<int>(index), false);
    return S_OK;
}

HRESULT CDXUTComboBox::SetSelectedByText(LPCWSTR text)
{
    const int index = FindItem(text);
    if (index < 0)
        return E_FAIL;
    Select(index, false);
    return S_OK;
}

HRESULT CDXUTComboBox::SetSelectedByData(void* data)
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->pData == data)
        {
            Select(static_cast<int>(i), false);
            return S_OK;
        }
    return E_FAIL;
}

// Losing focus closes the list without committing the highlighted item.
void CDXUTComboBox::OnFocusOut()
{
    CDXUTButton::OnFocusOut();
    m_opened = false;
}

// Cycles to the next item with wraparound: with 3 items, 2 goes to 0, and no selection (-1) goes
// to 0. The hotkey is ignored while the list is open.
void CDXUTComboBox::OnHotkey()
{
    if (m_opened || m_items.empty())
        return;
    if (m_dialog->IsKeyboardInputEnabled())
        m_dialog->RequestFocus(this);
    Select((m_selected + 1) % static_cast<int>(m_items.size()), true);
}

// Only key down is handled. When the list is closed, the arrows select at once. When it is open,
// they only move the highlight, which Enter, F4 or a click then commits. Enter on a closed list is
// not consumed.
bool CDXUTComboBox::HandleKeyboard(UINT message, WPARAM wParam, LPARAM)
{
    if (!m_enabled || !m_visible || message != WM_KEYDOWN)
        return false;
    const int count = static_cast<int>(m_items.size());
    switch (wParam)
    {
    case VK_RETURN:
        if (m_opened)
        {
            // Closed before the event: its receiver may remove the dialog.
            m_opened = false;
            if (m_focused >= 0 && m_selected != m_focused)
                Select(m_focused, true);
            return true;
        }
        return false;
    case VK_F4:
        m_opened = !m_opened;
        if (!m_opened && m_focused >= 0 && m_selected != m_focused)
            Select(m_focused, true);
        return true;
    case VK_LEFT:
    case VK_UP:
        if (m_focused > 0)
        {
            --m_focused;
            m_scrollBar.ShowItem(m_focused);
            if (!m_opened)
                Select(m_focused, true);
        }
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        if (m_focused + 1 < count)
        {
            ++m_focused;
            m_scrollBar.ShowItem(m_focused);
            if (!m_opened)
                Select(m_focused, true);
        }
        return true;
    default:
        return false;
    }
}

// The open list's scroll bar gets the first chance at every mouse message.
bool CDXUTComboBox::HandleMouse(UINT message, POINT pt, WPARAM wParam, LPARAM lParam)
{
    if (!m_enabled || !m_visible)
        return false;
    if (m_opened && m_scrollBar.HandleMouse(message, pt, wParam, lParam))
        return true;
    switch (message)
    {
    // Hovering moves the highlight to the item under the pointer, using the rectangles from the
    // last Render.
    case WM_MOUSEMOVE:
        if (m_opened && DXUTPointInRect(m_dropdownRect, pt))
        {
            for (std::size_t i = 0; i < m_items.size(); ++i)
                if (m_items[i]->bVisible && DXUTPointInRect(m_items[i]->rcActive, pt))
                    m_focused = static_cast<int>(i);
            return true;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Clicking the box toggles the list; closing it this way commits the highlighted item.
        if (DXUTPointInRect(m_boundingBox, pt))
        {
            m_pressed = true;
            CDXUTDialog::SetPressedControl(this);
            if (!m_hasFocus)
                m_dialog->RequestFocus(this);
            m_opened = !m_opened;
            if (!m_opened && m_focused >= 0 && m_focused != m_selected)
                Select(m_focused, true);
            return true;
        }
        // Clicking an item closes the list and selects that item. A click on empty space inside
        // the list is consumed and changes nothing.
        if (m_opened && DXUTPointInRect(m_dropdownRect, pt))
        {
            for (std::size_t i = 0; i < m_items.size(); ++i)
                if (m_items[i]->bVisible && DXUTPointInRect(m_items[i]->rcActive, pt))
                {
                    m_opened = false;
                    if (m_selected != static_cast<int>(i))
                        Select(static_cast<int>(i), true);
                    return true;
                }
            return true;
        }
        // A click anywhere else closes the list and keeps the selection.
        if (m_opened)
        {
            m_focused = m_selected;
            m_opened = false;
        }
        m_pressed = false;
        break;
    case WM_LBUTTONUP:
        if (m_pressed)
        {
            m_pressed = false;
            CDXUTDialog::SetPressedControl(nullptr);
            return true;
        }
        break;
    case WM_MOUSEWHEEL:
    {
        // Each WHEEL_DELTA is one step, and turning up gives positive steps. An open list scrolls
        // by -steps. A closed one moves the selection towards earlier items, clamped: from index
        // 1, one notch up gives 0, and the next notch stays at 0 and sends no event.
        const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        if (m_opened)
            m_scrollBar.Scroll(-steps);
        else if (!m_items.empty())
        {
            const int next = std::clamp(m_selected - steps, 0, static_cast<int>(m_items.size()) - 1);
            if (next != m_selected)
                Select(next, true);
        }
        return true;
    }
    default:
        break;
    }
    return false;
}

// Four elements are needed: the box, the arrow button, the list and the highlight. The open list
// is drawn before the box. Items are stacked from the top of the text area, starting at the scroll
// position, while each fits whole.
void CDXUTComboBox::Render(float elapsedTime)
{
    if (m_elements.size() < 4)
        return;
    const UINT state = DrawState(m_pressed || m_opened);
    if (m_opened)
    {
        CDXUTElement& dropdown = m_elements[2];
        dropdown.m_textureColor.Blend(DXUT_STATE_NORMAL);
        dropdown.m_fontColor.Blend(DXUT_STATE_NORMAL);
        m_dialog->DrawSprite(&dropdown, &m_dropdownRect);
        CDXUTElement& selection = m_elements[3];
        selection.m_textureColor.Blend(DXUT_STATE_NORMAL);
        selection.m_fontColor.Blend(DXUT_STATE_NORMAL);
        const int line = std::max(1, m_height - 4);
        int y = m_dropdownTextRect.top;
        for (std::size_t i = 0; i < m_items.size(); ++i)
        {
            DXUTComboBoxItem& item = *m_items[i];
            const int index = static_cast<int>(i);
            // bVisible and rcActive are rewritten every frame here, and they are what mouse
            // hit-testing uses.
            item.bVisible = index >= m_scrollBar.GetTrackPos() && y + line <= m_dropdownTextRect.bottom;
            if (!item.bVisible)
                continue;
            item.rcActive = RECT{m_dropdownTextRect.left, y, m_dropdownTextRect.right, y + line};
            y += line;
            if (index == m_focused)
            {
                // The highlight band spans the full list width, though the text stays inside the
                // text area.
                const RECT band{m_dropdownRect.left, item.rcActive.top, m_dropdownRect.right, item.rcActive.bottom};
                m_dialog->DrawSprite(&selection, &band);
                m_dialog->DrawText(item.strText, &selection, &item.rcActive);
            }
            else
                m_dialog->DrawText(item.strText, &dropdown, &item.rcActive);
        }
        m_scrollBar.Render(elapsedTime);
    }
    CDXUTElement& main = m_elements[0];
    main.m_textureColor.Blend(state);
    main.m_fontColor.Blend(state);
    m_dialog->DrawSprite(&main, &m_boundingBox);
    CDXUTElement& button = m_elements[1];
    button.m_textureColor.Blend(state);
    m_dialog->DrawSprite(&button, &m_buttonRect);
    if (m_selected >= 0)
        m_dialog->DrawText(m_items[static_cast<std::size_t>(m_selected)]->strText, &main, &m_textRect);
}

// A list of items with texts and user data, one or many selected, with a
// scroll bar at the right, a border and a margin. A click selects (Shift
// extends, Ctrl toggles in multi-selection), a double click sends the item
// double-click event, releasing the button the selection-end event.
//
// Ownership: the box owns its items; item pointers stay valid until the
// item is removed.
#pragma once

#include <memory>
#include <vector>

#include "dxut/gui/control.h"
#include "dxut/gui/scrollbar.h"

constexpr DWORD DXUTLISTBOX_MULTISELECTION = 1;

struct DXUTListBoxItem
{
    WCHAR strText[256] = {};
    void* pData = nullptr;
    RECT rcActive{0, 0, 0, 0};
    bool bSelected = false;
};

class CDXUTListBox : public CDXUTControl
{
public:
    explicit CDXUTListBox(CDXUTDialog* dialog = nullptr);

    HRESULT OnInit() override;
    bool CanHaveFocus() override { return m_visible && m_enabled; }
    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT pt, WPARAM wParam, LPARAM lParam) override;
    bool MsgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Render(float elapsedTime) override;

    DWORD GetStyle() const { return m_style; }
    int GetSize() const { return static_cast<int>(m_items.size()); }
    void SetStyle(DWORD style) { m_style = style; }
    int GetScrollBarWidth() const { return m_scrollBarWidth; }
    void SetScrollBarWidth(int width);
    void SetBorder(int border, int margin);
    HRESULT AddItem(LPCWSTR text, void* data);
    // An index past the end appends.
    HRESULT InsertItem(int index, LPCWSTR text, void* data);
    void RemoveItem(int index);
    void RemoveAllItems();
    DXUTListBoxItem* GetItem(int index) const;
    // Single selection: the selected index (-1 for none). Multi-selection:
    // the first selected index after previousSelected (-1 from the start).
    int GetSelectedIndex(int previousSelected = -1) const;
    DXUTListBoxItem* GetSelectedItem(int previousSelected = -1) const { return GetItem(GetSelectedIndex(previousSelected)); }
    // Sends no event; out-of-range indices are clamped into the list.
    void SelectItem(int index);

protected:
    void UpdateRects() override;
    int ItemAt(POINT pt) const;
    int TextHeight();

    RECT m_selectionRect{0, 0, 0, 0};
    RECT m_textRect{0, 0, 0, 0};
    CDXUTScrollBar m_scrollBar;
    int m_scrollBarWidth = 16;
    DWORD m_style = 0;
    int m_textHeight = 0;
    int m_selected = -1;
    int m_selStart = 0;
    bool m_drag = false;
    int m_border = 6;
    int m_margin = 5;
    std::vector<std::unique_ptr<DXUTListBoxItem>> m_items;
};

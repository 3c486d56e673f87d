// A drop-down list of items with texts and user data. The closed box shows
// the selected item; a click opens the list below it (with a scroll bar
// when the items do not fit), a click on an item selects it and closes the
// list. The wheel and the arrow keys step through the items.
//
// Ownership: the box owns its items; item pointers stay valid until the
// item is removed.
#pragma once

#include <memory>
#include <vector>

#include "dxut/gui/button.h"
#include "dxut/gui/scrollbar.h"

struct DXUTComboBoxItem
{
    WCHAR strText[256] = {};
    void* pData = nullptr;
    RECT rcActive{0, 0, 0, 0};
    bool bVisible = false;
};

class CDXUTComboBox : public CDXUTButton
{
public:
    explicit CDXUTComboBox(CDXUTDialog* dialog = nullptr);

    HRESULT OnInit() override;
    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT pt, WPARAM wParam, LPARAM lParam) override;
    void OnHotkey() override;
    bool CanHaveFocus() override { return m_visible && m_enabled; }
    void OnFocusOut() override;
    void Render(float elapsedTime) override;
    bool ContainsPoint(POINT pt) override;

    HRESULT AddItem(LPCWSTR text, void* data);
    void RemoveAllItems();
    void RemoveItem(UINT index);
    bool ContainsItem(LPCWSTR text, UINT start = 0) { return FindItem(text, start) >= 0; }
    int FindItem(LPCWSTR text, UINT start = 0) const;
    // Null when no item has the text.
    void* GetItemData(LPCWSTR text) const;
    void* GetItemData(int index) const;
    void SetDropHeight(UINT height);
    int GetScrollBarWidth() const { return m_scrollBarWidth; }
    void SetScrollBarWidth(int width);
    void* GetSelectedData() const;
    DXUTComboBoxItem* GetSelectedItem() const;
    UINT GetNumItems() const { return static_cast<UINT>(m_items.size()); }
    DXUTComboBoxItem* GetItem(UINT index) const;
    // These send no event; E_INVALIDARG when nothing matches.
    HRESULT SetSelectedByIndex(UINT index);
    HRESULT SetSelectedByText(LPCWSTR text);
    HRESULT SetSelectedByData(void* data);
    bool IsOpened() const { return m_opened; }

protected:
    void UpdateRects() override;
    void Select(int index, bool fromInput);

    int m_selected = -1;
    int m_focused = -1;
    int m_dropHeight = 100;
    int m_scrollBarWidth = 16;
    bool m_opened = false;
    CDXUTScrollBar m_scrollBar;
    RECT m_textRect{0, 0, 0, 0};
    RECT m_buttonRect{0, 0, 0, 0};
    RECT m_dropdownRect{0, 0, 0, 0};
    RECT m_dropdownTextRect{0, 0, 0, 0};
    std::vector<std::unique_ptr<DXUTComboBoxItem>> m_items;
};

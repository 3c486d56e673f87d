// The base of every control of the dialog kit: place, size, state, hot key,
// elements, and the input hooks the dialog calls.
//
// Coordinates are the dialog's (0, 0 at the top left of its client area
// below the caption). A control belongs to exactly one dialog, which owns it.
#pragma once

#include <vector>

#include "dxut/gui/element.h"
#include "win32/handles.h"
#include "win32/messages.h"
#include "win32/types.h"

class CDXUTDialog;

enum DXUT_CONTROL_TYPE
{
    DXUT_CONTROL_BUTTON,
    DXUT_CONTROL_STATIC,
    DXUT_CONTROL_CHECKBOX,
    DXUT_CONTROL_RADIOBUTTON,
    DXUT_CONTROL_COMBOBOX,
    DXUT_CONTROL_SLIDER,
    DXUT_CONTROL_EDITBOX,
    DXUT_CONTROL_IMEEDITBOX,
    DXUT_CONTROL_LISTBOX,
    DXUT_CONTROL_SCROLLBAR,
};

// Event codes sent to the dialog's callback.
constexpr UINT EVENT_BUTTON_CLICKED = 0x0101;
constexpr UINT EVENT_COMBOBOX_SELECTION_CHANGED = 0x0201;
constexpr UINT EVENT_RADIOBUTTON_CHANGED = 0x0301;
constexpr UINT EVENT_CHECKBOX_CHANGED = 0x0401;
constexpr UINT EVENT_SLIDER_VALUE_CHANGED = 0x0501;
constexpr UINT EVENT_EDITBOX_STRING = 0x0601;
constexpr UINT EVENT_EDITBOX_CHANGE = 0x0602;
constexpr UINT EVENT_LISTBOX_ITEM_DBLCLK = 0x0701;
constexpr UINT EVENT_LISTBOX_SELECTION = 0x0702;
constexpr UINT EVENT_LISTBOX_SELECTION_END = 0x0703;

class CDXUTControl
{
public:
    explicit CDXUTControl(CDXUTDialog* dialog = nullptr);
    virtual ~CDXUTControl() = default;
    CDXUTControl(const CDXUTControl&) = delete;
    CDXUTControl& operator=(const CDXUTControl&) = delete;

    virtual HRESULT OnInit() { return S_OK; }
    virtual void Refresh();
    virtual void Render(float elapsedTime) { (void)elapsedTime; }

    // Input. True when the control used the message.
    virtual bool MsgProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool HandleMouse(UINT message, POINT pt, WPARAM wParam, LPARAM lParam);

    virtual bool CanHaveFocus() { return false; }
    virtual void OnFocusIn() { m_hasFocus = true; }
    virtual void OnFocusOut() { m_hasFocus = false; }
    virtual void OnMouseEnter() { m_mouseOver = true; }
    virtual void OnMouseLeave() { m_mouseOver = false; }
    virtual void OnHotkey() {}
    virtual bool ContainsPoint(POINT pt);

    virtual void SetEnabled(bool enabled) { m_enabled = enabled; }
    virtual bool GetEnabled() const { return m_enabled; }
    virtual void SetVisible(bool visible) { m_visible = visible; }
    virtual bool GetVisible() const { return m_visible; }

    UINT GetType() const { return m_type; }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    void SetLocation(int x, int y);
    void SetSize(int width, int height);
    void SetHotkey(UINT hotkey) { m_hotkey = hotkey; }
    UINT GetHotkey() const { return m_hotkey; }
    void SetUserData(void* userData) { m_userData = userData; }
    void* GetUserData() const { return m_userData; }
    virtual void SetTextColor(D3DCOLOR color);
    // Null for an index the control does not have.
    CDXUTElement* GetElement(UINT index);
    HRESULT SetElement(UINT index, const CDXUTElement* element);

    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    bool m_visible = true;
    bool m_mouseOver = false;
    bool m_hasFocus = false;
    bool m_isDefault = false;
    CDXUTDialog* m_dialog;
    UINT m_index = 0; // position in the dialog's list (the tab order)
    std::vector<CDXUTElement> m_elements;

protected:
    virtual void UpdateRects();
    // The state an element is drawn in, from the control's flags.
    UINT DrawState(bool pressed = false) const;

    int m_id = 0;
    DXUT_CONTROL_TYPE m_type = DXUT_CONTROL_STATIC;
    UINT m_hotkey = 0;
    void* m_userData = nullptr;
    bool m_enabled = true;
    RECT m_boundingBox{0, 0, 0, 0};
};

// True when pt lies inside r (right and bottom edges excluded, as PtInRect).
inline bool DXUTPointInRect(const RECT& r, POINT pt)
{
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}
inline RECT DXUTOffsetRect(RECT r, int dx, int dy)
{
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
inline RECT DXUTInflateRect(RECT r, int dx, int dy)
{
    return RECT{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

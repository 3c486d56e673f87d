// A dialog of the kit: a rectangle of controls with an optional caption, a
// background gradient, its own texture and font tables and the input
// routing (focus, tab order, hot keys, the default control, the control
// that holds the mouse while a button is down).
//
// Events: a control's event goes to the kit's callback when one is set,
// otherwise to the engine event function (event code, control id). Events
// made by the Set operations are not sent unless non-user events are
// enabled. The focused and the pressed control are one each for all dialogs.
//
// Drawing: OnRender draws the background, then every element sprite of the
// controls as one sprite batch from the dialog's textures, then their texts
// as a second batch (a control drawn over others, an open combo box, gets
// batches of its own). Element rectangles of the default skin are listed in
// platform/dxut/gui/README.md.
//
// Ownership: the dialog owns its controls; fonts and textures belong to the
// resource manager it uses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dxut/gui/button.h"
#include "dxut/gui/checkbox.h"
#include "dxut/gui/combobox.h"
#include "dxut/gui/control.h"
#include "dxut/gui/editbox.h"
#include "dxut/gui/imeeditbox.h"
#include "dxut/gui/listbox.h"
#include "dxut/gui/radiobutton.h"
#include "dxut/gui/resourcemanager.h"
#include "dxut/gui/scrollbar.h"
#include "dxut/gui/slider.h"
#include "dxut/gui/static.h"

// The kit's own event callback.
using PCALLBACKDXUTGUIEVENT = void (*)(UINT event, int controlId, CDXUTControl* control, void* userContext);
// The engine's event function: event code and control id.
using PDXUTENGINEEVENT = void (*)(UINT event, int controlId);

// The default skin file of every dialog, relative to the current folder.
inline constexpr const WCHAR* DXUT_DEFAULT_CONTROL_TEXTURE = L"..\\UI\\Zet-CONTROL.dds";

class CDXUTDialog
{
public:
    explicit CDXUTDialog(CDXUTDialogResourceManager* manager = nullptr);
    ~CDXUTDialog();
    CDXUTDialog(const CDXUTDialog&) = delete;
    CDXUTDialog& operator=(const CDXUTDialog&) = delete;

    // Takes font 0 ("Arial", 14, normal weight) and texture 0 (the control
    // texture file, the default skin unless another is named) and makes the
    // default elements. Add and render do it themselves when nobody did.
    void Init(CDXUTDialogResourceManager* manager = nullptr,
              LPCWSTR controlTexture = DXUT_DEFAULT_CONTROL_TEXTURE);

    // True when the dialog used the message.
    bool MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HRESULT OnRender(float elapsedTime);

    HRESULT AddStatic(int id, LPCWSTR text, int x, int y, int width, int height, bool isDefault = false,
                      CDXUTStatic** created = nullptr);
    HRESULT AddButton(int id, LPCWSTR text, int x, int y, int width, int height, UINT hotkey = 0,
                      bool isDefault = false, CDXUTButton** created = nullptr);
    HRESULT AddCheckBox(int id, LPCWSTR text, int x, int y, int width, int height, bool checked = false,
                        UINT hotkey = 0, bool isDefault = false, CDXUTCheckBox** created = nullptr);
    HRESULT AddRadioButton(int id, UINT group, LPCWSTR text, int x, int y, int width, int height,
                           bool checked = false, UINT hotkey = 0, bool isDefault = false,
                           CDXUTRadioButton** created = nullptr);
    HRESULT AddComboBox(int id, int x, int y, int width, int height, UINT hotkey = 0, bool isDefault = false,
                        CDXUTComboBox** created = nullptr);
    HRESULT AddSlider(int id, int x, int y, int width, int height, int min = 0, int max = 100, int value = 50,
                      bool isDefault = false, CDXUTSlider** created = nullptr);
    HRESULT AddEditBox(int id, LPCWSTR text, int x, int y, int width, int height, bool isDefault = false,
                       CDXUTEditBox** created = nullptr);
    HRESULT AddIMEEditBox(int id, LPCWSTR text, int x, int y, int width, int height, bool isDefault = false,
                          CDXUTIMEEditBox** created = nullptr);
    HRESULT AddListBox(int id, int x, int y, int width, int height, DWORD style = 0,
                       CDXUTListBox** created = nullptr);
    // Takes ownership of a control made by the caller.
    HRESULT AddControl(std::unique_ptr<CDXUTControl> control);
    HRESULT InitControl(CDXUTControl* control);

    // Lookups by id; the typed ones answer null for a control of another type.
    CDXUTControl* GetControl(int id) const;
    CDXUTControl* GetControl(int id, UINT type) const;
    CDXUTStatic* GetStatic(int id) const { return static_cast<CDXUTStatic*>(GetControl(id, DXUT_CONTROL_STATIC)); }
    CDXUTButton* GetButton(int id) const { return static_cast<CDXUTButton*>(GetControl(id, DXUT_CONTROL_BUTTON)); }
    CDXUTCheckBox* GetCheckBox(int id) const
    {
        return static_cast<CDXUTCheckBox*>(GetControl(id, DXUT_CONTROL_CHECKBOX));
    }
    CDXUTRadioButton* GetRadioButton(int id) const
    {
        return static_cast<CDXUTRadioButton*>(GetControl(id, DXUT_CONTROL_RADIOBUTTON));
    }
    CDXUTComboBox* GetComboBox(int id) const
    {
        return static_cast<CDXUTComboBox*>(GetControl(id, DXUT_CONTROL_COMBOBOX));
    }
    CDXUTSlider* GetSlider(int id) const { return static_cast<CDXUTSlider*>(GetControl(id, DXUT_CONTROL_SLIDER)); }
    CDXUTEditBox* GetEditBox(int id) const
    {
        return static_cast<CDXUTEditBox*>(GetControl(id, DXUT_CONTROL_EDITBOX));
    }
    CDXUTIMEEditBox* GetIMEEditBox(int id) const
    {
        return static_cast<CDXUTIMEEditBox*>(GetControl(id, DXUT_CONTROL_IMEEDITBOX));
    }
    CDXUTListBox* GetListBox(int id) const
    {
        return static_cast<CDXUTListBox*>(GetControl(id, DXUT_CONTROL_LISTBOX));
    }
    CDXUTControl* GetControlAtPoint(POINT pt) const;
    bool GetControlEnabled(int id) const;
    void SetControlEnabled(int id, bool enabled);
    UINT GetNumControls() const { return static_cast<UINT>(m_controls.size()); }
    void RemoveControl(int id);
    void RemoveAllControls();

    void ClearRadioButtonGroup(UINT group);
    void ClearComboBox(int id);

    // Default elements: what a control of the type gets when it is added.
    HRESULT SetDefaultElement(UINT controlType, UINT index, const CDXUTElement* element);
    CDXUTElement* GetDefaultElement(UINT controlType, UINT index);

    // Events.
    void SetCallback(PCALLBACKDXUTGUIEVENT callback, void* userContext = nullptr)
    {
        m_callback = callback;
        m_callbackContext = userContext;
    }
    void SetEngineEventFunction(PDXUTENGINEEVENT function) { m_engineEvent = function; }
    void EnableNonUserEvents(bool enable) { m_nonUserEvents = enable; }
    void EnableKeyboardInput(bool enable) { m_keyboardInput = enable; }
    void EnableMouseInput(bool enable) { m_mouseInput = enable; }
    bool IsKeyboardInputEnabled() const { return m_keyboardInput; }
    void SendEvent(UINT event, bool triggeredByUser, CDXUTControl* control);
    void RequestFocus(CDXUTControl* control);

    // Drawing, for the controls. Rectangles are in dialog coordinates.
    HRESULT DrawRect(const RECT* rect, D3DCOLOR color);
    HRESULT DrawSprite(CDXUTElement* element, const RECT* destination);
    HRESULT DrawText(LPCWSTR text, CDXUTElement* element, const RECT* destination, bool shadow = false,
                     int count = -1);
    HRESULT CalcTextRect(LPCWSTR text, CDXUTElement* element, RECT* destination, int count = -1);

    // Attributes.
    bool GetVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool GetMinimized() const { return m_minimized; }
    void SetMinimized(bool minimized) { m_minimized = minimized; }
    void SetBackgroundColors(D3DCOLOR allCorners) { SetBackgroundColors(allCorners, allCorners, allCorners, allCorners); }
    void SetBackgroundColors(D3DCOLOR topLeft, D3DCOLOR topRight, D3DCOLOR bottomLeft, D3DCOLOR bottomRight);
    void GetBackgroundColors(D3DCOLOR corners[4]) const;
    void EnableCaption(bool enable) { m_caption = enable; }
    bool GetCaptionEnabled() const { return m_caption; }
    int GetCaptionHeight() const { return m_captionHeight; }
    void SetCaptionHeight(int height) { m_captionHeight = height; }
    // Keeps at most 255 characters.
    void SetCaptionText(const WCHAR* text);
    LPCWSTR GetCaptionText() const { return m_captionText; }
    void GetLocation(POINT& pt) const
    {
        pt.x = m_x;
        pt.y = m_y;
    }
    void SetLocation(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    void SetSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    // Fonts and textures by the dialog's index.
    HRESULT SetFont(UINT index, LPCWSTR faceName, LONG height, LONG weight);
    DXUTFontNode* GetFont(UINT index) const;
    // E_FAIL when the file cannot be loaded (the entry is left as it was).
    HRESULT SetTexture(UINT index, LPCWSTR fileName);
    DXUTTextureNode* GetTexture(UINT index) const;
    CDXUTDialogResourceManager* GetManager() const { return m_manager; }

    // Focus for all dialogs.
    static void ClearFocus();
    void FocusDefaultControl();
    void Refresh();

private:
    struct ElementHolder
    {
        UINT m_controlType;
        UINT m_index;
        CDXUTElement m_element;
    };
    // A text drawn after the sprites of its batch.
    struct QueuedText
    {
        LPCWSTR m_text;
        int m_count;
        RECT m_rect;
        DWORD m_format;
        D3DCOLOR m_color;
        UINT m_font;
    };

    void InitDefaultElements();
    void EnsureDefaults();
    void OnMouseMove(POINT pt);
    bool OnCycleFocus(bool forward);
    void FlushBatch();
    void DrawBackground();
    IDirect3DDevice9* Device() const;

    CDXUTDialogResourceManager* m_manager;
    std::vector<std::unique_ptr<CDXUTControl>> m_controls;
    std::vector<ElementHolder> m_defaultElements;
    bool m_defaultsReady = false;
    std::vector<int> m_textures; // dialog index -> manager index
    std::vector<int> m_fonts;
    std::vector<QueuedText> m_queuedTexts;
    bool m_rendering = false;
    bool m_batchOpen = false;

    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    bool m_visible = true;
    bool m_caption = false;
    bool m_minimized = false;
    bool m_drag = false;
    WCHAR m_captionText[256] = {};
    int m_captionHeight = 18;
    D3DCOLOR m_colors[4] = {0, 0, 0, 0};
    CDXUTElement m_captionElement;

    PCALLBACKDXUTGUIEVENT m_callback = nullptr;
    void* m_callbackContext = nullptr;
    PDXUTENGINEEVENT m_engineEvent = nullptr;
    bool m_nonUserEvents = false;
    bool m_keyboardInput = true;
    bool m_mouseInput = true;
    CDXUTControl* m_mouseOver = nullptr;

    static inline CDXUTControl* s_focus = nullptr;
    static inline CDXUTControl* s_pressed = nullptr;

    friend class CDXUTControl;
    friend class CDXUTButton;
    friend class CDXUTSlider;
    friend class CDXUTComboBox;
    friend class CDXUTListBox;
    friend class CDXUTEditBox;
    friend class CDXUTScrollBar;

public:
    // The control that has the keyboard focus / holds the mouse, in any dialog.
    static CDXUTControl* GetFocusControl() { return s_focus; }
    static CDXUTControl* GetPressedControl() { return s_pressed; }
    static void SetPressedControl(CDXUTControl* control) { s_pressed = control; }
};

// The GUI manager interface: dialogs with buttons, check boxes, radio
// buttons, sliders, combo boxes, edit boxes and list boxes, addressed by
// integer ids, without exposing the dialog kit.
//
// Ownership: the graphics device owns the manager (created with its other
// managers, deleted at its cleanup); the manager owns every dialog and its
// controls. Callers keep dialog ids, control ids and the item pointers the
// list and combo boxes hand out, which stay valid until the item is removed.
// The slot order of the operations is binding: callers in other deliverables
// use the virtual table.
#pragma once

#include "win32/handles.h"
#include "win32/types.h"

class CDXUTElement;
struct DXUTComboBoxItem;
struct DXUTListBoxItem;

// Called synchronously by a dialog for every event its controls send on user
// input, with the kit's event code and the control's id.
using ZetGUIEventCallback = void (*)(UINT event, int controlId);

// The kit's event codes as they reach the event function.
enum ZetGUIEvent : UINT
{
    ZET_GUI_BUTTON_CLICKED = 0x0101,
    ZET_GUI_COMBOBOX_SELECTION_CHANGED = 0x0201,
    ZET_GUI_RADIOBUTTON_CHANGED = 0x0301,
    ZET_GUI_CHECKBOX_CHANGED = 0x0401,
    ZET_GUI_SLIDER_VALUE_CHANGED = 0x0501,
    ZET_GUI_EDITBOX_STRING = 0x0601,
    ZET_GUI_EDITBOX_CHANGE = 0x0602,
    ZET_GUI_LISTBOX_ITEM_DBLCLK = 0x0701,
    ZET_GUI_LISTBOX_SELECTION = 0x0702,
    ZET_GUI_LISTBOX_SELECTION_END = 0x0703,
};

// "d" is a dialog id, "c" a control id. Colours are four floats from 0 to 1.
class IZetGUIManager
{
public:
    virtual ~IZetGUIManager() {}

    // 0, or 2 when the table cannot grow; the lowest empty slot is reused.
    virtual int CreateDialog(int* outId) = 0;
    virtual int ReleaseDialog(int d) = 0;
    // False without asking the dialog while no dialog was ever created.
    virtual bool MsgProc(int d, HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void RefreshDialog(int d) = 0;
    virtual HRESULT RenderDialog(int d, float elapsedTime) = 0;

    virtual void AddStatic(int d, int c, LPCWSTR text, int x, int y, int width, int height,
                           bool isDefault) = 0;
    virtual HRESULT AddButton(int d, int c, LPCWSTR text, int x, int y, int width, int height, UINT hotkey,
                              bool isDefault) = 0;
    virtual HRESULT AddCheckBox(int d, int c, LPCWSTR text, int x, int y, int width, int height,
                                bool isChecked, UINT hotkey, bool isDefault) = 0;
    virtual HRESULT AddRadioButton(int d, int c, UINT group, LPCWSTR text, int x, int y, int width,
                                   int height, bool isChecked, UINT hotkey, bool isDefault) = 0;
    virtual void AddComboBox(int d, int c, int x, int y, int width, int height, UINT hotkey,
                             bool isDefault) = 0;
    virtual HRESULT AddSlider(int d, int c, int x, int y, int width, int height, int min, int max, int value,
                              bool isDefault) = 0;
    virtual HRESULT AddEditBox(int d, int c, LPCWSTR text, int x, int y, int width, int height,
                               bool isDefault) = 0;
    virtual HRESULT AddIMEEditBox(int d, int c, LPCWSTR text, int x, int y, int width, int height,
                                  bool isDefault) = 0;
    virtual HRESULT AddListBox(int d, int c, int x, int y, int width, int height, DWORD style) = 0;
    // Keeps its slot; does nothing and answers 0.
    virtual int Reserved(int, int) = 0;

    virtual bool GetMinimized(int d) = 0;
    virtual void SetMinimized(int d, bool minimized) = 0;
    // Corners top-left, top-right, bottom-left, bottom-right.
    virtual void SetBackgroundColors(int d, float tlRed, float tlGreen, float tlBlue, float tlAlpha,
                                     float trRed, float trGreen, float trBlue, float trAlpha, float blRed,
                                     float blGreen, float blBlue, float blAlpha, float brRed, float brGreen,
                                     float brBlue, float brAlpha) = 0;
    virtual void SetBackgroundColor(int d, float red, float green, float blue, float alpha) = 0;
    virtual void EnableCaption(int d, bool enable) = 0;
    virtual int GetCaptionHeight(int d) = 0;
    virtual void SetCaptionHeight(int d, int height) = 0;
    // Keeps at most 255 characters.
    virtual void SetCaptionText(int d, LPCWSTR text) = 0;
    virtual POINT GetLocation(int d) = 0;
    virtual void SetControlLocation(int d, int c, int x, int y) = 0;
    virtual void SetLocation(int d, int x, int y) = 0;
    virtual void SetControlSize(int d, int c, int width, int height) = 0;
    virtual void SetSize(int d, int width, int height) = 0;
    virtual int GetWidth(int d) = 0;
    virtual int GetHeight(int d) = 0;
    virtual HRESULT SetFont(int d, UINT index, LPCWSTR faceName, LONG height, LONG weight) = 0;
    // True when the texture file could be loaded.
    virtual bool SetTexture(int d, UINT index, LPCWSTR fileName) = 0;
    virtual void SetCallback(int d, ZetGUIEventCallback callback) = 0;

    virtual void SetControlEnabled(int d, int c, bool enabled) = 0;
    virtual bool GetControlEnabled(int d, int c) = 0;
    virtual void SetControlVisible(int d, int c, bool visible) = 0;
    virtual bool GetControlVisible(int d, int c) = 0;
    virtual void SetControlHotkey(int d, int c, UINT hotkey) = 0;
    virtual UINT GetControlHotkey(int d, int c) = 0;
    virtual void SetControlTextColor(int d, int c, float red, float green, float blue, float alpha) = 0;
    // format takes DT_ flags.
    virtual CDXUTElement* SetControlTextFormat(int d, int c, UINT element, DWORD format) = 0;

    virtual HRESULT GetStaticTextCopy(int d, int c, LPWSTR buffer, UINT count) = 0;
    virtual LPCWSTR GetStaticText(int d, int c) = 0;
    virtual HRESULT SetStaticText(int d, int c, LPCWSTR text) = 0;
    virtual HRESULT SetButtonText(int d, int c, LPCWSTR text) = 0;

    virtual bool GetCheckBoxChecked(int d, int c) = 0;
    // Sends no event.
    virtual void SetCheckBoxChecked(int d, int c, bool checked) = 0;
    virtual bool GetRadioButtonChecked(int d, int c) = 0;
    // Sends no event.
    virtual void SetRadioButtonChecked(int d, int c, bool isChecked, bool clearGroup) = 0;
    virtual void SetRadioButtonGroup(int d, int c, UINT group) = 0;
    virtual UINT GetRadioButtonGroup(int d, int c) = 0;

    virtual HRESULT AddComboBoxItem(int d, int c, LPCWSTR text, void* data) = 0;
    virtual void RemoveAllComboBoxItems(int d, int c) = 0;
    virtual void RemoveComboBoxItem(int d, int c, UINT index) = 0;
    virtual bool ContainsComboBoxItem(int d, int c, LPCWSTR text, UINT start) = 0;
    // -1 when the text is not in the box.
    virtual int FindComboBoxItem(int d, int c, LPCWSTR text, UINT start) = 0;
    virtual void* GetComboBoxItemData(int d, int c, LPCWSTR text) = 0;
    virtual void SetComboBoxDropHeight(int d, int c, UINT height) = 0;
    virtual void SetComboBoxScrollBarWidth(int d, int c, int width) = 0;
    virtual void* GetComboBoxSelectedData(int d, int c) = 0;
    virtual DXUTComboBoxItem* GetComboBoxSelectedItem(int d, int c) = 0;
    virtual UINT GetComboBoxItemCount(int d, int c) = 0;
    virtual DXUTComboBoxItem* GetComboBoxItem(int d, int c, UINT index) = 0;
    virtual HRESULT SetComboBoxSelectedByIndex(int d, int c, UINT index) = 0;
    virtual HRESULT SetComboBoxSelectedByText(int d, int c, LPCWSTR text) = 0;
    virtual HRESULT SetComboBoxSelectedByData(int d, int c, void* data) = 0;

    virtual void SetSliderValue(int d, int c, int value) = 0;
    virtual int GetSliderValue(int d, int c) = 0;
    virtual void SetSliderRange(int d, int c, int min, int max) = 0;

    virtual void SetEditBoxText(int d, int c, LPCWSTR text, bool selectAll) = 0;
    virtual LPCWSTR GetEditBoxText(int d, int c) = 0;
    virtual int GetEditBoxTextLength(int d, int c) = 0;
    virtual HRESULT GetEditBoxTextCopy(int d, int c, LPWSTR buffer, UINT count) = 0;
    virtual void ClearEditBoxText(int d, int c) = 0;
    virtual void SetEditBoxTextColor(int d, int c, float red, float green, float blue, float alpha) = 0;
    virtual void SetEditBoxSelectedTextColor(int d, int c, float red, float green, float blue,
                                             float alpha) = 0;
    virtual void SetEditBoxSelectedBackColor(int d, int c, float red, float green, float blue,
                                             float alpha) = 0;
    virtual void SetEditBoxCaretColor(int d, int c, float red, float green, float blue, float alpha) = 0;
    virtual void SetEditBoxBorderWidth(int d, int c, int width) = 0;
    virtual void SetEditBoxSpacing(int d, int c, int spacing) = 0;
    virtual void ParseEditBoxFloatArray(int d, int c, float* values, int count) = 0;
    virtual void SetEditBoxFloatArray(int d, int c, const float* values, int count) = 0;
    // Switches the kit's input method system on or off for all edit boxes.
    virtual void EnableIME(int d, int c, bool enable) = 0;

    virtual DWORD GetListBoxStyle(int d, int c) = 0;
    virtual int GetListBoxSize(int d, int c) = 0;
    virtual void SetListBoxStyle(int d, int c, DWORD style) = 0;
    virtual void SetListBoxScrollBarWidth(int d, int c, int width) = 0;
    virtual void SetListBoxBorder(int d, int c, int border, int margin) = 0;
    virtual HRESULT AddListBoxItem(int d, int c, LPCWSTR text, void* data) = 0;
    virtual HRESULT InsertListBoxItem(int d, int c, int index, LPCWSTR text, void* data) = 0;
    virtual void RemoveListBoxItem(int d, int c, UINT index) = 0;
    // Remove nothing: kept for their slots.
    virtual void RemoveListBoxItemByText(int d, int c, LPCWSTR text) = 0;
    virtual void RemoveListBoxItemByData(int d, int c, void* data) = 0;
    virtual void RemoveAllListBoxItems(int d, int c) = 0;
    virtual DXUTListBoxItem* GetListBoxItem(int d, int c, int index) = 0;
    virtual int GetListBoxSelectedIndex(int d, int c, int previousSelected) = 0;
    virtual DXUTListBoxItem* GetListBoxSelectedItem(int d, int c, int previousSelected) = 0;
    virtual void SelectListBoxItem(int d, int c, int index) = 0;

    // The focused control of every dialog loses the focus.
    virtual void ClearFocus(int d) = 0;
};

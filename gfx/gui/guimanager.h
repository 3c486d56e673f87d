// CZetGUI: the engine's dialogs behind IZetGUIManager. Each dialog is a
// dialog of the framework's kit in a table whose index is the dialog id;
// nearly every operation finds a dialog (and a control of the expected type
// in it) and forwards to one kit call.
//
// Ids that name no dialog or no control of the expected type are answered
// with the failure value of the operation (false, 0, null, E_INVALIDARG or
// nothing) and change nothing.
//
// Ownership: the graphics device owns the manager; the manager owns every
// dialog in its table and the dialogs own their controls. The fonts and
// textures belong to the resource manager handed in (the framework's global
// one), whose device hooks the graphics device drives.
#pragma once

#include <memory>
#include <vector>

#include "dxut/dxutgui.h"
#include "gfx/include/zetguimanager.h"
#include "misc/textlog.h"

class CZetGUI final : public IZetGUIManager
{
public:
    CZetGUI(CDXUTDialogResourceManager* resources, IZetTextLog* log);
    ~CZetGUI() override;
    // Copying is deleted because the table owns each dialog through a unique_ptr, so every dialog
    // has exactly one owning manager.
    CZetGUI(const CZetGUI&) = delete;
    CZetGUI& operator=(const CZetGUI&) = delete;

    // The new dialog's table index is its id and is written through outId; that id is the d every
    // other operation takes.
    int CreateDialog(int* outId) override;
    // GetDialog answers null for an empty slot, so once a dialog is released, later calls with its
    // id get each operation's failure value.
    int ReleaseDialog(int d) override;
    bool MsgProc(int d, HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void RefreshDialog(int d) override;
    HRESULT RenderDialog(int d, float elapsedTime) override;

    void AddStatic(int d, int c, LPCWSTR text, int x, int y, int width, int height, bool isDefault) override;
    HRESULT AddButton(int d, int c, LPCWSTR text, int x, int y, int width, int height, UINT hotkey,
                      bool isDefault) override;
    HRESULT AddCheckBox(int d, int c, LPCWSTR text, int x, int y, int width, int height, bool isChecked,
                        UINT hotkey, bool isDefault) override;
    HRESULT AddRadioButton(int d, int c, UINT group, LPCWSTR text, int x, int y, int width, int height,
                           bool isChecked, UINT hotkey, bool isDefault) override;
    void AddComboBox(int d, int c, int x, int y, int width, int height, UINT hotkey, bool isDefault) override;
    HRESULT AddSlider(int d, int c, int x, int y, int width, int height, int min, int max, int value,
                      bool isDefault) override;
    HRESULT AddEditBox(int d, int c, LPCWSTR text, int x, int y, int width, int height, bool isDefault) override;
    HRESULT AddIMEEditBox(int d, int c, LPCWSTR text, int x, int y, int width, int height,
                          bool isDefault) override;
    HRESULT AddListBox(int d, int c, int x, int y, int width, int height, DWORD style) override;
    // Fills its interface slot; ignores both arguments and always answers 0.
    int Reserved(int, int) override { return 0; }

    bool GetMinimized(int d) override;
    void SetMinimized(int d, bool minimized) override;
    // The four colour groups are the top-left, top-right, bottom-left and bottom-right corners of
    // the dialog's background, which the kit blends between.
    void SetBackgroundColors(int d, float tlRed, float tlGreen, float tlBlue, float tlAlpha, float trRed,
                             float trGreen, float trBlue, float trAlpha, float blRed, float blGreen, float blBlue,
                             float blAlpha, float brRed, float brGreen, float brBlue, float brAlpha) override;
    void SetBackgroundColor(int d, float red, float green, float blue, float alpha) override;
    void EnableCaption(int d, bool enable) override;
    int GetCaptionHeight(int d) override;
    void SetCaptionHeight(int d, int height) override;
    void SetCaptionText(int d, LPCWSTR text) override;
    POINT GetLocation(int d) override;
    void SetControlLocation(int d, int c, int x, int y) override;
    void SetLocation(int d, int x, int y) override;
    void SetControlSize(int d, int c, int width, int height) override;
    void SetSize(int d, int width, int height) override;
    int GetWidth(int d) override;
    int GetHeight(int d) override;
    // index is a slot in the dialog's font table; the font itself is created in the resource
    // manager handed to the constructor.
    HRESULT SetFont(int d, UINT index, LPCWSTR faceName, LONG height, LONG weight) override;
    bool SetTexture(int d, UINT index, LPCWSTR fileName) override;
    void SetCallback(int d, ZetGUIEventCallback callback) override;

    void SetControlEnabled(int d, int c, bool enabled) override;
    bool GetControlEnabled(int d, int c) override;
    void SetControlVisible(int d, int c, bool visible) override;
    bool GetControlVisible(int d, int c) override;
    void SetControlHotkey(int d, int c, UINT hotkey) override;
    UINT GetControlHotkey(int d, int c) override;
    void SetControlTextColor(int d, int c, float red, float green, float blue, float alpha) override;
    // The element belongs to the control inside dialog d, so the pointer must not be freed and is
    // good only while that dialog exists.
    CDXUTElement* SetControlTextFormat(int d, int c, UINT element, DWORD format) override;

    HRESULT GetStaticTextCopy(int d, int c, LPWSTR buffer, UINT count) override;
    // The pointer refers to the control's own text storage; use GetStaticTextCopy with a buffer of
    // count characters to keep the text past later changes.
    LPCWSTR GetStaticText(int d, int c) override;
    HRESULT SetStaticText(int d, int c, LPCWSTR text) override;
    HRESULT SetButtonText(int d, int c, LPCWSTR text) override;

    bool GetCheckBoxChecked(int d, int c) override;
    void SetCheckBoxChecked(int d, int c, bool checked) override;
    bool GetRadioButtonChecked(int d, int c) override;
    // With clearGroup set, the kit unchecks the other radio buttons of the same group before
    // checking this one.
    void SetRadioButtonChecked(int d, int c, bool isChecked, bool clearGroup) override;
    void SetRadioButtonGroup(int d, int c, UINT group) override;
    UINT GetRadioButtonGroup(int d, int c) override;

    HRESULT AddComboBoxItem(int d, int c, LPCWSTR text, void* data) override;
    void RemoveAllComboBoxItems(int d, int c) override;
    void RemoveComboBoxItem(int d, int c, UINT index) override;
    bool ContainsComboBoxItem(int d, int c, LPCWSTR text, UINT start) override;
    // The search begins at index start, so passing a found index plus one finds later items with
    // the same text.
    int FindComboBoxItem(int d, int c, LPCWSTR text, UINT start) override;
    void* GetComboBoxItemData(int d, int c, LPCWSTR text) override;
    void SetComboBoxDropHeight(int d, int c, UINT height) override;
    void SetComboBoxScrollBarWidth(int d, int c, int width) override;
    void* GetComboBoxSelectedData(int d, int c) override;
    // Items are owned by the combo box, so this pointer is never freed by callers and is valid
    // only while the item and its dialog exist.
    DXUTComboBoxItem* GetComboBoxSelectedItem(int d, int c) override;
    UINT GetComboBoxItemCount(int d, int c) override;
    DXUTComboBoxItem* GetComboBoxItem(int d, int c, UINT index) override;
    HRESULT SetComboBoxSelectedByIndex(int d, int c, UINT index) override;
    HRESULT SetComboBoxSelectedByText(int d, int c, LPCWSTR text) override;
    HRESULT SetComboBoxSelectedByData(int d, int c, void* data) override;

    void SetSliderValue(int d, int c, int value) override;
    int GetSliderValue(int d, int c) override;
    void SetSliderRange(int d, int c, int min, int max) override;

    void SetEditBoxText(int d, int c, LPCWSTR text, bool selectAll) override;
    LPCWSTR GetEditBoxText(int d, int c) override;
    int GetEditBoxTextLength(int d, int c) override;
    HRESULT GetEditBoxTextCopy(int d, int c, LPWSTR buffer, UINT count) override;
    void ClearEditBoxText(int d, int c) override;
    void SetEditBoxTextColor(int d, int c, float red, float green, float blue, float alpha) override;
    void SetEditBoxSelectedTextColor(int d, int c, float red, float green, float blue, float alpha) override;
    void SetEditBoxSelectedBackColor(int d, int c, float red, float green, float blue, float alpha) override;
    void SetEditBoxCaretColor(int d, int c, float red, float green, float blue, float alpha) override;
    void SetEditBoxBorderWidth(int d, int c, int width) override;
    void SetEditBoxSpacing(int d, int c, int spacing) override;
    // Reads up to count floats from the edit box's text into values, which must hold count
    // entries; SetEditBoxFloatArray writes count values back as text.
    void ParseEditBoxFloatArray(int d, int c, float* values, int count) override;
    void SetEditBoxFloatArray(int d, int c, const float* values, int count) override;
    void EnableIME(int d, int c, bool enable) override;

    DWORD GetListBoxStyle(int d, int c) override;
    int GetListBoxSize(int d, int c) override;
    void SetListBoxStyle(int d, int c, DWORD style) override;
    void SetListBoxScrollBarWidth(int d, int c, int width) override;
    void SetListBoxBorder(int d, int c, int border, int margin) override;
    HRESULT AddListBoxItem(int d, int c, LPCWSTR text, void* data) override;
    HRESULT InsertListBoxItem(int d, int c, int index, LPCWSTR text, void* data) override;
    void RemoveListBoxItem(int d, int c, UINT index) override;
    void RemoveListBoxItemByText(int d, int c, LPCWSTR text) override;
    void RemoveListBoxItemByData(int d, int c, void* data) override;
    void RemoveAllListBoxItems(int d, int c) override;
    // The item belongs to the list box and must not be freed; removing it or releasing the dialog
    // ends its life.
    DXUTListBoxItem* GetListBoxItem(int d, int c, int index) override;
    // For a multi-selection list, pass -1 to get the first selected index, then each answer to get
    // the next; the kit answers -1 when none remain.
    int GetListBoxSelectedIndex(int d, int c, int previousSelected) override;
    DXUTListBoxItem* GetListBoxSelectedItem(int d, int c, int previousSelected) override;
    void SelectListBoxItem(int d, int c, int index) override;

    void ClearFocus(int d) override;

    // The dialog behind an id; null for an empty slot or an id outside the table.
    CDXUTDialog* GetDialog(int d) const;
    // m_hasDialogs is a byte flag, so any nonzero value reads as true.
    bool HasDialogs() const { return m_hasDialogs != 0; }
    // Counts slots, empty ones included, so it can exceed the number of live dialogs; ids that can
    // name a dialog lie in 0 to size minus 1.
    int GetTableSize() const { return static_cast<int>(m_dialogs.size()); }

private:
    // The control c of the given type in dialog d, null when there is none.
    template <typename T> T* Find(int d, int c, UINT type) const
    {
        // GetDialog does the range and empty-slot check, so a bad d yields null before GetControl
        // is ever reached.
        CDXUTDialog* dialog = GetDialog(d);
        // The static_cast is sound only because GetControl is asked for the matching type
        // constant; callers must pair T with its type, e.g. Find<CDXUTSlider>(d, c,
        // DXUT_CONTROL_SLIDER).
        return dialog != nullptr ? static_cast<T*>(dialog->GetControl(c, type)) : nullptr;
    }
    CDXUTControl* FindAny(int d, int c) const;
    CDXUTEditBox* FindEditBox(int d, int c) const;

    // A plain pointer, not owned here, unlike the dialogs held in m_dialogs.
    CDXUTDialogResourceManager* m_resources;
    IZetTextLog* m_log;
    // Index is the dialog id; a null entry is an empty slot. Resetting or destroying an entry
    // destroys that dialog and, through it, its controls.
    std::vector<std::unique_ptr<CDXUTDialog>> m_dialogs;
    // Starts at 0, so HasDialogs is false for a new manager.
    unsigned char m_hasDialogs = 0;
};

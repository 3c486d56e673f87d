/*
 * CZetGUI keeps a table of DXUT dialogs and hands callers plain int handles into it, so the rest
 * of the engine addresses a dialog by its index d and a control by its id c. Almost every method
 * follows one path: look up the dialog or the typed control, forward the call to the DXUT object,
 * and answer a neutral value when the lookup fails (E_INVALIDARG, 0, -1, nullptr or false). Slots
 * freed by ReleaseDialog are reused by the next CreateDialog, so an id can name a different dialog
 * later. Colours arrive as four floats and are packed by ZetPackColour before the kit sees them.
 */
#include "gfx/gui/guimanager.h"

#include <new>

#include "gfx/core/colour.h"

namespace
{
// What CreateDialog answers when an allocation throws; 0 means the dialog was made.
constexpr int kTableFull = 2;
} // namespace

// A null resource manager falls back to DXUT's global one, so every dialog made here shares one
// manager. The log is optional and is only written to when given.
CZetGUI::CZetGUI(CDXUTDialogResourceManager* resources, IZetTextLog* log)
    : m_resources(resources != nullptr ? resources : DXUTGetGlobalDialogResourceManager()), m_log(log)
{
    if (m_log != nullptr)
        m_log->WriteText(L"GUIManager created\n");
}

// Every slot is reset, including slots already released; resetting an empty slot does nothing, so
// no dialog is freed twice.
CZetGUI::~CZetGUI()
{
    for (int d = 0; d < static_cast<int>(m_dialogs.size()); ++d)
        ReleaseDialog(d);
    m_dialogs.clear();
    if (m_log != nullptr)
        m_log->WriteText(L"GUIManager destroyed\n");
}

// A released slot holds a null pointer, so an id that is in range but freed also yields nullptr;
// every wrapper below relies on this to ignore stale ids.
CDXUTDialog* CZetGUI::GetDialog(int d) const
{
    if (d < 0 || d >= static_cast<int>(m_dialogs.size()))
        return nullptr;
    return m_dialogs[static_cast<std::size_t>(d)].get();
}

// Finds a control by id with no type check; used where any control kind will do (location, size,
// enabling, text format).
CDXUTControl* CZetGUI::FindAny(int d, int c) const
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr ? dialog->GetControl(c) : nullptr;
}

// Edit box calls go through here, so they also work on the input-method kind.
CDXUTEditBox* CZetGUI::FindEditBox(int d, int c) const
{
    // An input-method edit box is an edit box too.
    if (auto* box = Find<CDXUTEditBox>(d, c, DXUT_CONTROL_EDITBOX); box != nullptr)
        return box;
    return Find<CDXUTEditBox>(d, c, DXUT_CONTROL_IMEEDITBOX);
}

// ---- the table ----

int CZetGUI::CreateDialog(int* outId)
{
    // The dialog is built before a slot is chosen, so a failed allocation leaves the table and
    // *outId untouched.
    std::unique_ptr<CDXUTDialog> dialog;
    try
    {
        dialog = std::make_unique<CDXUTDialog>(m_resources);
    }
    catch (const std::bad_alloc&)
    {
        return kTableFull;
    }
    // Each dialog starts with the kit's default control texture; SetTexture can replace it later.
    dialog->Init(m_resources, DXUT_DEFAULT_CONTROL_TEXTURE);
    // The first free slot is reused. For example, with ids 0, 1 and 2 made and 1 released, the
    // next dialog gets id 1 and the table stays at three slots.
    for (std::size_t i = 0; i < m_dialogs.size(); ++i)
        if (m_dialogs[i] == nullptr)
        {
            m_dialogs[i] = std::move(dialog);
            if (outId != nullptr)
                *outId = static_cast<int>(i);
            return 0;
        }
    // Only when no slot is free does the table grow; growth can throw, and that case is answered
    // like a failed allocation.
    try
    {
        m_dialogs.push_back(std::move(dialog));
    }
    catch (const std::bad_alloc&)
    {
        return kTableFull;
    }
    // The new dialog sits at the last index, so its id is the old size.
    if (outId != nullptr)
        *outId = static_cast<int>(m_dialogs.size() - 1);
    // Set only on this path; a reused slot exists only after an earlier append, so the flag is
    // already set then. ReleaseDialog leaves it set.
    m_hasDialogs = 1;
    return 0;
}

// Always answers 0, even for an id out of range; the freed id becomes the one CreateDialog hands
// out next.
int CZetGUI::ReleaseDialog(int d)
{
    if (d >= 0 && d < static_cast<int>(m_dialogs.size()))
        m_dialogs[static_cast<std::size_t>(d)].reset();
    return 0;
}

// Answers true only when the dialog handled the message; with no dialog ever appended, or a freed
// id, every message is left to the caller.
bool CZetGUI::MsgProc(int d, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hasDialogs)
        return false;
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr && dialog->MsgProc(window, message, wParam, lParam);
}

void CZetGUI::RefreshDialog(int d)
{
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->Refresh();
}

// Draws one dialog for this frame; elapsedTime is passed on to the kit.
HRESULT CZetGUI::RenderDialog(int d, float elapsedTime)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr ? dialog->OnRender(elapsedTime) : E_INVALIDARG;
}

// ---- adding controls ----

void CZetGUI::AddStatic(int d, int c, LPCWSTR text, int x, int y, int width, int height, bool isDefault)
{
    // AddStatic and AddComboBox drop the kit's result, so a caller cannot learn whether the
    // control was added.
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->AddStatic(c, text, x, y, width, height, isDefault);
}

// Each Add wrapper passes the control id c on to the kit, which later finds the control by it.
HRESULT CZetGUI::AddButton(int d, int c, LPCWSTR text, int x, int y, int width, int height, UINT hotkey,
                           bool isDefault)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr ? dialog->AddButton(c, text, x, y, width, height, hotkey, isDefault) : E_INVALIDARG;
}

HRESULT CZetGUI::AddCheckBox(int d, int c, LPCWSTR text, int x, int y, int width, int height, bool isChecked,
                             UINT hotkey, bool isDefault)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr ? dialog->AddCheckBox(c, text, x, y, width, height, isChecked, hotkey, isDefault)
                             : E_INVALIDARG;
}

// group ties radio buttons together, so checking one can clear the others of the same group.
HRESULT CZetGUI::AddRadioButton(int d, int c, UINT group, LPCWSTR text, int x, int y, int width, int height,
                                bool isChecked, UINT hotkey, bool isDefault)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr
               ? dialog->AddRadioButton(c, group, text, x, y, width, height, isChecked, hotkey, isDefault)
               : E_INVALIDARG;
}

void CZetGUI::AddComboBox(int d, int c, int x, int y, int width, int height, UINT hotkey, bool isDefault)
{
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->AddComboBox(c, x, y, width, height, hotkey, isDefault);
}

// min, max and value are passed on as they stand; no range is checked here.
HRESULT CZetGUI::AddSlider(int d, int c, int x, int y, int width, int height, int min, int max, int value,
                           bool isDefault)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr ? dialog->AddSlider(c, x, y, width, height, min, max, value, isDefault) : E_INVALIDARG;
}

HRESULT CZetGUI::AddEditBox(int d, int c, LPCWSTR text, int x, int y, int width, int height, bool isDefault)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr ? dialog->AddEditBox(c, text, x, y, width, height, isDefault) : E_INVALIDARG;
}

HRESULT CZetGUI::AddIMEEditBox(int d, int c, LPCWSTR text, int x, int y, int width, int height, bool isDefault)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr ? dialog->AddIMEEditBox(c, text, x, y, width, height, isDefault) : E_INVALIDARG;
}

HRESULT CZetGUI::AddListBox(int d, int c, int x, int y, int width, int height, DWORD style)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr ? dialog->AddListBox(c, x, y, width, height, style) : E_INVALIDARG;
}

// ---- the dialog's attributes ----

bool CZetGUI::GetMinimized(int d)
{
    // An unknown dialog reads as not minimized.
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr && dialog->GetMinimized();
}

void CZetGUI::SetMinimized(int d, bool minimized)
{
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->SetMinimized(minimized);
}

// The four colours are the corners in the order top-left, top-right, bottom-left, bottom-right,
// each packed from components passed straight to ZetPackColour.
void CZetGUI::SetBackgroundColors(int d, float tlRed, float tlGreen, float tlBlue, float tlAlpha, float trRed,
                                  float trGreen, float trBlue, float trAlpha, float blRed, float blGreen,
                                  float blBlue, float blAlpha, float brRed, float brGreen, float brBlue,
                                  float brAlpha)
{
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->SetBackgroundColors(ZetPackColour(tlRed, tlGreen, tlBlue, tlAlpha),
                                    ZetPackColour(trRed, trGreen, trBlue, trAlpha),
                                    ZetPackColour(blRed, blGreen, blBlue, blAlpha),
                                    ZetPackColour(brRed, brGreen, brBlue, brAlpha));
}

// One colour is passed alone, leaving the corner colours to the kit's own overload.
void CZetGUI::SetBackgroundColor(int d, float red, float green, float blue, float alpha)
{
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->SetBackgroundColors(ZetPackColour(red, green, blue, alpha));
}

void CZetGUI::EnableCaption(int d, bool enable)
{
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->EnableCaption(enable);
}

// 0 for an unknown dialog, the same as a dialog with no caption height.
int CZetGUI::GetCaptionHeight(int d)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr ? dialog->GetCaptionHeight() : 0;
}

void CZetGUI::SetCaptionHeight(int d, int height)
{
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->SetCaptionHeight(height);
}

void CZetGUI::SetCaptionText(int d, LPCWSTR text)
{
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->SetCaptionText(text);
}

// An unknown dialog reports {0, 0}, which looks the same as a dialog placed at the origin.
POINT CZetGUI::GetLocation(int d)
{
    POINT pt{0, 0};
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->GetLocation(pt);
    return pt;
}

void CZetGUI::SetControlLocation(int d, int c, int x, int y)
{
    if (CDXUTControl* control = FindAny(d, c); control != nullptr)
        control->SetLocation(x, y);
}

void CZetGUI::SetLocation(int d, int x, int y)
{
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->SetLocation(x, y);
}

void CZetGUI::SetControlSize(int d, int c, int width, int height)
{
    if (CDXUTControl* control = FindAny(d, c); control != nullptr)
        control->SetSize(width, height);
}

// The size set here is the dialog's own; each control keeps its size, which SetControlSize
// changes.
void CZetGUI::SetSize(int d, int width, int height)
{
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->SetSize(width, height);
}

// Width and height read 0 for an unknown dialog.
int CZetGUI::GetWidth(int d)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr ? dialog->GetWidth() : 0;
}

int CZetGUI::GetHeight(int d)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr ? dialog->GetHeight() : 0;
}

// index picks the font slot the dialog's elements refer to.
HRESULT CZetGUI::SetFont(int d, UINT index, LPCWSTR faceName, LONG height, LONG weight)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr ? dialog->SetFont(index, faceName, height, weight) : E_INVALIDARG;
}

// Folds the kit's HRESULT into a bool; false covers both an unknown dialog and a failed load.
bool CZetGUI::SetTexture(int d, UINT index, LPCWSTR fileName)
{
    CDXUTDialog* dialog = GetDialog(d);
    return dialog != nullptr && SUCCEEDED(dialog->SetTexture(index, fileName));
}

// The callback is installed as the dialog's engine event function, which receives the dialog's
// control events.
void CZetGUI::SetCallback(int d, ZetGUIEventCallback callback)
{
    if (CDXUTDialog* dialog = GetDialog(d); dialog != nullptr)
        dialog->SetEngineEventFunction(callback);
}

// ---- any control ----

void CZetGUI::SetControlEnabled(int d, int c, bool enabled)
{
    if (CDXUTControl* control = FindAny(d, c); control != nullptr)
        control->SetEnabled(enabled);
}

// A missing control reads as disabled, and in the next getter as hidden.
bool CZetGUI::GetControlEnabled(int d, int c)
{
    CDXUTControl* control = FindAny(d, c);
    return control != nullptr && control->GetEnabled();
}

void CZetGUI::SetControlVisible(int d, int c, bool visible)
{
    if (CDXUTControl* control = FindAny(d, c); control != nullptr)
        control->SetVisible(visible);
}

bool CZetGUI::GetControlVisible(int d, int c)
{
    CDXUTControl* control = FindAny(d, c);
    return control != nullptr && control->GetVisible();
}

void CZetGUI::SetControlHotkey(int d, int c, UINT hotkey)
{
    if (CDXUTControl* control = FindAny(d, c); control != nullptr)
        control->SetHotkey(hotkey);
}

// 0 for a missing control, which also reads as no hotkey.
UINT CZetGUI::GetControlHotkey(int d, int c)
{
    CDXUTControl* control = FindAny(d, c);
    return control != nullptr ? control->GetHotkey() : 0;
}

void CZetGUI::SetControlTextColor(int d, int c, float red, float green, float blue, float alpha)
{
    if (CDXUTControl* control = FindAny(d, c); control != nullptr)
        control->SetTextColor(ZetPackColour(red, green, blue, alpha));
}

// Sets the draw-text flags of one element of the control and returns that element, so a caller can
// change it further; nullptr when the control or the element index is missing, and nothing is
// changed then.
CDXUTElement* CZetGUI::SetControlTextFormat(int d, int c, UINT element, DWORD format)
{
    CDXUTControl* control = FindAny(d, c);
    CDXUTElement* found = control != nullptr ? control->GetElement(element) : nullptr;
    if (found != nullptr)
        found->m_textFormat = format;
    return found;
}

// ---- statics and buttons ----

HRESULT CZetGUI::GetStaticTextCopy(int d, int c, LPWSTR buffer, UINT count)
{
    CDXUTStatic* control = Find<CDXUTStatic>(d, c, DXUT_CONTROL_STATIC);
    return control != nullptr ? control->GetTextCopy(buffer, count) : E_INVALIDARG;
}

// nullptr for a missing static, so callers must check before reading.
LPCWSTR CZetGUI::GetStaticText(int d, int c)
{
    CDXUTStatic* control = Find<CDXUTStatic>(d, c, DXUT_CONTROL_STATIC);
    return control != nullptr ? control->GetText() : nullptr;
}

HRESULT CZetGUI::SetStaticText(int d, int c, LPCWSTR text)
{
    CDXUTStatic* control = Find<CDXUTStatic>(d, c, DXUT_CONTROL_STATIC);
    return control != nullptr ? control->SetText(text) : E_INVALIDARG;
}

HRESULT CZetGUI::SetButtonText(int d, int c, LPCWSTR text)
{
    CDXUTButton* control = Find<CDXUTButton>(d, c, DXUT_CONTROL_BUTTON);
    return control != nullptr ? control->SetText(text) : E_INVALIDARG;
}

// ---- check boxes and radio buttons ----

bool CZetGUI::GetCheckBoxChecked(int d, int c)
{
    CDXUTCheckBox* control = Find<CDXUTCheckBox>(d, c, DXUT_CONTROL_CHECKBOX);
    return control != nullptr && control->GetChecked();
}

void CZetGUI::SetCheckBoxChecked(int d, int c, bool checked)
{
    if (CDXUTCheckBox* control = Find<CDXUTCheckBox>(d, c, DXUT_CONTROL_CHECKBOX); control != nullptr)
        control->SetChecked(checked);
}

bool CZetGUI::GetRadioButtonChecked(int d, int c)
{
    CDXUTRadioButton* control = Find<CDXUTRadioButton>(d, c, DXUT_CONTROL_RADIOBUTTON);
    return control != nullptr && control->GetChecked();
}

// clearGroup asks the kit to uncheck the other buttons of the same group.
void CZetGUI::SetRadioButtonChecked(int d, int c, bool isChecked, bool clearGroup)
{
    if (CDXUTRadioButton* control = Find<CDXUTRadioButton>(d, c, DXUT_CONTROL_RADIOBUTTON); control != nullptr)
        control->SetChecked(isChecked, clearGroup);
}

void CZetGUI::SetRadioButtonGroup(int d, int c, UINT group)
{
    if (CDXUTRadioButton* control = Find<CDXUTRadioButton>(d, c, DXUT_CONTROL_RADIOBUTTON); control != nullptr)
        control->SetButtonGroup(group);
}

// 0 for a missing radio button, the same as group 0.
UINT CZetGUI::GetRadioButtonGroup(int d, int c)
{
    CDXUTRadioButton* control = Find<CDXUTRadioButton>(d, c, DXUT_CONTROL_RADIOBUTTON);
    return control != nullptr ? control->GetButtonGroup() : 0;
}

// ---- combo boxes ----

HRESULT CZetGUI::AddComboBoxItem(int d, int c, LPCWSTR text, void* data)
{
    CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX);
    return box != nullptr ? box->AddItem(text, data) : E_INVALIDARG;
}

void CZetGUI::RemoveAllComboBoxItems(int d, int c)
{
    if (CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX); box != nullptr)
        box->RemoveAllItems();
}

void CZetGUI::RemoveComboBoxItem(int d, int c, UINT index)
{
    if (CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX); box != nullptr)
        box->RemoveItem(index);
}

// start is the item index where the search by text begins.
bool CZetGUI::ContainsComboBoxItem(int d, int c, LPCWSTR text, UINT start)
{
    CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX);
    return box != nullptr && box->ContainsItem(text, start);
}

// -1 for a missing box, the same answer as an item not found.
int CZetGUI::FindComboBoxItem(int d, int c, LPCWSTR text, UINT start)
{
    CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX);
    return box != nullptr ? box->FindItem(text, start) : -1;
}

// Looks up an item by its text and answers its data pointer, nullptr when the box is missing.
void* CZetGUI::GetComboBoxItemData(int d, int c, LPCWSTR text)
{
    CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX);
    return box != nullptr ? box->GetItemData(text) : nullptr;
}

void CZetGUI::SetComboBoxDropHeight(int d, int c, UINT height)
{
    if (CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX); box != nullptr)
        box->SetDropHeight(height);
}

void CZetGUI::SetComboBoxScrollBarWidth(int d, int c, int width)
{
    if (CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX); box != nullptr)
        box->SetScrollBarWidth(width);
}

void* CZetGUI::GetComboBoxSelectedData(int d, int c)
{
    CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX);
    return box != nullptr ? box->GetSelectedData() : nullptr;
}

// The selected item itself, with its text and data; nullptr when the box is missing.
DXUTComboBoxItem* CZetGUI::GetComboBoxSelectedItem(int d, int c)
{
    CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX);
    return box != nullptr ? box->GetSelectedItem() : nullptr;
}

// 0 for a missing box, the same as an empty one.
UINT CZetGUI::GetComboBoxItemCount(int d, int c)
{
    CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX);
    return box != nullptr ? box->GetNumItems() : 0;
}

DXUTComboBoxItem* CZetGUI::GetComboBoxItem(int d, int c, UINT index)
{
    CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX);
    return box != nullptr ? box->GetItem(index) : nullptr;
}

// The three selectors pick an item by position, by text or by data pointer; each answers
// E_INVALIDARG for a missing box.
HRESULT CZetGUI::SetComboBoxSelectedByIndex(int d, int c, UINT index)
{
    CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX);
    return box != nullptr ? box->SetSelectedByIndex(index) : E_INVALIDARG;
}

HRESULT CZetGUI::SetComboBoxSelectedByText(int d, int c, LPCWSTR text)
{
    CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX);
    return box != nullptr ? box->SetSelectedByText(text) : E_INVALIDARG;
}

HRESULT CZetGUI::SetComboBoxSelectedByData(int d, int c, void* data)
{
    CDXUTComboBox* box = Find<CDXUTComboBox>(d, c, DXUT_CONTROL_COMBOBOX);
    return box != nullptr ? box->SetSelectedByData(data) : E_INVALIDARG;
}

// ---- sliders ----

void CZetGUI::SetSliderValue(int d, int c, int value)
{
    if (CDXUTSlider* slider = Find<CDXUTSlider>(d, c, DXUT_CONTROL_SLIDER); slider != nullptr)
        slider->SetValue(value);
}

// 0 for a missing slider, which can't be told apart from a slider at 0.
int CZetGUI::GetSliderValue(int d, int c)
{
    CDXUTSlider* slider = Find<CDXUTSlider>(d, c, DXUT_CONTROL_SLIDER);
    return slider != nullptr ? slider->GetValue() : 0;
}

// The range is passed on as given, min before max.
void CZetGUI::SetSliderRange(int d, int c, int min, int max)
{
    if (CDXUTSlider* slider = Find<CDXUTSlider>(d, c, DXUT_CONTROL_SLIDER); slider != nullptr)
        slider->SetRange(min, max);
}

// ---- edit boxes ----

void CZetGUI::SetEditBoxText(int d, int c, LPCWSTR text, bool selectAll)
{
    if (CDXUTEditBox* box = FindEditBox(d, c); box != nullptr)
        box->SetText(text, selectAll);
}

// nullptr for a missing edit box, so a caller must check before reading.
LPCWSTR CZetGUI::GetEditBoxText(int d, int c)
{
    CDXUTEditBox* box = FindEditBox(d, c);
    return box != nullptr ? box->GetText() : nullptr;
}

// 0 for a missing box, the same as an empty one.
int CZetGUI::GetEditBoxTextLength(int d, int c)
{
    CDXUTEditBox* box = FindEditBox(d, c);
    return box != nullptr ? box->GetTextLength() : 0;
}

// count is the size of buffer in characters, passed on as given.
HRESULT CZetGUI::GetEditBoxTextCopy(int d, int c, LPWSTR buffer, UINT count)
{
    CDXUTEditBox* box = FindEditBox(d, c);
    return box != nullptr ? box->GetTextCopy(buffer, count) : E_INVALIDARG;
}

void CZetGUI::ClearEditBoxText(int d, int c)
{
    if (CDXUTEditBox* box = FindEditBox(d, c); box != nullptr)
        box->ClearText();
}

void CZetGUI::SetEditBoxTextColor(int d, int c, float red, float green, float blue, float alpha)
{
    if (CDXUTEditBox* box = FindEditBox(d, c); box != nullptr)
        box->SetTextColor(ZetPackColour(red, green, blue, alpha));
}

void CZetGUI::SetEditBoxSelectedTextColor(int d, int c, float red, float green, float blue, float alpha)
{
    if (CDXUTEditBox* box = FindEditBox(d, c); box != nullptr)
        box->SetSelectedTextColor(ZetPackColour(red, green, blue, alpha));
}

void CZetGUI::SetEditBoxSelectedBackColor(int d, int c, float red, float green, float blue, float alpha)
{
    if (CDXUTEditBox* box = FindEditBox(d, c); box != nullptr)
        box->SetSelectedBackColor(ZetPackColour(red, green, blue, alpha));
}

void CZetGUI::SetEditBoxCaretColor(int d, int c, float red, float green, float blue, float alpha)
{
    if (CDXUTEditBox* box = FindEditBox(d, c); box != nullptr)
        box->SetCaretColor(ZetPackColour(red, green, blue, alpha));
}

void CZetGUI::SetEditBoxBorderWidth(int d, int c, int width)
{
    if (CDXUTEditBox* box = FindEditBox(d, c); box != nullptr)
        box->SetBorderWidth(width);
}

void CZetGUI::SetEditBoxSpacing(int d, int c, int spacing)
{
    if (CDXUTEditBox* box = FindEditBox(d, c); box != nullptr)
        box->SetSpacing(spacing);
}

// values must have room for count floats; the parsed numbers are written into it.
void CZetGUI::ParseEditBoxFloatArray(int d, int c, float* values, int count)
{
    if (CDXUTEditBox* box = FindEditBox(d, c); box != nullptr)
        box->ParseFloatArray(values, count);
}

// Writes count floats from values into the box as its text.
void CZetGUI::SetEditBoxFloatArray(int d, int c, const float* values, int count)
{
    if (CDXUTEditBox* box = FindEditBox(d, c); box != nullptr)
        box->SetTextFloatArray(values, count);
}

void CZetGUI::EnableIME(int d, int c, bool enable)
{
    // The switch is the kit's, for all edit boxes; the lookup only keeps the
    // call's shape (its result is not used).
    (void)Find<CDXUTIMEEditBox>(d, c, DXUT_CONTROL_IMEEDITBOX);
    CDXUTIMEEditBox::EnableImeSystem(enable);
}

// ---- list boxes ----

DWORD CZetGUI::GetListBoxStyle(int d, int c)
{
    // 0 for a missing box, the same as style 0.
    CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX);
    return box != nullptr ? box->GetStyle() : 0;
}

// Number of items, 0 when the box is missing.
int CZetGUI::GetListBoxSize(int d, int c)
{
    CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX);
    return box != nullptr ? box->GetSize() : 0;
}

void CZetGUI::SetListBoxStyle(int d, int c, DWORD style)
{
    if (CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX); box != nullptr)
        box->SetStyle(style);
}

void CZetGUI::SetListBoxScrollBarWidth(int d, int c, int width)
{
    if (CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX); box != nullptr)
        box->SetScrollBarWidth(width);
}

void CZetGUI::SetListBoxBorder(int d, int c, int border, int margin)
{
    if (CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX); box != nullptr)
        box->SetBorder(border, margin);
}

// The data pointer is stored with the item and handed back by the item getters.
HRESULT CZetGUI::AddListBoxItem(int d, int c, LPCWSTR text, void* data)
{
    CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX);
    return box != nullptr ? box->AddItem(text, data) : E_INVALIDARG;
}

// index is the position the new item takes, passed on as given.
HRESULT CZetGUI::InsertListBoxItem(int d, int c, int index, LPCWSTR text, void* data)
{
    CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX);
    return box != nullptr ? box->InsertItem(index, text, data) : E_INVALIDARG;
}

// The unsigned index is turned into the int the kit takes.
void CZetGUI::RemoveListBoxItem(int d, int c, UINT index)
{
    if (CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX); box != nullptr)
        box->RemoveItem(static_cast<int>(index));
}

void CZetGUI::RemoveListBoxItemByText(int, int, LPCWSTR) {}

void CZetGUI::RemoveListBoxItemByData(int, int, void*) {}

void CZetGUI::RemoveAllListBoxItems(int d, int c)
{
    if (CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX); box != nullptr)
        box->RemoveAllItems();
}

// nullptr for a missing box; the index itself is checked by the kit.
DXUTListBoxItem* CZetGUI::GetListBoxItem(int d, int c, int index)
{
    CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX);
    return box != nullptr ? box->GetItem(index) : nullptr;
}

// previousSelected is passed on to the kit; a missing box answers -1.
int CZetGUI::GetListBoxSelectedIndex(int d, int c, int previousSelected)
{
    CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX);
    return box != nullptr ? box->GetSelectedIndex(previousSelected) : -1;
}

DXUTListBoxItem* CZetGUI::GetListBoxSelectedItem(int d, int c, int previousSelected)
{
    CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX);
    return box != nullptr ? box->GetSelectedItem(previousSelected) : nullptr;
}

// Selects by position; nothing happens for a missing box.
void CZetGUI::SelectListBoxItem(int d, int c, int index)
{
    if (CDXUTListBox* box = Find<CDXUTListBox>(d, c, DXUT_CONTROL_LISTBOX); box != nullptr)
        box->SelectItem(index);
}

// ClearFocus is called on the class, not on this dialog, so d only decides whether the call is
// made.
void CZetGUI::ClearFocus(int d)
{
    if (GetDialog(d) != nullptr)
        CDXUTDialog::ClearFocus();
}

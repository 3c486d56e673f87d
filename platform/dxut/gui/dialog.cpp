/*
 * A dialog owns its controls, copies skin elements to each one by control type, routes window
 * messages to them, and draws them through one sprite batch. Focus and the pressed control are
 * static pointers shared by all dialogs, so every path that drops or removes controls checks
 * ownership through m_dialog. Hover is tracked per dialog in m_mouseOver. Default fonts, textures
 * and elements are built lazily by EnsureDefaults before first use. During OnRender, m_batchOpen
 * makes the controls' DrawRect, DrawSprite and DrawText calls join the sprite batch, and queued
 * texts are drawn after the sprites in FlushBatch.
 */
#include "dxut/gui/dialog.h"

#include <algorithm>
#include <cwchar>

#include "d3dx/math.h"
#include "dxut/gui/skin.h"
#include "win32/cursor.h"
#include "win32/keys.h"

namespace
{
// The field order must match kColouredVertexFormat: a pre-transformed screen position with rhw,
// then the diffuse colour.
struct ColouredVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD kColouredVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// Every mouse message but the horizontal wheel's, which nothing here reads.
bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_XBUTTONDBLCLK;
}

// Draws a quad of pre-transformed vertices in four corner colours; Direct3D's
// pixel centres lie on whole coordinates, so the quad is shifted by half a
// pixel to cover exactly the pixels of the rectangle.
void DrawColouredQuad(IDirect3DDevice9* device, const RECT& r, D3DCOLOR topLeft, D3DCOLOR topRight,
                      D3DCOLOR bottomLeft, D3DCOLOR bottomRight)
{
    const float left = static_cast<float>(r.left) - 0.5f, right = static_cast<float>(r.right) - 0.5f;
    const float top = static_cast<float>(r.top) - 0.5f, bottom = static_cast<float>(r.bottom) - 0.5f;
    // The strip order is top-left, top-right, bottom-left, bottom-right, which makes two triangles
    // that cover the quad. Any other order would draw a twisted shape.
    const ColouredVertex vertices[4] = {
        {left, top, 0.5f, 1.0f, topLeft},
        {right, top, 0.5f, 1.0f, topRight},
        {left, bottom, 0.5f, 1.0f, bottomLeft},
        {right, bottom, 0.5f, 1.0f, bottomRight},
    };
    // The fixed-function path is set so that stage 0 takes both colour and alpha from the vertex
    // diffuse alone, with no texture.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetTexture(0, nullptr);
    device->SetFVF(kColouredVertexFormat);
    // Source-alpha blending lets translucent corner colours show the scene through them. Depth
    // testing is turned off so the scene's depth cannot hide the quad.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(ColouredVertex));
    // Only the stage ops and depth test are put back afterwards. The blend states, FVF and cleared
    // shaders stay as set here.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
}
} // namespace

// A null manager means the dialog uses the global resource manager.
CDXUTDialog::CDXUTDialog(CDXUTDialogResourceManager* manager)
    : m_manager(manager != nullptr ? manager : DXUTGetGlobalDialogResourceManager())
{
}

CDXUTDialog::~CDXUTDialog()
{
    // Removing the controls first clears any shared focus or pressed pointer into this dialog
    // before the controls are destroyed.
    RemoveAllControls();
}

IDirect3DDevice9* CDXUTDialog::Device() const
{
    return m_manager->GetD3DDevice();
}

// The flag is set before the work, so the defaults are built only once. Init clears the flag to
// rebuild them. Font 0 and texture 0 are filled only when absent, so ones set earlier are kept.
void CDXUTDialog::EnsureDefaults()
{
    if (m_defaultsReady)
        return;
    m_defaultsReady = true;
    if (GetFont(0) == nullptr)
        SetFont(0, L"Arial", 14, FW_NORMAL);
    if (GetTexture(0) == nullptr)
        SetTexture(0, DXUT_DEFAULT_CONTROL_TEXTURE);
    InitDefaultElements();
}

// Builds the default element table keyed by control type and element slot. Each block resets
// element to {} so that no texture, font or colour carries over from the block before.
void CDXUTDialog::InitDefaultElements()
{
    using namespace dxut_skin;
    const D3DCOLOR white = D3DCOLOR_ARGB(255, 255, 255, 255);
    const D3DCOLOR dark = D3DCOLOR_ARGB(255, 16, 16, 16);
    const D3DCOLOR label = D3DCOLOR_ARGB(255, 20, 24, 36);
    CDXUTElement element;
    auto add = [this](UINT type, UINT index, const CDXUTElement& e) { SetDefaultElement(type, index, &e); };

    // The caption element is blended to its normal state here and again on each frame in OnRender,
    // before its text is drawn.
    m_captionElement.SetFont(0, white, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    m_captionElement.m_fontColor.Blend(DXUT_STATE_NORMAL);

    // Static.
    element = {};
    // Labels are dark, for the light scenes the engine's programs clear to,
    // and run past their control's right edge rather than being cut.
    element.SetFont(0, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    element.m_fontColor.m_states[DXUT_STATE_DISABLED] = D3DCOLOR_ARGB(200, 110, 110, 110);
    add(DXUT_CONTROL_STATIC, 0, element);

    // Button: the face, then the lighter face over it for mouse over, focus and press.
    element = {};
    element.SetTexture(0, &kButton, white, kButtonBorder);
    element.SetFont(0, white, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    element.m_fontColor.m_states[DXUT_STATE_DISABLED] = D3DCOLOR_ARGB(200, 160, 160, 160);
    add(DXUT_CONTROL_BUTTON, 0, element);
    element = {};
    // The overlay is fully transparent in the normal state. DrawSprite skips alpha 0, so the
    // overlay only appears at 80 (focus), 160 (mouse over) or 255 (pressed).
    element.SetTexture(0, &kButtonFill, D3DCOLOR_ARGB(0, 255, 255, 255), kButtonBorder);
    element.m_textureColor.m_states[DXUT_STATE_MOUSEOVER] = D3DCOLOR_ARGB(160, 255, 255, 255);
    element.m_textureColor.m_states[DXUT_STATE_PRESSED] = D3DCOLOR_ARGB(255, 255, 255, 255);
    element.m_textureColor.m_states[DXUT_STATE_FOCUS] = D3DCOLOR_ARGB(80, 255, 255, 255);
    element.m_textureColor.m_states[DXUT_STATE_DISABLED] = 0;
    add(DXUT_CONTROL_BUTTON, 1, element);

    // Check box and radio button: box with label, then the mark.
    for (const auto& [type, box, mark] : {std::tuple{DXUT_CONTROL_CHECKBOX, kCheckBox, kCheckMark},
                                          std::tuple{DXUT_CONTROL_RADIOBUTTON, kRadioButton, kRadioDot}})
    {
        // Both kinds share one layout and differ only in source rectangles. Slot 0 carries the box
        // and the label font, and slot 1 carries the mark.
        element = {};
        element.SetTexture(0, &box, white);
        element.m_textureColor.m_states[DXUT_STATE_MOUSEOVER] = D3DCOLOR_ARGB(255, 215, 230, 255);
        element.m_textureColor.m_states[DXUT_STATE_PRESSED] = D3DCOLOR_ARGB(255, 190, 210, 255);
        element.SetFont(0, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        element.m_fontColor.m_states[DXUT_STATE_DISABLED] = D3DCOLOR_ARGB(200, 110, 110, 110);
        add(type, 0, element);
        element = {};
        element.SetTexture(0, &mark, white);
        add(type, 1, element);
    }

    // Slider: track, thumb.
    element = {};
    element.SetTexture(0, &kSliderTrack, white, kSliderTrackBorder);
    add(DXUT_CONTROL_SLIDER, 0, element);
    element = {};
    element.SetTexture(0, &kSliderThumb, white);
    element.m_textureColor.m_states[DXUT_STATE_MOUSEOVER] = D3DCOLOR_ARGB(255, 255, 255, 210);
    element.m_textureColor.m_states[DXUT_STATE_PRESSED] = D3DCOLOR_ARGB(255, 255, 240, 170);
    add(DXUT_CONTROL_SLIDER, 1, element);

    // Combo box: main, arrow button, drop-down list, selection.
    element = {};
    element.SetTexture(0, &kComboMain, white, kButtonBorder);
    element.m_textureColor.m_states[DXUT_STATE_MOUSEOVER] = D3DCOLOR_ARGB(255, 225, 235, 255);
    element.m_textureColor.m_states[DXUT_STATE_PRESSED] = D3DCOLOR_ARGB(255, 200, 215, 255);
    element.SetFont(0, white, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    add(DXUT_CONTROL_COMBOBOX, 0, element);
    element = {};
    element.SetTexture(0, &kComboButton, white);
    element.m_textureColor.m_states[DXUT_STATE_MOUSEOVER] = D3DCOLOR_ARGB(255, 225, 235, 255);
    add(DXUT_CONTROL_COMBOBOX, 1, element);
    element = {};
    element.SetTexture(0, &kDropDown, white, kFieldBorder);
    element.SetFont(0, dark, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    add(DXUT_CONTROL_COMBOBOX, 2, element);
    element = {};
    element.SetTexture(0, &kSelection, white, 2);
    element.SetFont(0, white, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    add(DXUT_CONTROL_COMBOBOX, 3, element);

    // Scroll bar: track, up arrow, down arrow, thumb.
    const RECT scrollParts[4] = {kScrollTrack, kScrollUp, kScrollDown, kScrollThumb};
    // Only the thumb (i == 3) keeps a border of 4, so it can stretch without distorting its ends.
    // The track and arrows have border 0 and are scaled whole.
    for (UINT i = 0; i < 4; ++i)
    {
        element = {};
        element.SetTexture(0, &scrollParts[i], white, i == 3 ? 4 : 0);
        element.m_textureColor.m_states[DXUT_STATE_DISABLED] = D3DCOLOR_ARGB(255, 200, 200, 200);
        add(DXUT_CONTROL_SCROLLBAR, i, element);
    }

    // Edit boxes: the field.
    element = {};
    element.SetTexture(0, &kEditField, white, kFieldBorder);
    element.SetFont(0, dark, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    add(DXUT_CONTROL_EDITBOX, 0, element);
    // Both edit box types get the same field element.
    add(DXUT_CONTROL_IMEEDITBOX, 0, element);

    // List box: frame, selection.
    element = {};
    element.SetTexture(0, &kListBox, white, kFieldBorder);
    element.SetFont(0, dark, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    add(DXUT_CONTROL_LISTBOX, 0, element);
    element = {};
    element.SetTexture(0, &kSelection, white, 2);
    element.SetFont(0, white, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    add(DXUT_CONTROL_LISTBOX, 1, element);
}

// Replaces the entry for a matching (type, index) pair, or else appends a copy. Controls already
// initialised keep the elements they copied in InitControl. Init's rebuild overwrites any custom
// entries in the slots it sets.
HRESULT CDXUTDialog::SetDefaultElement(UINT controlType, UINT index, const CDXUTElement* element)
{
    if (element == nullptr)
        return E_INVALIDARG;
    for (ElementHolder& holder : m_defaultElements)
        if (holder.m_controlType == controlType && holder.m_index == index)
        {
            holder.m_element = *element;
            return S_OK;
        }
    m_defaultElements.push_back(ElementHolder{controlType, index, *element});
    return S_OK;
}

CDXUTElement* CDXUTDialog::GetDefaultElement(UINT controlType, UINT index)
{
    // Defaults are built first, so a lookup never finds an empty table. The pointer returned
    // points into the vector and becomes invalid if a later SetDefaultElement appends.
    EnsureDefaults();
    for (ElementHolder& holder : m_defaultElements)
        if (holder.m_controlType == controlType && holder.m_index == index)
            return &holder.m_element;
    return nullptr;
}

// ---- controls ----

HRESULT CDXUTDialog::InitControl(CDXUTControl* control)
{
    if (control == nullptr)
        return E_INVALIDARG;
    EnsureDefaults();
    control->m_dialog = this;
    // The index is the position the control takes when AddControl appends it. OnCycleFocus relies
    // on m_index matching that position.
    control->m_index = static_cast<UINT>(m_controls.size());
    // Every default element for the control's type goes into its matching slot. SetElement grows
    // the control's list as needed.
    for (const ElementHolder& holder : m_defaultElements)
        if (holder.m_controlType == control->GetType())
            control->SetElement(holder.m_index, &holder.m_element);
    // The control's own OnInit result decides success. On failure AddControl does not keep the
    // control.
    return control->OnInit();
}

HRESULT CDXUTDialog::AddControl(std::unique_ptr<CDXUTControl> control)
{
    if (control == nullptr)
        return E_INVALIDARG;
    // The control is initialised before it is stored, so a failing control never enters m_controls
    // and is freed with the unique_ptr.
    if (const HRESULT hr = InitControl(control.get()); FAILED(hr))
        return hr;
    try
    {
        m_controls.push_back(std::move(control));
    }
    catch (const std::bad_alloc&)
    {
        // A failed push_back leaves the control with the parameter, which frees it on return.
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

namespace
{
// The steps every Add shares: made, taken into the dialog, placed.
template <typename T> HRESULT AddPlaced(CDXUTDialog& dialog, T** created, int id, int x, int y, int width,
                                        int height, T*& out)
{
    // out is set before the add so the caller's created pointer can be reset to null if adding
    // fails. The ID, location and size are applied only after InitControl has run; SetLocation and
    // SetSize each recompute the bounding box.
    auto control = std::make_unique<T>(&dialog);
    out = control.get();
    if (created != nullptr)
        *created = out;
    if (const HRESULT hr = dialog.AddControl(std::move(control)); FAILED(hr))
    {
        if (created != nullptr)
            *created = nullptr;
        return hr;
    }
    out->SetID(id);
    out->SetLocation(x, y);
    out->SetSize(width, height);
    return S_OK;
}
} // namespace

HRESULT CDXUTDialog::AddStatic(int id, LPCWSTR text, int x, int y, int width, int height, bool isDefault,
                               CDXUTStatic** created)
{
    CDXUTStatic* control = nullptr;
    if (const HRESULT hr = AddPlaced(*this, created, id, x, y, width, height, control); FAILED(hr))
        return hr;
    // Text and the default flag are applied after placement. m_isDefault is what Enter and
    // FocusDefaultControl look for.
    control->SetText(text);
    control->m_isDefault = isDefault;
    return S_OK;
}

HRESULT CDXUTDialog::AddButton(int id, LPCWSTR text, int x, int y, int width, int height, UINT hotkey,
                               bool isDefault, CDXUTButton** created)
{
    CDXUTButton* control = nullptr;
    if (const HRESULT hr = AddPlaced(*this, created, id, x, y, width, height, control); FAILED(hr))
        return hr;
    control->SetText(text);
    control->SetHotkey(hotkey);
    control->m_isDefault = isDefault;
    return S_OK;
}

HRESULT CDXUTDialog::AddCheckBox(int id, LPCWSTR text, int x, int y, int width, int height, bool checked,
                                 UINT hotkey, bool isDefault, CDXUTCheckBox** created)
{
    CDXUTCheckBox* control = nullptr;
    if (const HRESULT hr = AddPlaced(*this, created, id, x, y, width, height, control); FAILED(hr))
        return hr;
    control->SetText(text);
    control->SetHotkey(hotkey);
    control->m_isDefault = isDefault;
    control->SetChecked(checked);
    return S_OK;
}

HRESULT CDXUTDialog::AddRadioButton(int id, UINT group, LPCWSTR text, int x, int y, int width, int height,
                                    bool checked, UINT hotkey, bool isDefault, CDXUTRadioButton** created)
{
    CDXUTRadioButton* control = nullptr;
    if (const HRESULT hr = AddPlaced(*this, created, id, x, y, width, height, control); FAILED(hr))
        return hr;
    control->SetText(text);
    control->SetHotkey(hotkey);
    control->m_isDefault = isDefault;
    // The group is assigned before the checked state is set.
    control->SetButtonGroup(group);
    control->SetChecked(checked);
    return S_OK;
}

HRESULT CDXUTDialog::AddComboBox(int id, int x, int y, int width, int height, UINT hotkey, bool isDefault,
                                 CDXUTComboBox** created)
{
    CDXUTComboBox* control = nullptr;
    if (const HRESULT hr = AddPlaced(*this, created, id, x, y, width, height, control); FAILED(hr))
        return hr;
    control->SetHotkey(hotkey);
    control->m_isDefault = isDefault;
    return S_OK;
}

HRESULT CDXUTDialog::AddSlider(int id, int x, int y, int width, int height, int min, int max, int value,
                               bool isDefault, CDXUTSlider** created)
{
    CDXUTSlider* control = nullptr;
    if (const HRESULT hr = AddPlaced(*this, created, id, x, y, width, height, control); FAILED(hr))
        return hr;
    control->m_isDefault = isDefault;
    // The range is set before the value.
    control->SetRange(min, max);
    control->SetValue(value);
    return S_OK;
}

HRESULT CDXUTDialog::AddEditBox(int id, LPCWSTR text, int x, int y, int width, int height, bool isDefault,
                                CDXUTEditBox** created)
{
    CDXUTEditBox* control = nullptr;
    if (const HRESULT hr = AddPlaced(*this, created, id, x, y, width, height, control); FAILED(hr))
        return hr;
    control->m_isDefault = isDefault;
    control->SetText(text);
    return S_OK;
}

HRESULT CDXUTDialog::AddIMEEditBox(int id, LPCWSTR text, int x, int y, int width, int height, bool isDefault,
                                   CDXUTIMEEditBox** created)
{
    CDXUTIMEEditBox* control = nullptr;
    if (const HRESULT hr = AddPlaced(*this, created, id, x, y, width, height, control); FAILED(hr))
        return hr;
    control->m_isDefault = isDefault;
    control->SetText(text);
    return S_OK;
}

HRESULT CDXUTDialog::AddListBox(int id, int x, int y, int width, int height, DWORD style, CDXUTListBox** created)
{
    CDXUTListBox* control = nullptr;
    if (const HRESULT hr = AddPlaced(*this, created, id, x, y, width, height, control); FAILED(hr))
        return hr;
    // List boxes take a style only; they get no hotkey and no default flag.
    control->SetStyle(style);
    return S_OK;
}

CDXUTControl* CDXUTDialog::GetControl(int id) const
{
    // The first control with the ID wins, so with duplicate IDs the earliest added is returned.
    for (const auto& control : m_controls)
        if (control->GetID() == id)
            return control.get();
    return nullptr;
}

CDXUTControl* CDXUTDialog::GetControl(int id, UINT type) const
{
    for (const auto& control : m_controls)
        if (control->GetID() == id && control->GetType() == type)
            return control.get();
    return nullptr;
}

// Controls that are disabled or hidden are skipped, so a click passes through them to whatever
// lies beneath.
CDXUTControl* CDXUTDialog::GetControlAtPoint(POINT pt) const
{
    // The last added lies on top.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
        if ((*it)->GetEnabled() && (*it)->GetVisible() && (*it)->ContainsPoint(pt))
            return it->get();
    return nullptr;
}

bool CDXUTDialog::GetControlEnabled(int id) const
{
    const CDXUTControl* control = GetControl(id);
    // An unknown ID reads as disabled.
    return control != nullptr && control->GetEnabled();
}

void CDXUTDialog::SetControlEnabled(int id, bool enabled)
{
    if (CDXUTControl* control = GetControl(id); control != nullptr)
        control->SetEnabled(enabled);
}

void CDXUTDialog::RemoveControl(int id)
{
    // Only the first control with the ID is removed.
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it)
        if ((*it)->GetID() == id)
        {
            CDXUTControl* control = it->get();
            // The shared and per-dialog pointers are cleared before the erase so that none is left
            // dangling.
            if (s_focus == control)
                s_focus = nullptr;
            if (s_pressed == control)
                s_pressed = nullptr;
            if (m_mouseOver == control)
                m_mouseOver = nullptr;
            m_controls.erase(it);
            // Renumbering keeps m_index equal to each control's position. After removing index 1
            // of three controls, the former index 2 becomes 1.
            for (std::size_t i = 0; i < m_controls.size(); ++i)
                m_controls[i]->m_index = static_cast<UINT>(i);
            return;
        }
}

void CDXUTDialog::RemoveAllControls()
{
    // The focus and the pressed control are shared by all dialogs; never
    // leave them pointing into controls that are gone.
    if (s_focus != nullptr && s_focus->m_dialog == this)
        s_focus = nullptr;
    if (s_pressed != nullptr && s_pressed->m_dialog == this)
        s_pressed = nullptr;
    m_mouseOver = nullptr;
    m_controls.clear();
}

void CDXUTDialog::ClearRadioButtonGroup(UINT group)
{
    for (const auto& control : m_controls)
        if (control->GetType() == DXUT_CONTROL_RADIOBUTTON)
        {
            // The cast relies on the type tag DXUT_CONTROL_RADIOBUTTON being set only by radio
            // buttons.
            auto* radio = static_cast<CDXUTRadioButton*>(control.get());
            if (radio->GetButtonGroup() == group)
                radio->SetChecked(false, false);
        }
}

void CDXUTDialog::ClearComboBox(int id)
{
    // An ID with no combo box does nothing.
    if (CDXUTComboBox* box = GetComboBox(id); box != nullptr)
        box->RemoveAllItems();
}

// ---- events and focus ----

void CDXUTDialog::SendEvent(UINT event, bool triggeredByUser, CDXUTControl* control)
{
    // Events not caused by the user are dropped unless m_nonUserEvents is set. When a callback
    // exists, m_engineEvent is not called.
    if (control == nullptr || (!triggeredByUser && !m_nonUserEvents))
        return;
    if (m_callback != nullptr)
        m_callback(event, control->GetID(), control, m_callbackContext);
    else if (m_engineEvent != nullptr)
        m_engineEvent(event, control->GetID());
}

void CDXUTDialog::RequestFocus(CDXUTControl* control)
{
    // Nothing happens for null, for the current focus, or for a control that cannot take focus.
    // Because s_focus is shared, this can take the focus away from another dialog.
    if (control == nullptr || s_focus == control || !control->CanHaveFocus())
        return;
    // The old control hears OnFocusOut before the new one hears OnFocusIn.
    if (s_focus != nullptr)
        s_focus->OnFocusOut();
    control->OnFocusIn();
    s_focus = control;
}

void CDXUTDialog::ClearFocus()
{
    if (s_focus != nullptr)
    {
        s_focus->OnFocusOut();
        s_focus = nullptr;
    }
}

void CDXUTDialog::FocusDefaultControl()
{
    for (const auto& control : m_controls)
        if (control->m_isDefault)
        {
            // Clearing first makes RequestFocus run even when the default control already has
            // focus, so it gets OnFocusOut then OnFocusIn again. If it cannot take focus, the
            // focus ends up cleared.
            ClearFocus();
            RequestFocus(control.get());
            return;
        }
}

void CDXUTDialog::Refresh()
{
    // Shared pointers into this dialog are dropped before each control resets its own flags. The
    // default control is focused again only when keyboard input is on.
    if (s_focus != nullptr && s_focus->m_dialog == this)
        ClearFocus();
    if (s_pressed != nullptr && s_pressed->m_dialog == this)
        s_pressed = nullptr;
    m_mouseOver = nullptr;
    for (const auto& control : m_controls)
        control->Refresh();
    if (m_keyboardInput)
        FocusDefaultControl();
}

bool CDXUTDialog::OnCycleFocus(bool forward)
{
    if (m_controls.empty())
        return false;
    const int count = static_cast<int>(m_controls.size());
    // A start of -1 means focus is elsewhere, so forward begins at index 0 and backward at count -
    // 1.
    int start = -1;
    if (s_focus != nullptr && s_focus->m_dialog == this)
        start = static_cast<int>(s_focus->m_index);
    // Stepping up to count reaches the current control last, so focus stays put if it is the only
    // focusable one.
    for (int step = 1; step <= count; ++step)
    {
        int index = forward ? start + step : start - step;
        // The double modulo wraps negative indices. With count 3 and start 0 going backward, -1
        // becomes ((-1 % 3) + 3) % 3 = 2.
        index = ((index % count) + count) % count;
        CDXUTControl* control = m_controls[static_cast<std::size_t>(index)].get();
        if (control->CanHaveFocus())
        {
            RequestFocus(control);
            return true;
        }
    }
    return false;
}

void CDXUTDialog::OnMouseMove(POINT pt)
{
    CDXUTControl* control = GetControlAtPoint(pt);
    // An unchanged target sends no events. Otherwise the old control hears OnMouseLeave before the
    // new one hears OnMouseEnter.
    if (control == m_mouseOver)
        return;
    if (m_mouseOver != nullptr)
        m_mouseOver->OnMouseLeave();
    m_mouseOver = control;
    if (control != nullptr)
        control->OnMouseEnter();
}

bool CDXUTDialog::MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_visible)
        return false;
    // Messages go to the focused control only when it belongs to this dialog and is enabled.
    const bool focusHere = s_focus != nullptr && s_focus->m_dialog == this && s_focus->GetEnabled();

    // The caption: a click on it folds the dialog up or out.
    if (m_caption && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_LBUTTONUP))
    {
        // The caption band is the top m_captionHeight rows of the dialog, measured from m_x and
        // m_y. With m_y 100 and a height of 18, a click at y 110 gives y 10, which is inside.
        const int x = GET_X_LPARAM(lParam) - m_x, y = GET_Y_LPARAM(lParam) - m_y;
        const bool inCaption = x >= 0 && x < m_width && y >= 0 && y < m_captionHeight;
        // A press in the caption starts m_drag. The matching release toggles folding only if it is
        // still inside, and a release elsewhere just ends the drag.
        if (message != WM_LBUTTONUP && inCaption)
        {
            m_drag = true;
            return true;
        }
        if (message == WM_LBUTTONUP && m_drag)
        {
            m_drag = false;
            if (inCaption)
                m_minimized = !m_minimized;
            return true;
        }
    }
    // A folded dialog takes no further input.
    if (m_minimized)
        return false;

    // The focused control sees every message first, before any keyboard or mouse routing.
    if (focusHere && s_focus->MsgProc(message, wParam, lParam))
        return true;

    switch (message)
    {
    case WM_ACTIVATEAPP:
        if (focusHere)
        {
            // A nonzero wParam means the app was activated. The focus is announced again without
            // changing s_focus, and false lets others see the message.
            if (wParam != 0)
                s_focus->OnFocusIn();
            else
                s_focus->OnFocusOut();
        }
        return false;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (focusHere && s_focus->HandleKeyboard(message, wParam, lParam))
            return true;
        if (message == WM_KEYDOWN && m_keyboardInput)
        {
            // Hotkey 0 means none. The first matching enabled, visible control in add order wins.
            for (const auto& control : m_controls)
                if (control->GetHotkey() != 0 && control->GetHotkey() == wParam && control->GetEnabled() &&
                    control->GetVisible())
                {
                    control->OnHotkey();
                    return true;
                }
            // Enter fires the first enabled, visible default control through OnHotkey.
            if (wParam == VK_RETURN)
                for (const auto& control : m_controls)
                    if (control->m_isDefault && control->GetEnabled() && control->GetVisible())
                    {
                        control->OnHotkey();
                        return true;
                    }
            if (wParam == VK_TAB)
                return OnCycleFocus((GetKeyState(VK_SHIFT) & 0x8000) == 0);
        }
        return false;
    default:
        break;
    }

    if (!IsMouseMessage(message) || !m_mouseInput)
        return false;

    // The wheel message carries screen coordinates, while the other mouse messages are
    // client-relative, hence ScreenToClient. Subtracting the origin and caption gives control
    // space: with m_x 10, m_y 20 and caption 18, client (50, 60) becomes (40, 22).
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (message == WM_MOUSEWHEEL && window != nullptr)
        ScreenToClient(window, &pt);
    pt.x -= m_x;
    pt.y -= m_y + (m_caption ? m_captionHeight : 0);

    // Hover is updated before any control handles the message.
    if (message == WM_MOUSEMOVE)
        OnMouseMove(pt);

    // The control that took the button keeps the mouse until it lets go.
    if (s_pressed != nullptr && s_pressed->m_dialog == this && s_pressed->GetEnabled() &&
        s_pressed->HandleMouse(message, pt, wParam, lParam))
        return true;
    // The focused control is tried next, unless it is the pressed one already asked.
    if (focusHere && s_focus != s_pressed && s_focus->HandleMouse(message, pt, wParam, lParam))
        return true;
    // Last is the control under the point, skipping any already asked above.
    CDXUTControl* control = GetControlAtPoint(pt);
    if (control != nullptr && control != s_focus && control != s_pressed &&
        control->HandleMouse(message, pt, wParam, lParam))
        return true;
    // A click on nothing takes the focus away.
    if (message == WM_LBUTTONDOWN && focusHere && control == nullptr)
    {
        s_focus->OnFocusOut();
        s_focus = nullptr;
    }
    return false;
}

// ---- attributes ----

void CDXUTDialog::SetBackgroundColors(D3DCOLOR topLeft, D3DCOLOR topRight, D3DCOLOR bottomLeft,
                                      D3DCOLOR bottomRight)
{
    // The corners are stored top-left, top-right, bottom-left, bottom-right, the order
    // DrawColouredQuad takes.
    m_colors[0] = topLeft;
    m_colors[1] = topRight;
    m_colors[2] = bottomLeft;
    m_colors[3] = bottomRight;
}

void CDXUTDialog::GetBackgroundColors(D3DCOLOR corners[4]) const
{
    // corners must hold four colours.
    std::copy(m_colors, m_colors + 4, corners);
}

void CDXUTDialog::SetCaptionText(const WCHAR* text)
{
    if (text == nullptr)
    {
        m_captionText[0] = L'\0';
        return;
    }
    // At most 255 characters are copied, and the terminator is written explicitly because wcsncpy
    // omits it when the source is longer.
    std::wcsncpy(m_captionText, text, 255);
    m_captionText[255] = L'\0';
}

HRESULT CDXUTDialog::SetFont(UINT index, LPCWSTR faceName, LONG height, LONG weight)
{
    // Font slots are capped at 256. The manager returns a shared font index, and a negative one
    // means it failed.
    if (index > 255)
        return E_INVALIDARG;
    const int font = m_manager->AddFont(faceName, height, weight);
    if (font < 0)
        return E_FAIL;
    // Slots skipped by the resize hold -1.
    if (m_fonts.size() <= index)
        m_fonts.resize(index + 1, -1);
    m_fonts[index] = font;
    return S_OK;
}

DXUTFontNode* CDXUTDialog::GetFont(UINT index) const
{
    // A slot past the end gives null without asking the manager.
    return index < m_fonts.size() ? m_manager->GetFontNode(m_fonts[index]) : nullptr;
}

HRESULT CDXUTDialog::SetTexture(UINT index, LPCWSTR fileName)
{
    // Texture slots follow the same rules as fonts: at most 256, with -1 in unset slots.
    if (index > 255)
        return E_INVALIDARG;
    const int texture = m_manager->AddTexture(fileName);
    if (texture < 0)
        return E_FAIL;
    if (m_textures.size() <= index)
        m_textures.resize(index + 1, -1);
    m_textures[index] = texture;
    return S_OK;
}

DXUTTextureNode* CDXUTDialog::GetTexture(UINT index) const
{
    return index < m_textures.size() ? m_manager->GetTextureNode(m_textures[index]) : nullptr;
}

// ---- drawing ----

HRESULT CDXUTDialog::DrawRect(const RECT* rect, D3DCOLOR color)
{
    // rect is in control space and is shifted by the dialog origin plus the caption height.
    if (rect == nullptr)
        return E_INVALIDARG;
    IDirect3DDevice9* device = Device();
    if (device == nullptr)
        return E_FAIL;
    const int dy = m_caption ? m_captionHeight : 0;
    if (m_batchOpen)
    {
        // Inside a frame of the dialog the rectangle joins the sprite batch,
        // tinted from the skin's white block.
        DXUTTextureNode* node = GetTexture(0);
        // Inside a batch, the rectangle is drawn as a sprite so it keeps its order with other
        // sprites. A 100 by 20 rectangle from a w by h white block scales by 100/w and 20/h.
        if (node != nullptr && node->m_texture != nullptr)
        {
            ID3DXSprite* sprite = m_manager->GetSprite();
            const float width = static_cast<float>(rect->right - rect->left);
            const float height = static_cast<float>(rect->bottom - rect->top);
            const RECT& src = dxut_skin::kWhiteInner;
            D3DXMATRIX scale, move;
            D3DXMatrixScaling(&scale, width / static_cast<float>(src.right - src.left),
                              height / static_cast<float>(src.bottom - src.top), 1.0f);
            D3DXMatrixTranslation(&move, static_cast<float>(rect->left + m_x), static_cast<float>(rect->top + m_y + dy),
                                  0.0f);
            // D3DX matrices act on row vectors, so scale * move scales first and then translates.
            D3DXMATRIX transform = scale * move;
            sprite->SetTransform(&transform);
            return sprite->Draw(node->m_texture, &src, nullptr, nullptr, color);
        }
    }
    // Outside a batch, or with no texture 0, the quad is drawn at once and lies beneath anything
    // still waiting in a sprite batch.
    const RECT screen = DXUTOffsetRect(*rect, m_x, m_y + dy);
    DrawColouredQuad(device, screen, color, color, color, color);
    return S_OK;
}

HRESULT CDXUTDialog::DrawSprite(CDXUTElement* element, const RECT* destination)
{
    // Sprites can be drawn only inside OnRender's open batch.
    if (element == nullptr || destination == nullptr || !m_batchOpen)
        return E_INVALIDARG;
    const D3DCOLOR color = element->m_textureColor.m_current;
    // A zero alpha byte means invisible, which is how overlay elements vanish in some states.
    if ((color >> 24) == 0)
        return S_OK;
    DXUTTextureNode* node = GetTexture(element->m_texture);
    if (node == nullptr || node->m_texture == nullptr)
        return S_OK;
    ID3DXSprite* sprite = m_manager->GetSprite();
    const RECT& src = element->m_textureRect;
    const int dx = m_x, dy = m_y + (m_caption ? m_captionHeight : 0);
    const RECT dst = DXUTOffsetRect(*destination, dx, dy);

    // Nine pieces when the element keeps its border: corners unscaled,
    // edges stretched along one axis, the middle along both.
    const int srcW = src.right - src.left, srcH = src.bottom - src.top;
    const int dstW = dst.right - dst.left, dstH = dst.bottom - dst.top;
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0)
        return S_OK;
    // The border is clamped to half of each size so the pieces never overlap. With border 8 and a
    // 40 by 10 destination it becomes 5.
    const int border = std::min({element->m_border, srcW / 2, srcH / 2, dstW / 2, dstH / 2});
    const int srcX[4] = {src.left, src.left + border, src.right - border, src.right};
    const int srcY[4] = {src.top, src.top + border, src.bottom - border, src.bottom};
    const int dstX[4] = {dst.left, dst.left + border, dst.right - border, dst.right};
    const int dstY[4] = {dst.top, dst.top + border, dst.bottom - border, dst.bottom};
    // With no border, one piece uses columns 0 to 3 and so covers the whole source.
    const int pieces = border > 0 ? 3 : 1;
    for (int row = 0; row < pieces; ++row)
        for (int column = 0; column < pieces; ++column)
        {
            const int c0 = pieces == 1 ? 0 : column, c1 = pieces == 1 ? 3 : column + 1;
            const int r0 = pieces == 1 ? 0 : row, r1 = pieces == 1 ? 3 : row + 1;
            const RECT piece{srcX[c0], srcY[r0], srcX[c1], srcY[r1]};
            const int pw = piece.right - piece.left, ph = piece.bottom - piece.top;
            const int qw = dstX[c1] - dstX[c0], qh = dstY[r1] - dstY[r0];
            // Zero-size pieces are skipped, such as a middle of width 0 when the border is exactly
            // half.
            if (pw <= 0 || ph <= 0 || qw <= 0 || qh <= 0)
                continue;
            D3DXMATRIX scale, move;
            D3DXMatrixScaling(&scale, static_cast<float>(qw) / static_cast<float>(pw),
                              static_cast<float>(qh) / static_cast<float>(ph), 1.0f);
            D3DXMatrixTranslation(&move, static_cast<float>(dstX[c0]), static_cast<float>(dstY[r0]), 0.0f);
            D3DXMATRIX transform = scale * move;
            sprite->SetTransform(&transform);
            sprite->Draw(node->m_texture, &piece, nullptr, nullptr, color);
        }
    return S_OK;
}

HRESULT CDXUTDialog::DrawText(LPCWSTR text, CDXUTElement* element, const RECT* destination, bool shadow, int count)
{
    if (text == nullptr || element == nullptr || destination == nullptr)
        return E_INVALIDARG;
    const D3DCOLOR color = element->m_fontColor.m_current;
    // A zero alpha, an empty string or a count of 0 draws nothing and counts as success.
    if ((color >> 24) == 0 || text[0] == L'\0' || count == 0)
        return S_OK;
    const RECT screen = DXUTOffsetRect(*destination, m_x, m_y + (m_caption ? m_captionHeight : 0));
    if (m_batchOpen)
    {
        // Texts wait until the sprites of the batch are drawn: they lie on top
        // and share one texture (the font's), so they form a batch of their own.
        if (shadow)
            m_queuedTexts.push_back(QueuedText{text, count, DXUTOffsetRect(screen, 1, 1), element->m_textFormat,
                                               D3DCOLOR_ARGB(color >> 24, 0, 0, 0), element->m_font});
        m_queuedTexts.push_back(QueuedText{text, count, screen, element->m_textFormat, color, element->m_font});
        return S_OK;
    }
    // Outside a batch, text is drawn at once without a sprite.
    DXUTFontNode* font = GetFont(element->m_font);
    if (font == nullptr || font->m_font == nullptr)
        return E_FAIL;
    RECT r = screen;
    font->m_font->DrawTextW(nullptr, text, count, &r, element->m_textFormat, color);
    return S_OK;
}

HRESULT CDXUTDialog::CalcTextRect(LPCWSTR text, CDXUTElement* element, RECT* destination, int count)
{
    if (text == nullptr || element == nullptr || destination == nullptr)
        return E_INVALIDARG;
    DXUTFontNode* font = GetFont(element->m_font);
    if (font == nullptr || font->m_font == nullptr)
        return E_FAIL;
    // DT_CALCRECT makes DrawTextW resize destination to fit the text without drawing. The
    // element's own format is ignored in favour of a single left-aligned line.
    font->m_font->DrawTextW(nullptr, text, count, destination, DT_CALCRECT | DT_SINGLELINE | DT_LEFT, 0);
    return S_OK;
}

void CDXUTDialog::FlushBatch()
{
    ID3DXSprite* sprite = m_manager->GetSprite();
    // Sprites are flushed first so the texts land on top. The identity transform keeps text from
    // taking on the last sprite's scale.
    sprite->Flush();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    sprite->SetTransform(&identity);
    for (QueuedText& text : m_queuedTexts)
    {
        DXUTFontNode* font = GetFont(text.m_font);
        if (font != nullptr && font->m_font != nullptr)
            font->m_font->DrawTextW(sprite, text.m_text, text.m_count, &text.m_rect, text.m_format, text.m_color);
    }
    m_queuedTexts.clear();
    // The queue is cleared before this second flush, which draws the queued texts.
    sprite->Flush();
}

void CDXUTDialog::DrawBackground()
{
    // ORing the colours leaves a zero alpha byte only when every corner is fully transparent, and
    // then nothing is drawn.
    if (((m_colors[0] | m_colors[1] | m_colors[2] | m_colors[3]) >> 24) == 0)
        return;
    const RECT r{m_x, m_y, m_x + m_width, m_y + m_height};
    // The background is drawn immediately, before the sprite batch begins, so it lies under
    // everything.
    DrawColouredQuad(Device(), r, m_colors[0], m_colors[1], m_colors[2], m_colors[3]);
}

HRESULT CDXUTDialog::OnRender(float elapsedTime)
{
    if (!m_visible)
        return S_OK;
    IDirect3DDevice9* device = Device();
    ID3DXSprite* sprite = m_manager->GetSprite();
    if (device == nullptr || sprite == nullptr)
        return S_OK;
    EnsureDefaults();
    if (!m_minimized)
        DrawBackground();

    // Reserving space up front avoids regrowing the text queue during the first frames.
    if (m_queuedTexts.capacity() < 64)
        m_queuedTexts.reserve(64);
    const HRESULT hr = sprite->Begin(D3DXSPRITE_ALPHABLEND);
    // If Begin fails, m_batchOpen stays false, so controls' draws fall back or refuse.
    if (FAILED(hr))
        return hr;
    m_batchOpen = true;

    if (m_caption)
    {
        // The caption band lies above the controls' origin.
        const RECT band{0, -m_captionHeight, m_width, 0};
        DrawRect(&band, D3DCOLOR_ARGB(255, 40, 60, 100));
        const RECT text{5, -m_captionHeight, m_width - 5, 0};
        m_captionElement.m_fontColor.Blend(DXUT_STATE_NORMAL);
        DrawText(m_captionText, &m_captionElement, &text, true);
    }

    CDXUTControl* onTop = nullptr;
    if (!m_minimized)
    {
        // An open combo box lies over everything else, so it comes last with
        // batches of its own.
        if (s_focus != nullptr && s_focus->m_dialog == this && s_focus->GetType() == DXUT_CONTROL_COMBOBOX &&
            static_cast<CDXUTComboBox*>(s_focus)->IsOpened())
            onTop = s_focus;
        for (const auto& control : m_controls)
            if (control.get() != onTop && control->GetVisible())
                control->Render(elapsedTime);
    }
    // The flush before the held-back combo box puts its sprites and text over every other
    // control's.
    FlushBatch();
    if (onTop != nullptr)
    {
        onTop->Render(elapsedTime);
        FlushBatch();
    }
    // The batch is marked closed and the transform reset before End, so later draws outside
    // OnRender take the immediate path.
    m_batchOpen = false;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    sprite->SetTransform(&identity);
    return sprite->End();
}

void CDXUTDialog::Init(CDXUTDialogResourceManager* manager, LPCWSTR controlTexture)
{
    // A null manager keeps the current one. The texture is replaced only when one is given, while
    // font 0 is set only if missing.
    if (manager != nullptr)
        m_manager = manager;
    if (GetFont(0) == nullptr)
        SetFont(0, L"Arial", 14, FW_NORMAL);
    if (controlTexture != nullptr)
        SetTexture(0, controlTexture);
    // Clearing the flag forces the element table to be rebuilt with the possibly new texture.
    m_defaultsReady = false;
    EnsureDefaults();
}

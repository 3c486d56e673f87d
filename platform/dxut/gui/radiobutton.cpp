/*
 * A check box that a click can only turn on; when turned on with clearGroup, it first has the
 * dialog clear its whole button group.
 */
#include "dxut/gui/radiobutton.h"

#include "dxut/gui/dialog.h"

CDXUTRadioButton::CDXUTRadioButton(CDXUTDialog* dialog) : CDXUTCheckBox(dialog)
{
    m_type = DXUT_CONTROL_RADIOBUTTON;
}

void CDXUTRadioButton::OnClicked()
{
    // Choosing the chosen one again changes nothing and tells nobody.
    if (m_checked)
        return;
    SetCheckedInternal(true, true, true);
}

void CDXUTRadioButton::SetCheckedInternal(bool checked, bool clearGroup, bool fromInput)
{
    // The group is cleared before m_checked is set, so this button ends up checked even when the
    // clearing also unchecks it; the event is sent whether the state is set or cleared.
    if (checked && clearGroup)
        m_dialog->ClearRadioButtonGroup(m_buttonGroup);
    m_checked = checked;
    m_dialog->SendEvent(EVENT_RADIOBUTTON_CHANGED, fromInput, this);
}

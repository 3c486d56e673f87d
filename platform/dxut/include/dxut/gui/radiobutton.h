// A check box in a button group: ticking one clears the others of its group
// in the same dialog; a click on a ticked button changes nothing.
#pragma once

#include "dxut/gui/checkbox.h"

class CDXUTRadioButton : public CDXUTCheckBox
{
public:
    explicit CDXUTRadioButton(CDXUTDialog* dialog = nullptr);

    // Sends no event.
    void SetChecked(bool checked, bool clearGroup = true) { SetCheckedInternal(checked, clearGroup, false); }
    void SetButtonGroup(UINT group) { m_buttonGroup = group; }
    UINT GetButtonGroup() const { return m_buttonGroup; }

protected:
    void OnClicked() override;
    void SetCheckedInternal(bool checked, bool clearGroup, bool fromInput);

    UINT m_buttonGroup = 0;
};

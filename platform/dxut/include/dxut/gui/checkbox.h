// A box with a tick and a label; a click toggles it.
#pragma once

#include "dxut/gui/button.h"

class CDXUTCheckBox : public CDXUTButton
{
public:
    explicit CDXUTCheckBox(CDXUTDialog* dialog = nullptr);

    bool GetChecked() const { return m_checked; }
    // Sends no event.
    void SetChecked(bool checked) { SetCheckedInternal(checked, false); }
    void Render(float elapsedTime) override;
    bool ContainsPoint(POINT pt) override;

protected:
    void OnClicked() override;
    void UpdateRects() override;
    virtual void SetCheckedInternal(bool checked, bool fromInput);

    bool m_checked = false;
    RECT m_buttonRect{0, 0, 0, 0};
    RECT m_textRect{0, 0, 0, 0};
};

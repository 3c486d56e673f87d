// A push button: clicked when the primary button goes up over it after
// going down over it, by its hot key, or by Space while it has the focus.
#pragma once

#include "dxut/gui/static.h"

class CDXUTButton : public CDXUTStatic
{
public:
    explicit CDXUTButton(CDXUTDialog* dialog = nullptr);

    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT pt, WPARAM wParam, LPARAM lParam) override;
    void OnHotkey() override;
    bool ContainsPoint(POINT pt) override { return DXUTPointInRect(m_boundingBox, pt); }
    bool CanHaveFocus() override { return m_visible && m_enabled; }
    void Render(float elapsedTime) override;

protected:
    // What a click does; the button sends its clicked event.
    virtual void OnClicked();
    bool m_pressed = false;
};

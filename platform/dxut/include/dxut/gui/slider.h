// A horizontal slider over a range of integers. The value always lies in
// the range; the thumb is dragged with the primary button, the track pages
// by a tenth of the range, the wheel and the arrow keys step by one.
#pragma once

#include "dxut/gui/control.h"

class CDXUTSlider : public CDXUTControl
{
public:
    explicit CDXUTSlider(CDXUTDialog* dialog = nullptr);

    bool ContainsPoint(POINT pt) override;
    bool CanHaveFocus() override { return m_visible && m_enabled; }
    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT pt, WPARAM wParam, LPARAM lParam) override;
    void Render(float elapsedTime) override;

    // Sends no event; the value is clamped into the range.
    void SetValue(int value) { SetValueInternal(value, false); }
    int GetValue() const { return m_value; }
    void GetRange(int& min, int& max) const
    {
        min = m_min;
        max = m_max;
    }
    // Swapped when min > max; the value is clamped into the new range.
    void SetRange(int min, int max);

protected:
    void UpdateRects() override;
    void SetValueInternal(int value, bool fromInput);
    int ValueFromX(int x) const;

    int m_value = 50;
    int m_min = 0;
    int m_max = 100;
    int m_dragX = 0;
    int m_dragOffset = 0;
    bool m_pressed = false;
    RECT m_buttonRect{0, 0, 0, 0};
};

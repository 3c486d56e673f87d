// A vertical scroll bar: arrows at both ends, a track and a thumb sized by
// the page. Used inside list and combo boxes, which position it.
#pragma once

#include "dxut/gui/control.h"

class CDXUTScrollBar : public CDXUTControl
{
public:
    explicit CDXUTScrollBar(CDXUTDialog* dialog = nullptr);

    bool HandleKeyboard(UINT, WPARAM, LPARAM) override { return false; }
    bool HandleMouse(UINT message, POINT pt, WPARAM wParam, LPARAM lParam) override;
    bool MsgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Render(float elapsedTime) override;

    // The range is [start, end); the page is the number of items shown.
    void SetTrackRange(int start, int end);
    int GetTrackPos() const { return m_position; }
    void SetTrackPos(int position);
    int GetPageSize() const { return m_pageSize; }
    void SetPageSize(int pageSize);
    void Scroll(int delta);
    // Makes the position show index.
    void ShowItem(int index);

protected:
    void UpdateRects() override;
    void UpdateThumbRect();
    void Cap();

    bool m_showThumb = true;
    bool m_drag = false;
    RECT m_upButton{0, 0, 0, 0};
    RECT m_downButton{0, 0, 0, 0};
    RECT m_track{0, 0, 0, 0};
    RECT m_thumb{0, 0, 0, 0};
    int m_position = 0;
    int m_pageSize = 1;
    int m_start = 0;
    int m_end = 1;
    int m_thumbOffsetY = 0;
};

// A one-line text field: caret, selection with Shift and the mouse, the
// clipboard (Ctrl+C, Ctrl+X, Ctrl+V), Ctrl+A; Enter sends the string event,
// every change made by typing the change event.
#pragma once

#include <string>

#include "dxut/gui/control.h"

class CDXUTEditBox : public CDXUTControl
{
public:
    explicit CDXUTEditBox(CDXUTDialog* dialog = nullptr);

    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT pt, WPARAM wParam, LPARAM lParam) override;
    bool MsgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFocusIn() override;
    bool CanHaveFocus() override { return m_visible && m_enabled; }
    void Render(float elapsedTime) override;

    // Sends no event.
    void SetText(LPCWSTR text, bool selectAll = false);
    LPCWSTR GetText() const { return m_buffer.c_str(); }
    int GetTextLength() const { return static_cast<int>(m_buffer.size()); }
    // E_INVALIDARG for a null buffer or count 0; copies at most count - 1 characters.
    HRESULT GetTextCopy(LPWSTR buffer, UINT count) const;
    void ClearText();
    void SetTextColor(D3DCOLOR color) override { m_textColor = color; }
    void SetSelectedTextColor(D3DCOLOR color) { m_selTextColor = color; }
    void SetSelectedBackColor(D3DCOLOR color) { m_selBackColor = color; }
    void SetCaretColor(D3DCOLOR color) { m_caretColor = color; }
    void SetBorderWidth(int border);
    void SetSpacing(int spacing);
    // Reads up to count numbers separated by spaces, commas or tabs; slots
    // without a number keep their value.
    void ParseFloatArray(float* numbers, int count) const;
    // Writes the numbers with up to 6 decimals and no trailing zeros,
    // separated by spaces. Sends no event.
    void SetTextFloatArray(const float* numbers, int count);

    int GetCaret() const { return m_caret; }
    int GetSelStart() const { return m_selStart; }

protected:
    void UpdateRects() override;
    void PlaceCaret(int position);
    void DeleteSelection();
    void CopyToClipboard();
    void PasteFromClipboard();
    // Inserts typed text at the caret (replacing the selection).
    void InsertText(const std::wstring& text);
    // The caret position nearest to x (dialog coordinates).
    int PositionFromX(int x);
    int XFromPosition(int position);

    std::wstring m_buffer;
    int m_border = 5;
    int m_spacing = 4;
    RECT m_textRect{0, 0, 0, 0};
    int m_caret = 0;
    int m_selStart = 0;
    int m_firstVisible = 0;
    bool m_mouseDrag = false;
    D3DCOLOR m_textColor = D3DCOLOR_ARGB(255, 16, 16, 16);
    D3DCOLOR m_selTextColor = D3DCOLOR_ARGB(255, 255, 255, 255);
    D3DCOLOR m_selBackColor = D3DCOLOR_ARGB(255, 40, 50, 92);
    D3DCOLOR m_caretColor = D3DCOLOR_ARGB(255, 0, 0, 0);
    D3DCOLOR m_borderColor = D3DCOLOR_ARGB(255, 90, 100, 120);
};

/*
 * Implements a single-line text edit box: a wide-character buffer, a caret index and a selection
 * anchor (m_selStart), with the text between caret and anchor forming the selection. Navigation
 * keys arrive through HandleKeyboard as WM_KEYDOWN. Typed characters and editing shortcuts arrive
 * through MsgProc as WM_CHAR, and clicks and drags arrive through HandleMouse. Caret moves go
 * through PlaceCaret, which clamps the caret and scrolls m_firstVisible so the caret stays inside
 * m_textRect, measuring text with XFromPosition. User edits raise EVENT_EDITBOX_CHANGE on the
 * owning dialog, and Render draws the background, border, selection band, text and caret in that
 * order.
 */
#include "dxut/gui/editbox.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "dxut/gui/dialog.h"
#include "win32/codepage.h"
#include "win32/keys.h"

namespace
{
// True while the key is down, because GetKeyState sets the high bit of its result for a pressed
// key.
bool KeyHeld(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}
} // namespace

CDXUTEditBox::CDXUTEditBox(CDXUTDialog* dialog) : CDXUTControl(dialog)
{
    m_type = DXUT_CONTROL_EDITBOX;
}

void CDXUTEditBox::UpdateRects()
{
    CDXUTControl::UpdateRects();
    // The text area is inset by border plus spacing on the left and right, but by the border alone
    // on top and bottom. With border 2 and spacing 4, a 200-pixel-wide box leaves 188 pixels for
    // text.
    m_textRect = DXUTInflateRect(m_boundingBox, -(m_border + m_spacing), -m_border);
}

void CDXUTEditBox::SetBorderWidth(int border)
{
    // A negative width counts as zero, and the text rectangle is recomputed at once so caret
    // scrolling uses the new width.
    m_border = std::max(0, border);
    UpdateRects();
}

void CDXUTEditBox::SetSpacing(int spacing)
{
    m_spacing = std::max(0, spacing);
    UpdateRects();
}

void CDXUTEditBox::SetText(LPCWSTR text, bool selectAll)
{
    // A null pointer empties the box instead of being read.
    m_buffer = text != nullptr ? text : L"";
    // Scrolling back to the start first lets PlaceCaret, which puts the caret at the end, scroll
    // right only as far as the tail needs.
    m_firstVisible = 0;
    PlaceCaret(static_cast<int>(m_buffer.size()));
    // With selectAll the anchor sits at 0 and the caret at the end, so everything is selected;
    // otherwise the selection is empty.
    m_selStart = selectAll ? 0 : m_caret;
}

HRESULT CDXUTEditBox::GetTextCopy(LPWSTR buffer, UINT count) const
{
    if (buffer == nullptr || count == 0)
        return E_INVALIDARG;
    // At most count-1 characters are copied so the terminator always fits. With count 4 and the
    // text "hello", the caller gets "hel".
    const std::size_t n = std::min<std::size_t>(count - 1, m_buffer.size());
    std::wmemcpy(buffer, m_buffer.c_str(), n);
    buffer[n] = L'\0';
    return S_OK;
}

void CDXUTEditBox::ClearText()
{
    m_buffer.clear();
    m_firstVisible = 0;
    PlaceCaret(0);
    m_selStart = 0;
}

// Fills up to count slots from numbers separated by spaces, commas or tabs. Each word uses up one
// slot whether or not it parses, and slots past the end of the text are left untouched. For "1, x
// 3" with count 3, numbers[0] becomes 1, numbers[1] keeps its value and numbers[2] becomes 3.
void CDXUTEditBox::ParseFloatArray(float* numbers, int count) const
{
    if (numbers == nullptr)
        return;
    const wchar_t* p = m_buffer.c_str();
    for (int i = 0; i < count && *p != L'\0';)
    {
        while (*p == L' ' || *p == L',' || *p == L'\t')
            ++p;
        if (*p == L'\0')
            break;
        wchar_t* end = nullptr;
        const float value = std::wcstof(p, &end);
        // wcstof leaves end at p when it could not read any number.
        if (end == p)
        {
            // Not a number: skip the word, keep the slot's value.
            while (*p != L'\0' && *p != L' ' && *p != L',' && *p != L'\t')
                ++p;
        }
        else
        {
            numbers[i] = value;
            p = end;
        }
        ++i;
    }
}

// Each number is written with six decimals, then trailing zeros are trimmed, then the point if
// nothing follows it. So 1.5 gives "1.500000" and then "1.5", and 2 gives "2". Numbers are joined
// by single spaces and replace the text with an empty selection.
void CDXUTEditBox::SetTextFloatArray(const float* numbers, int count)
{
    if (numbers == nullptr || count <= 0)
        return;
    std::wstring text;
    wchar_t piece[64];
    for (int i = 0; i < count; ++i)
    {
        std::swprintf(piece, 64, L"%.6f", static_cast<double>(numbers[i]));
        std::wstring number = piece;
        // Trailing zeros and a bare point say nothing.
        if (number.find(L'.') != std::wstring::npos)
        {
            while (!number.empty() && number.back() == L'0')
                number.pop_back();
            if (!number.empty() && number.back() == L'.')
                number.pop_back();
        }
        if (i > 0)
            text += L' ';
        text += number;
    }
    SetText(text.c_str(), false);
}

void CDXUTEditBox::PlaceCaret(int position)
{
    // Out-of-range targets such as -1 from Left at position 0 are clamped into 0..length here.
    m_caret = std::clamp(position, 0, static_cast<int>(m_buffer.size()));
    if (m_caret < m_firstVisible)
        m_firstVisible = m_caret;
    // Scroll right until the caret fits into the text rectangle.
    const int width = m_textRect.right - m_textRect.left;
    // Each step remeasures from the new first visible character, so a jump far past the right edge
    // costs one measurement per character scrolled.
    while (m_firstVisible < m_caret && XFromPosition(m_caret) - m_textRect.left > width)
        ++m_firstVisible;
}

// Erases the half-open range between caret and anchor, leaves the caret at its start and collapses
// the selection. It sends no change event, so each caller sends its own.
void CDXUTEditBox::DeleteSelection()
{
    const int first = std::min(m_caret, m_selStart);
    const int last = std::max(m_caret, m_selStart);
    m_buffer.erase(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
    PlaceCaret(first);
    m_selStart = m_caret;
}

void CDXUTEditBox::CopyToClipboard()
{
    // An empty selection copies nothing and leaves the clipboard as it was.
    if (m_caret == m_selStart)
        return;
    const int first = std::min(m_caret, m_selStart);
    const std::wstring part = m_buffer.substr(static_cast<std::size_t>(first),
                                              static_cast<std::size_t>(std::abs(m_caret - m_selStart)));
    // A length of -1 converts through the terminator, so the byte count includes it and
    // utf8.c_str() ends properly.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, part.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return;
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, part.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    SDL_SetClipboardText(utf8.c_str());
}

void CDXUTEditBox::PasteFromClipboard()
{
    // SDL allocates the returned string, and it is released with SDL_free once converted.
    char* utf8 = SDL_GetClipboardText();
    if (utf8 == nullptr)
        return;
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring text;
    if (count > 0)
    {
        text.resize(static_cast<std::size_t>(count));
        MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), count);
        // The converted count includes the terminator, so the string is cut back to its real
        // length.
        text.resize(std::wcslen(text.c_str()));
    }
    SDL_free(utf8);
    // One line only: a pasted line break ends the text.
    text = text.substr(0, text.find_first_of(L"\r\n"));
    if (!text.empty())
        InsertText(text);
}

// The only place that inserts text. It replaces any selection, inserts at the caret, leaves the
// caret after the new text with an empty selection, and always raises EVENT_EDITBOX_CHANGE.
void CDXUTEditBox::InsertText(const std::wstring& text)
{
    if (m_caret != m_selStart)
        DeleteSelection();
    m_buffer.insert(static_cast<std::size_t>(m_caret), text);
    PlaceCaret(m_caret + static_cast<int>(text.size()));
    m_selStart = m_caret;
    m_dialog->SendEvent(EVENT_EDITBOX_CHANGE, true, this);
}

// Returns the screen x of the boundary before a position by measuring the visible text from
// m_firstVisible up to it with the first element's font. Positions at or left of the first visible
// character, and a box without elements, map to the left edge.
int CDXUTEditBox::XFromPosition(int position)
{
    if (position <= m_firstVisible || m_elements.empty())
        return m_textRect.left;
    RECT r{0, 0, 0, 0};
    m_dialog->CalcTextRect(m_buffer.c_str() + m_firstVisible, &m_elements[0], &r, position - m_firstVisible);
    return m_textRect.left + (r.right - r.left);
}

// Finds the character boundary nearest to x, starting at the first visible one; ties keep the
// earlier position. The search stops once a boundary lies right of x without being closer, since
// later ones only get further away.
int CDXUTEditBox::PositionFromX(int x)
{
    int best = m_firstVisible;
    int bestDistance = std::abs(x - m_textRect.left);
    for (int i = m_firstVisible + 1; i <= static_cast<int>(m_buffer.size()); ++i)
    {
        const int distance = std::abs(x - XFromPosition(i));
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
        else if (XFromPosition(i) > x)
            break;
    }
    return best;
}

void CDXUTEditBox::OnFocusIn()
{
    CDXUTControl::OnFocusIn();
}

bool CDXUTEditBox::HandleKeyboard(UINT message, WPARAM wParam, LPARAM)
{
    // Only key-down messages are handled here; printable characters are entered through MsgProc's
    // WM_CHAR.
    if (!m_enabled || !m_visible || message != WM_KEYDOWN)
        return false;
    const bool shift = KeyHeld(VK_SHIFT);
    const bool control = KeyHeld(VK_CONTROL);
    switch (wParam)
    {
    case VK_TAB:
        // Tab moves the focus; the dialog handles it.
        return false;
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
    {
        int target = m_caret;
        // Without Shift, Left or Right on a selection collapses it to its near edge instead of
        // moving. With Shift the caret steps by one while m_selStart stays as the anchor, so the
        // selection grows or shrinks.
        if (wParam == VK_HOME)
            target = 0;
        else if (wParam == VK_END)
            target = static_cast<int>(m_buffer.size());
        else if (wParam == VK_LEFT)
            target = (!shift && m_caret != m_selStart) ? std::min(m_caret, m_selStart) : m_caret - 1;
        else
            target = (!shift && m_caret != m_selStart) ? std::max(m_caret, m_selStart) : m_caret + 1;
        PlaceCaret(target);
        // A move without Shift drops the selection by bringing the anchor to the caret.
        if (!shift)
            m_selStart = m_caret;
        return true;
    }
    case VK_DELETE:
        // Removes the selection, or else the character after the caret. At the end of the text
        // nothing changes and no event is sent, though the key is still consumed.
        if (m_caret != m_selStart)
            DeleteSelection();
        else if (m_caret < static_cast<int>(m_buffer.size()))
            m_buffer.erase(static_cast<std::size_t>(m_caret), 1);
        else
            return true;
        m_dialog->SendEvent(EVENT_EDITBOX_CHANGE, true, this);
        return true;
    // Ctrl+Insert copies and Shift+Insert pastes; a plain Insert is consumed without effect.
    case VK_INSERT:
        if (control)
            CopyToClipboard();
        else if (shift)
            PasteFromClipboard();
        return true;
    default:
        (void)control;
        return false;
    }
}

bool CDXUTEditBox::HandleMouse(UINT message, POINT pt, WPARAM, LPARAM)
{
    if (!m_enabled || !m_visible)
        return false;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A press outside the box is left to other controls.
        if (!DXUTPointInRect(m_boundingBox, pt))
            return false;
        if (!m_hasFocus)
            m_dialog->RequestFocus(this);
        // While the drag lasts, mouse moves shift only the caret, so the text between the press
        // point and the pointer becomes the selection.
        m_mouseDrag = true;
        CDXUTDialog::SetPressedControl(this);
        PlaceCaret(PositionFromX(pt.x));
        // Shift keeps the old anchor, so a Shift-click extends the selection to the clicked point.
        if (!KeyHeld(VK_SHIFT))
            m_selStart = m_caret;
        return true;
    case WM_LBUTTONUP:
        if (m_mouseDrag)
        {
            m_mouseDrag = false;
            // Releasing ends the drag and clears the dialog's pressed control set at the press.
            CDXUTDialog::SetPressedControl(nullptr);
            return true;
        }
        break;
    case WM_MOUSEMOVE:
        if (m_mouseDrag)
        {
            PlaceCaret(PositionFromX(pt.x));
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

bool CDXUTEditBox::MsgProc(UINT message, WPARAM wParam, LPARAM)
{
    if (!m_enabled || !m_visible || message != WM_CHAR)
        return false;
    // Editing shortcuts reach this point as control characters, not as key codes.
    const wchar_t ch = static_cast<wchar_t>(wParam);
    switch (ch)
    {
    case 8: // Backspace
        // Removes the selection, or else the character before the caret while moving the caret
        // back so the view can scroll. At position 0 nothing changes and no event is sent.
        if (m_caret != m_selStart)
            DeleteSelection();
        else if (m_caret > 0)
        {
            m_buffer.erase(static_cast<std::size_t>(m_caret - 1), 1);
            PlaceCaret(m_caret - 1);
            m_selStart = m_caret;
        }
        else
            return true;
        m_dialog->SendEvent(EVENT_EDITBOX_CHANGE, true, this);
        return true;
    case 1: // Ctrl+A
        // Select all puts the anchor at 0 and the caret at the end.
        m_selStart = 0;
        PlaceCaret(static_cast<int>(m_buffer.size()));
        return true;
    case 3: // Ctrl+C
        CopyToClipboard();
        return true;
    case 24: // Ctrl+X
        // Cut acts only when there is a selection, and it copies before deleting.
        if (m_caret != m_selStart)
        {
            CopyToClipboard();
            DeleteSelection();
            m_dialog->SendEvent(EVENT_EDITBOX_CHANGE, true, this);
        }
        return true;
    case 22: // Ctrl+V
        PasteFromClipboard();
        return true;
    case L'\r':
        // Enter reports the current text as submitted without changing it.
        m_dialog->SendEvent(EVENT_EDITBOX_STRING, true, this);
        return true;
    default:
        // Other control characters (Escape, Tab, Ctrl+letters) type nothing.
        if (ch < 32 || ch == 127)
            return false;
        InsertText(std::wstring(1, ch));
        return true;
    }
}

void CDXUTEditBox::Render(float)
{
    // The first element supplies both the background and the font, so without it nothing is drawn.
    if (!m_visible || m_elements.empty())
        return;
    CDXUTElement& field = m_elements[0];
    const UINT state = DrawState();
    field.m_textureColor.Blend(state);
    m_dialog->DrawSprite(&field, &m_boundingBox);
    // The border in its own colour, as four thin rectangles.
    if (m_border > 0)
    {
        const RECT& b = m_boundingBox;
        // The drawn border is capped at 2 pixels, although the full m_border still insets the
        // text.
        const int w = std::min(m_border, 2);
        const RECT top{b.left, b.top, b.right, b.top + w};
        const RECT bottom{b.left, b.bottom - w, b.right, b.bottom};
        const RECT left{b.left, b.top, b.left + w, b.bottom};
        const RECT right{b.right - w, b.top, b.right, b.bottom};
        m_dialog->DrawRect(&top, m_borderColor);
        m_dialog->DrawRect(&bottom, m_borderColor);
        m_dialog->DrawRect(&left, m_borderColor);
        m_dialog->DrawRect(&right, m_borderColor);
    }
    const int caretX = XFromPosition(m_caret);
    if (m_caret != m_selStart)
    {
        // The anchor may be scrolled off to the left, so its x is taken at the first visible
        // character and the band runs from there to the caret.
        const int selX = XFromPosition(std::max(m_selStart, m_firstVisible));
        const RECT band{std::min(caretX, selX), m_textRect.top, std::max(caretX, selX), m_textRect.bottom};
        m_dialog->DrawRect(&band, m_selBackColor);
    }
    field.m_fontColor.m_current = m_textColor;
    // The min keeps the start pointer inside the buffer if m_firstVisible ever exceeds its length.
    m_dialog->DrawText(m_buffer.c_str() + std::min<std::size_t>(m_buffer.size(), static_cast<std::size_t>(m_firstVisible)),
                       &field, &m_textRect);
    if (m_caret != m_selStart)
    {
        // The selected part again, in its own colour, over the band.
        const int first = std::max(std::min(m_caret, m_selStart), m_firstVisible);
        const int last = std::max(m_caret, m_selStart);
        if (last > first)
        {
            // The overlay starts at the first visible selected character and is clipped at the
            // text rectangle's right edge. Drawing exactly last-first characters keeps text after
            // the selection out of the selection colour.
            const RECT part{XFromPosition(first), m_textRect.top, m_textRect.right, m_textRect.bottom};
            field.m_fontColor.m_current = m_selTextColor;
            m_dialog->DrawText(m_buffer.c_str() + first, &field, &part, false, last - first);
            field.m_fontColor.m_current = m_textColor;
        }
    }
    if (m_hasFocus)
    {
        // The caret is a 2-pixel-wide bar, 2 pixels shorter at top and bottom, drawn only while
        // the box has focus.
        const RECT caret{caretX, m_textRect.top + 2, caretX + 2, m_textRect.bottom - 2};
        m_dialog->DrawRect(&caret, m_caretColor);
    }
}

/*
 * A control that draws its fixed-size text with its first element, dimmed when disabled, and
 * copies that text in and out with truncation.
 */
#include "dxut/gui/static.h"

#include <cwchar>

#include "dxut/gui/dialog.h"

CDXUTStatic::CDXUTStatic(CDXUTDialog* dialog) : CDXUTControl(dialog)
{
    m_type = DXUT_CONTROL_STATIC;
}

void CDXUTStatic::Render(float)
{
    if (!m_visible || m_elements.empty())
        return;
    CDXUTElement& element = m_elements[0];
    element.m_fontColor.Blend(m_enabled ? DXUT_STATE_NORMAL : DXUT_STATE_DISABLED);
    m_dialog->DrawText(m_text, &element, &m_boundingBox);
}

HRESULT CDXUTStatic::GetTextCopy(LPWSTR buffer, UINT count) const
{
    if (buffer == nullptr || count == 0)
        return E_INVALIDARG;
    // Copies at most count-1 characters and always terminates the string, so a one-character
    // buffer receives an empty string.
    std::wcsncpy(buffer, m_text, count - 1);
    buffer[count - 1] = L'\0';
    return S_OK;
}

HRESULT CDXUTStatic::SetText(LPCWSTR text)
{
    if (text == nullptr)
    {
        m_text[0] = L'\0';
        return S_OK;
    }
    std::wcsncpy(m_text, text, 255);
    m_text[255] = L'\0';
    return S_OK;
}

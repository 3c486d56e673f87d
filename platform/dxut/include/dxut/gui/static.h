// A line of text that takes no input.
#pragma once

#include "dxut/gui/control.h"

class CDXUTStatic : public CDXUTControl
{
public:
    explicit CDXUTStatic(CDXUTDialog* dialog = nullptr);

    void Render(float elapsedTime) override;
    bool ContainsPoint(POINT) override { return false; }

    // Copies at most count - 1 characters and the terminator;
    // E_INVALIDARG for a null buffer or count 0.
    HRESULT GetTextCopy(LPWSTR buffer, UINT count) const;
    LPCWSTR GetText() const { return m_text; }
    // Keeps at most 255 characters; a null text empties it.
    HRESULT SetText(LPCWSTR text);

protected:
    WCHAR m_text[256] = {};
};

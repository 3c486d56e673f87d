// The edit box for text from an input method. Text reaches it as WM_CHAR
// from the window system's text input (composed characters and umlauts
// arrive whole), so it edits exactly as the edit box does; the kit's global
// switch for the input method system is kept for callers that ask for it.
#pragma once

#include "dxut/gui/editbox.h"

class CDXUTIMEEditBox : public CDXUTEditBox
{
public:
    explicit CDXUTIMEEditBox(CDXUTDialog* dialog = nullptr);

    static void EnableImeSystem(bool enable) { s_imeEnabled = enable; }
    static bool IsImeSystemEnabled() { return s_imeEnabled; }

private:
    static inline bool s_imeEnabled = true;
};

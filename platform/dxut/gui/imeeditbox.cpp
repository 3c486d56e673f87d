/*
 * Edit box variant that keeps all editing behaviour and reports its own control type.
 */
#include "dxut/gui/imeeditbox.h"

CDXUTIMEEditBox::CDXUTIMEEditBox(CDXUTDialog* dialog) : CDXUTEditBox(dialog)
{
    m_type = DXUT_CONTROL_IMEEDITBOX;
}

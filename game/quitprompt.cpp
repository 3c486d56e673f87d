/*
 * Shows the quit question modally. It shows the cursor, turns dialog mode on and pauses the device
 * before the box, and undoes all three in reverse order on no.
 */
#include "game/quitprompt.h"

#include "gfx/include/zetgfxdevice.h"
#include "win32/cursor.h"
#include "win32/messagebox.h"
#include "win32/messages.h"

bool RunQuitPrompt(IZetGFXDevice& device)
{
    ShowCursor(TRUE);
    device.SetDialogBoxMode(true);
    device.Pause(true, true);
    if (MessageBoxA(nullptr, "Nerethal beenden?", "Nerethal", MB_YESNO | MB_ICONQUESTION) == IDYES)
    {
        SendMessageA(device.GetHWND(), WM_CLOSE, 0, 0);
        return true;
    }
    device.Pause(false, false);
    device.SetDialogBoxMode(false);
    ShowCursor(FALSE);
    return false;
}

/*
 * Sends window messages through the scripted fixture's window procedure and checks from the log
 * how the framework dispatches them. For an ordinary message, the keyboard or mouse callback logs
 * first. The message callback follows, logged as msg with the hex message id, and default
 * processing comes last. Hot keys, close, size and paint handling fall between the message
 * callback and default processing. Tests also read back the pause, windowed and settings-dialog
 * state, the backend's message queue and the window handle.
 */
#include "scriptedframework.h"
#include "win32/keys.h"

namespace dxut_test
{
namespace
{
using DxutMessages = ScriptedFramework;

// Bit 29 of lParam is the Win32 context code that marks Alt as held on key messages.
constexpr LPARAM kAltHeld = LPARAM{1} << 29;

TEST_F(DxutMessages, KeyboardThenMouseThenMessageCallback)
{
    // WM_SYSKEYDOWN with bit 29 logs alt. The button-down logs L in the first flag place and 2 in
    // the fifth for MK_XBUTTON2, then wheel 0 and the position.
    Send(WM_SYSKEYDOWN, 'X', kAltHeld);
    Send(WM_KEYUP, 'X');
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_XBUTTON2, MAKELPARAM(12, 34));
    EXPECT_EQ(TakeLog(), (Log{"key 0058 down alt", "msg 0104", "default 0104", "key 0058 up", "msg 0101",
                              "default 0101", "mouse L---2 0 12,34", "msg 0201", "default 0201"}));
}

TEST_F(DxutMessages, MouseMovesOnlyWhenAskedForAndWheelInClientCoordinates)
{
    // Before the mouse callback asks for moves, WM_MOUSEMOVE reaches only the message callback and
    // default processing.
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    DXUTSetCallbackMouse(&OnMouse, true);
    Send(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(5, 6));
    // The wheel delta -120 comes from the high word of wParam. The position 130,90 becomes client
    // coordinates 30,40, an offset of 100,50.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(MK_MBUTTON, -120), MAKELPARAM(130, 90));
    EXPECT_EQ(TakeLog(), (Log{"msg 0200", "default 0200", "mouse -R--- 0 5,6", "msg 0200", "default 0200",
                              "mouse --M-- -120 30,40", "msg 020A", "default 020A"}));
}

TEST_F(DxutMessages, NoFurtherProcessingReturnsTheCallbacksResultAtOnce)
{
    // When the message callback asks for no further processing, its result 42 comes back at once
    // and neither close handling nor default processing runs. The key callback still runs before
    // it.
    g_msgStops = true;
    EXPECT_EQ(Send(WM_CLOSE), 42);
    EXPECT_EQ(Send(WM_KEYDOWN, VK_NUMPAD3), 42);
    EXPECT_EQ(TakeLog(), (Log{"msg 0010", "key 0063 down", "msg 0100"}));
    // The window survives because WM_CLOSE was never handled.
    EXPECT_EQ(DXUTGetHWND(), kWindow);
}

TEST_F(DxutMessages, CloseDestroysTheWindowAndDestroyPostsQuit)
{
    // Close handling destroys the window, and its WM_DESTROY posts WM_QUIT before default
    // processing. That leaves exactly one queued message and a cleared handle.
    EXPECT_EQ(Send(WM_CLOSE), 0);
    EXPECT_EQ(TakeLog(), (Log{"msg 0010", "destroy-window", "msg 0002", "post-quit", "default 0002"}));
    ASSERT_EQ(backend.queue.size(), 1u);
    EXPECT_EQ(backend.queue.front().message, WM_QUIT);
    EXPECT_EQ(DXUTGetHWND(), nullptr);
}

TEST_F(DxutMessages, ShutdownFromTheHostsDestroyHandlingRunsOnce)
{
    // What the game does: its message callback shuts the device down on WM_DESTROY.
    g_onMsg = [](UINT message)
    {
        if (message == WM_DESTROY)
            DXUTShutdown();
    };
    Send(WM_CLOSE);
    // The shutdown inside WM_DESTROY releases the device, lost then destroyed, before the quit
    // post. The framework's own destroy handling does not release it a second time.
    EXPECT_EQ(TakeLog(), (Log{"msg 0010", "destroy-window", "msg 0002", "lost", "destroyed", "post-quit",
                              "default 0002"}));
    EXPECT_EQ(DXUTGetD3DDevice(), nullptr);
    EXPECT_FALSE(dxut::GetState().deviceCreated);
}

TEST_F(DxutMessages, SettingsDialogKeepsMessagesFromTheHostButNotFromTheHotKeys)
{
    // While the dialog shows, the keyboard, mouse and message callbacks are skipped and only
    // default processing is logged. The NUMPAD0 hot key still closes the dialog, and a second
    // press opens it again.
    DXUTSetShowSettingsDialog(true);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    Send(WM_KEYDOWN, VK_NUMPAD0);
    EXPECT_FALSE(DXUTGetShowSettingsDialog());
    EXPECT_EQ(TakeLog(), (Log{"default 0201", "default 0100"}));
    Send(WM_KEYDOWN, VK_NUMPAD0);
    EXPECT_TRUE(DXUTGetShowSettingsDialog());
}

TEST_F(DxutMessages, PauseKeyTogglesTheTimePause)
{
    // VK_PAUSE toggles only the time pause and leaves rendering running.
    Send(WM_KEYDOWN, VK_PAUSE);
    EXPECT_TRUE(DXUTIsTimePaused());
    EXPECT_FALSE(DXUTIsRenderingPaused());
    Send(WM_KEYDOWN, VK_PAUSE);
    EXPECT_FALSE(DXUTIsTimePaused());
}

TEST_F(DxutMessages, KeypadHotKeys)
{
    // Each NUMPAD2 press flips the fill mode, logged as the D3DFILL value: 2 is wireframe, 3 is
    // solid.
    Send(WM_KEYDOWN, VK_NUMPAD2);
    Send(WM_KEYDOWN, VK_NUMPAD2);
    EXPECT_EQ(TakeLog(), (Log{"key 0062 down", "msg 0100", "fill 2", "default 0100", "key 0062 down",
                              "msg 0100", "fill 3", "default 0100"}));

    // NUMPAD1 switches to full screen through a lost and reset of the same 800x600 device, inside
    // the message handling.
    Send(WM_KEYDOWN, VK_NUMPAD1);
    EXPECT_FALSE(DXUTIsWindowed());
    EXPECT_EQ(TakeLog(), (Log{"key 0061 down", "msg 0100", "lost", "device-reset 800x600 full-screen",
                              "reset 800x600", "default 0100"}));
    // Time and rendering run again after the switch.
    EXPECT_FALSE(DXUTIsTimePaused());
    EXPECT_FALSE(DXUTIsRenderingPaused());

    // The reset brought solid fill back, so wireframe is the next toggle again.
    Send(WM_KEYDOWN, VK_NUMPAD2);
    Send(WM_KEYDOWN, VK_NUMPAD1);
    // Discards the entries from these three presses.
    TakeLog();
    Send(WM_KEYDOWN, VK_NUMPAD2);
    EXPECT_EQ(TakeLog(), (Log{"key 0062 down", "msg 0100", "fill 2", "default 0100"}));

    // NUMPAD3 closes the window from inside the key handling, so the whole close and destroy
    // sequence is logged before the key's own default processing.
    Send(WM_KEYDOWN, VK_NUMPAD3);
    EXPECT_EQ(TakeLog(), (Log{"key 0063 down", "msg 0100", "msg 0010", "destroy-window", "msg 0002",
                              "post-quit", "default 0002", "default 0100"}));
}

TEST_F(DxutMessages, AltEnterSwitchesModeAndIsConsumed)
{
    // Alt+Enter as WM_SYSCHAR returns 0 with no key callback and no default processing. A second
    // press switches back to windowed.
    EXPECT_EQ(Send(WM_SYSCHAR, VK_RETURN, kAltHeld), 0);
    EXPECT_FALSE(DXUTIsWindowed());
    EXPECT_EQ(TakeLog(), (Log{"msg 0106", "lost", "device-reset 800x600 full-screen", "reset 800x600"}));
    Send(WM_SYSCHAR, VK_RETURN, kAltHeld);
    EXPECT_TRUE(DXUTIsWindowed());
}

TEST_F(DxutMessages, EscapeAndOtherKeysAreNoHotKeys)
{
    // None of these keys, nor Alt+x, may trigger a hot key. Each log entry must be a plain key,
    // msg or default entry, and pause, dialog, queue and window stay untouched.
    for (WPARAM key : {WPARAM(VK_ESCAPE), WPARAM(VK_NUMPAD4), WPARAM(VK_RETURN), WPARAM(VK_F4)})
        Send(WM_KEYDOWN, key);
    Send(WM_SYSCHAR, 'x', kAltHeld);
    for (const std::string& entry : TakeLog())
        EXPECT_TRUE(entry.rfind("key ", 0) == 0 || entry.rfind("msg ", 0) == 0 ||
                    entry.rfind("default ", 0) == 0)
            << entry;
    EXPECT_FALSE(DXUTIsTimePaused());
    EXPECT_FALSE(DXUTGetShowSettingsDialog());
    EXPECT_TRUE(backend.queue.empty());
    EXPECT_EQ(DXUTGetHWND(), kWindow);
}

TEST_F(DxutMessages, HotKeysCanBeTurnedOff)
{
    // Initialising again with both trailing flags false turns off the pause and keypad hot keys,
    // as the checks below show.
    DXUTInitWithArgs(std::vector<std::string>{}, false, false);
    Send(WM_KEYDOWN, VK_PAUSE);
    Send(WM_KEYDOWN, VK_NUMPAD3);
    EXPECT_FALSE(DXUTIsTimePaused());
    EXPECT_EQ(DXUTGetHWND(), kWindow);
}

TEST_F(DxutMessages, PaintRendersOneFrameOnlyWhileRenderingIsPaused)
{
    // One pass at 20 ms sets the frame time that the paint-time render reuses.
    g_now = 20;
    dxut::RunFramePass();
    TakeLog();
    Send(WM_PAINT);
    // While rendering runs, WM_PAINT leaves drawing to the frame pass.
    EXPECT_EQ(TakeLog(), (Log{"msg 000F", "default 000F"}));
    DXUTPause(true, true);
    Send(WM_PAINT);
    // While rendering is paused, WM_PAINT renders and presents once with the last frame's time and
    // elapsed, without moving.
    EXPECT_EQ(TakeLog(), (Log{"msg 000F", "render 0.020 0.020", "present", "default 000F"}));
}

TEST_F(DxutMessages, NewClientSizeResetsTheDevice)
{
    // A new client size resets the device to 1024x768 inside WM_SIZE and updates both the client
    // rect and the back buffer description.
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 768));
    EXPECT_EQ(TakeLog(),
              (Log{"msg 0005", "lost", "device-reset 1024x768 windowed", "reset 1024x768", "default 0005"}));
    EXPECT_EQ(DXUTGetWindowClientRect().right, 1024);
    EXPECT_EQ(DXUTGetBackBufferSurfaceDesc()->Height, 768u);
    // The same size again changes nothing; minimising pauses until restored.
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 768));
    // Minimising pauses rendering without a reset. Restoring to the unchanged size only unpauses
    // it.
    Send(WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_TRUE(DXUTIsRenderingPaused());
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 768));
    EXPECT_FALSE(DXUTIsRenderingPaused());
    EXPECT_EQ(TakeLog(),
              (Log{"msg 0005", "default 0005", "msg 0005", "default 0005", "msg 0005", "default 0005"}));
}
} // namespace
} // namespace dxut_test

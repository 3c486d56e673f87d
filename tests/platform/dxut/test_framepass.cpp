/*
 * Drives single frame passes and the main loop through the scripted fixture, then compares the
 * callback order it logs. Each test first sets state through dxut::GetState, DXUTPause,
 * DXUTInitWithArgs or the backend's scripted return codes. It then calls Pass or DXUTMainLoop and
 * checks TakeLog against the expected move, render, present, sleep and device entries. Move and
 * render entries carry the absolute time and the elapsed time in seconds with three decimals. The
 * first test shows that the Pass argument is the clock step in milliseconds.
 */
#include "scriptedframework.h"

namespace dxut_test
{
namespace
{
using DxutFramePass = ScriptedFramework;

TEST_F(DxutFramePass, MovesThenRendersThenPresentsWithTheTimerValues)
{
    // Pass(16) then Pass(20) gives time 0.016 then 0.036, while elapsed is 0.016 then 0.020. Time
    // adds up the steps, and elapsed is the last step alone.
    Pass(16);
    Pass(20);
    EXPECT_EQ(TakeLog(), (Log{"move 0.016 0.016", "render 0.016 0.016", "present", "move 0.036 0.020",
                              "render 0.036 0.020", "present"}));
    EXPECT_EQ(DXUTGetFrameCount(), 2);
    // DXUTGetTime reports the same total as the last move, 0.016 + 0.020.
    EXPECT_DOUBLE_EQ(DXUTGetTime(), 0.036);
}

TEST_F(DxutFramePass, WithoutADeviceDoesNothing)
{
    // With no device the pass returns before touching the timer or the frame count, so the log
    // stays empty and the count stays at 0.
    dxut::GetState().deviceCreated = false;
    Pass();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(DXUTGetFrameCount(), 0);
}

TEST_F(DxutFramePass, PausedRenderingStillMovesButNeitherRendersNorPresents)
{
    // With rendering paused and time running, the pass sleeps 100 first and then still calls move
    // with the full step.
    DXUTPause(false, true);
    Pass(10);
    EXPECT_EQ(TakeLog(), (Log{"sleep 100", "move 0.010 0.010"}));
    EXPECT_EQ(DXUTGetFrameCount(), 1); // the pass still counts
}

TEST_F(DxutFramePass, PausedTimeGivesZeroElapsedAndLeavesThePauseOut)
{
    Pass(10);
    DXUTPause(true, false);
    // While time is paused the 500 ms step is left out, so this frame keeps time 0.010 with
    // elapsed 0. After unpausing, the 30 ms step brings time to 0.040, not 0.540.
    Pass(500);
    DXUTPause(false, false);
    Pass(30);
    EXPECT_EQ(TakeLog(),
              (Log{"move 0.010 0.010", "render 0.010 0.010", "present", "move 0.010 0.000",
                   "render 0.010 0.000", "present", "move 0.040 0.030", "render 0.040 0.030", "present"}));
}

TEST_F(DxutFramePass, ConstantFrameTimeMakesEveryFrameTheSameLength)
{
    // With a constant frame time of 0.25, the real 3 ms and 400 ms steps are ignored and each
    // frame adds exactly 0.250, giving 0.250 then 0.500.
    DXUTInitWithArgs(std::vector<std::string>{"-constantframetime:0.25"});
    Pass(3);
    Pass(400);
    EXPECT_EQ(TakeLog(), (Log{"move 0.250 0.250", "render 0.250 0.250", "present", "move 0.500 0.250",
                              "render 0.500 0.250", "present"}));
}

TEST_F(DxutFramePass, InactiveAndLostSleepBoth)
{
    Send(WM_ACTIVATEAPP, FALSE);
    // Discards the entries that sending the deactivation logged, so only the pass is checked. The
    // inactive sleeps of 100 and 20 come before the cooperative level test.
    TakeLog();
    dxut::GetState().deviceLost = true;
    backend.testCooperativeLevel = D3DERR_DEVICELOST;
    Pass();
    // Lost and not yet resettable: sleep and end the pass.
    EXPECT_EQ(TakeLog(), (Log{"sleep 100", "sleep 20", "test-cooperative-level", "sleep 50"}));
}

TEST_F(DxutFramePass, PresentLosingTheDeviceLeadsToAResetWithTheCallbacks)
{
    // A lost present marks the device lost. The next pass sleeps 100 and sees DEVICENOTRESET, so
    // it runs lost, the 800x600 windowed device reset and the reset callback before moving and
    // rendering as usual.
    backend.present = D3DERR_DEVICELOST;
    Pass();
    backend.present = D3D_OK;
    backend.testCooperativeLevel = D3DERR_DEVICENOTRESET;
    Pass();
    EXPECT_EQ(TakeLog(), (Log{"move 0.016 0.016", "render 0.016 0.016", "present", "sleep 100",
                              "test-cooperative-level", "lost", "device-reset 800x600 windowed",
                              "reset 800x600", "move 0.032 0.016", "render 0.032 0.016", "present"}));
    // The successful reset clears the lost flag.
    EXPECT_FALSE(dxut::GetState().deviceLost);
}

TEST_F(DxutFramePass, SettingsDialogShowsOnlyTheClearColour)
{
    // While the settings dialog shows, the pass clears to the logged colour and presents without
    // move or render. Once rendering is also paused, it only sleeps.
    DXUTSetShowSettingsDialog(true);
    Pass();
    DXUTPause(false, true);
    Pass();
    EXPECT_EQ(TakeLog(), (Log{"clear 3F3F", "present", "sleep 100"}));
}

TEST_F(DxutFramePass, ShutdownInsideFrameMoveEndsThePass)
{
    // Shutting down from frame move tears down the device and window at once: lost, destroyed,
    // WM_DESTROY and the quit post follow, and that frame logs no render or present.
    g_onFrameMove = [] { DXUTShutdown(3); };
    Pass();
    EXPECT_EQ(TakeLog(), (Log{"move 0.016 0.016", "lost", "destroyed", "destroy-window", "msg 0002",
                              "post-quit", "default 0002"}));
    // The exit code passed to DXUTShutdown is kept, and the window handle is cleared.
    EXPECT_EQ(DXUTGetExitCode(), 3);
    EXPECT_EQ(DXUTGetHWND(), nullptr);
}

TEST_F(DxutFramePass, ScreenshotComesAfterTheRenderOfItsFrameAndBeforePresent)
{
    // The screenshot fires only on the second pass, between its render and its present, so it
    // captures that frame's drawing.
    DXUTInitWithArgs(std::vector<std::string>{"-screenshotafterframe:2"});
    Pass();
    Pass();
    Pass();
    EXPECT_EQ(TakeLog(), (Log{"move 0.016 0.016", "render 0.016 0.016", "present", "move 0.032 0.016",
                              "render 0.032 0.016", "screenshot", "present", "move 0.048 0.016",
                              "render 0.048 0.016", "present"}));
}

TEST_F(DxutFramePass, MainLoopQuitsAfterTheRequestedFrameThroughTheWindow)
{
    // Quitting after frame 3 makes the loop send WM_CLOSE (0010) after the third present. Closing
    // destroys the window and posts quit, which ends the loop with S_OK.
    DXUTInitWithArgs(std::vector<std::string>{"-quitafterframe:3", "-constantframetime:0.1"});
    EXPECT_EQ(DXUTMainLoop(), S_OK);
    EXPECT_EQ(TakeLog(),
              (Log{"move 0.100 0.100", "render 0.100 0.100", "present", "move 0.200 0.100",
                   "render 0.200 0.100", "present", "move 0.300 0.100", "render 0.300 0.100", "present",
                   "msg 0010", "destroy-window", "msg 0002", "post-quit", "default 0002"}));
    EXPECT_EQ(DXUTGetFrameCount(), 3);
}

TEST_F(DxutFramePass, MainLoopDispatchesWaitingMessagesBeforeTheNextFrame)
{
    DXUTInitWithArgs(std::vector<std::string>{"-quitafterframe:1"});
    // A message already queued is dispatched before the first frame, so its key and message
    // callback entries come before any move.
    backend.queue.push_back(MSG{kWindow, WM_KEYUP, 'A', 0, 0, {0, 0}});
    DXUTMainLoop();
    const Log log = TakeLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "key 0041 up");
    EXPECT_EQ(log[1], "msg 0101");
    EXPECT_EQ(log[3], "move 0.000 0.000");
}

TEST_F(DxutFramePass, MainLoopRefusesToRunInsideItselfOrADeviceCallback)
{
    // The lambda captures nothing, so the nested result goes to a static it can reach.
    static HRESULT inner = S_OK;
    g_onFrameMove = []
    {
        // The nested call returns E_FAIL at once, and DXUTShutdown then ends the outer loop, which
        // returns S_OK.
        inner = DXUTMainLoop();
        DXUTShutdown();
    };
    EXPECT_EQ(DXUTMainLoop(), S_OK);
    EXPECT_EQ(inner, E_FAIL);

    // Marks a device as created again after the shutdown above. The loop, run from inside
    // dxut::InDeviceCallback, must also return E_FAIL.
    dxut::GetState().deviceCreated = true;
    HRESULT fromCallback = S_OK;
    dxut::InDeviceCallback([&] { fromCallback = DXUTMainLoop(); });
    EXPECT_EQ(fromCallback, E_FAIL);
}
} // namespace
} // namespace dxut_test

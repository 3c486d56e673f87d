// The game's own parts tested without devices: the quit prompt against a
// recording device and a real (headless) window, the flock records, the
// cursor set against a stand-in texture pool, and the game's switches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dxut/switches.h"
#include "game/cursorset.h"
#include "game/flock.h"
#include "game/gameswitches.h"
#include "game/quitprompt.h"
#include "recordinggfxdevice.h"
#include "units/kxdevice.h"
#include "win32/crt.h"
#include "win32/cursor.h"
#include "win32/headless.h"
#include "win32/messagebox.h"
#include "win32/window.h"

namespace
{
// ShowCursor moves a counter and returns its new value. A TRUE then FALSE pair therefore reads the
// current count and leaves it where it was.
int CurrentShowCount()
{
    ShowCursor(TRUE);
    return ShowCursor(FALSE);
}

// Messages seen by the test window's procedure, cleared in each test's SetUp.
std::vector<UINT> g_Received;

// WM_CLOSE is recorded and swallowed, so the window survives for TearDown to destroy. Every other
// message goes to the default procedure.
LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_Received.push_back(message);
    if (message == WM_CLOSE)
        return 0; // remembered, the test window stays
    return DefWindowProcW(window, message, wParam, lParam);
}

class QuitPrompt : public ::testing::Test
{
protected:
    // Runs once for the suite. It selects the offscreen video driver through the environment and
    // headless mode before registering the class that routes to RecordingProcedure. Registering
    // the same class twice fails, so this is not repeated per test.
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        win32::SetHeadless(true);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = RecordingProcedure;
        windowClass.lpszClassName = L"VandraQuitPromptTest";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
    }
    void SetUp() override
    {
        // Each test gets a fresh window, which the device hands out through GetHWND.
        device.window = CreateWindowExW(0, L"VandraQuitPromptTest", L"Vandra", WS_OVERLAPPEDWINDOW, 0, 0, 320,
                                        200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(device.window, nullptr);
        g_Received.clear();
    }
    void TearDown() override
    {
        // Clears the scripted answer so it cannot reach later tests.
        unsetenv("ZET_MSGBOX_ANSWER");
        DestroyWindow(device.window);
    }

    // True if WM_CLOSE reached the window at any point since SetUp.
    bool ClosedWithWmClose() const
    {
        for (UINT message : g_Received)
            if (message == WM_CLOSE)
                return true;
        return false;
    }

    CRecordingGFXDevice device;
};
} // namespace

TEST_F(QuitPrompt, NoResumesEverythingAndYesClosesTheWindow)
{
    const int showCountBefore = CurrentShowCount();

    // The environment variable scripts the message box's answer, so no user input is awaited.
    setenv("ZET_MSGBOX_ANSWER", "no", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(RunQuitPrompt(device));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Nerethal: Nerethal beenden?\n");
    // No unwinds in reverse order: dialog mode on, pause both, then resume both and leave dialog
    // mode. The cursor count ends where it began.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"SetDialogBoxMode(true)", "Pause(true, true)",
                                                      "Pause(false, false)", "SetDialogBoxMode(false)"}));
    EXPECT_EQ(CurrentShowCount(), showCountBefore);
    EXPECT_FALSE(ClosedWithWmClose());

    // Yes undoes nothing: the window closes while time and rendering stay paused.
    device.calls.clear();
    setenv("ZET_MSGBOX_ANSWER", "yes", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(RunQuitPrompt(device));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(device.calls, (std::vector<std::string>{"SetDialogBoxMode(true)", "Pause(true, true)"}));
    EXPECT_TRUE(ClosedWithWmClose());
    // After Yes the count is one above the start. The test lowers it again so the cursor is left
    // as it was found.
    EXPECT_EQ(CurrentShowCount(), showCountBefore + 1);
    ShowCursor(FALSE);
}

TEST(Flock, MembersComeFromThirtyDrawsInYThenXOrder)
{
    // Seeds the sequence the flock draws from, then replays it. For each member the first draw
    // sets Y in 100..500 and the second sets X in 100..350, both scaled by 32767.
    crt::srand(1);
    CFlock flock;
    ASSERT_EQ(flock.CreateMembers(), S_OK);
    ASSERT_EQ(flock.GetMembers().GetSize(), CFlock::kMemberCount);

    crt::srand(1);
    for (int i = 0; i < CFlock::kMemberCount; ++i)
    {
        const int r1 = crt::rand();
        const int r2 = crt::rand();
        const SFlockMember& member = flock.GetMembers()[i];
        EXPECT_FLOAT_EQ(member.values[SFlockMember::kPositionY],
                        static_cast<float>(100.0 + r1 * 400.0 / 32767));
        EXPECT_FLOAT_EQ(member.values[SFlockMember::kPositionX],
                        static_cast<float>(100.0 + r2 * 250.0 / 32767));
        EXPECT_EQ(member.values[SFlockMember::kTargetX], 600.0f);
        EXPECT_EQ(member.values[SFlockMember::kRangeIndex], 1000.0f);
        EXPECT_EQ(member.values[SFlockMember::kLastIndex], 16.0f);
    }
    // The ball layout starts right behind the flock's 30 draws.
    const int nextDraw = crt::rand();
    crt::srand(1);
    for (int i = 0; i < 30; ++i)
        crt::rand();
    EXPECT_EQ(crt::rand(), nextDraw);
}

TEST(Flock, OnlyPositiveWeightsReachTheMemberList)
{
    CFlock flock;
    ASSERT_EQ(flock.CreateMembers(), S_OK);
    EXPECT_EQ(flock.GetMembers().m_afWeights[2], 2.0f);

    // F2 twice from the initial 1.
    flock.ChangeWeight(0, -1.0f);
    flock.ChangeWeight(0, -1.0f);
    EXPECT_EQ(flock.GetWeight(0), -1.0f);
    EXPECT_EQ(flock.GetMembers().m_afWeights[0], 1.0f);
    flock.ChangeWeight(0, 3.0f);
    EXPECT_EQ(flock.GetMembers().m_afWeights[0], 2.0f);
}

TEST(Flock, KeysAndTargetsReachOnlyTheCountedMembers)
{
    CFlock flock;
    ASSERT_EQ(flock.CreateMembers(), S_OK);
    ASSERT_EQ(flock.CreateMembers(), S_OK); // a recreated device appends a second set
    ASSERT_EQ(flock.GetMembers().GetSize(), 2 * CFlock::kMemberCount);

    // Both changes reach only the first kMemberCount entries. Their last index rises from 16 to 17
    // and their target moves from 600 to (123, 45). The appended copies keep 16 and 600.
    flock.ChangeMemberValue(SFlockMember::kLastIndex, 1.0f);
    flock.SetTarget(123.0f, 45.0f);
    for (int i = 0; i < flock.GetMembers().GetSize(); ++i)
    {
        const SFlockMember& member = flock.GetMembers()[i];
        const bool counted = i < CFlock::kMemberCount;
        EXPECT_EQ(member.values[SFlockMember::kLastIndex], counted ? 17.0f : 16.0f) << i;
        EXPECT_EQ(member.values[SFlockMember::kTargetX], counted ? 123.0f : 600.0f) << i;
        EXPECT_EQ(member.values[SFlockMember::kTargetY], counted ? 45.0f : 600.0f) << i;
    }
}

namespace
{
// A texture pool that answers ids from a list (-1 when it runs out).
class CScriptedPool : public ITexture
{
public:
    std::vector<int> ids;
    std::vector<std::string> loaded;

    // Records each name asked for and answers the id at the same position in ids, or -1 once names
    // outnumber ids. With ids {4, 7} the third request gets -1. A refused load still takes up a
    // position.
    int LoadTexture(const char* name, const float*, float, IDirect3DTexture9*, BYTE, const char*, float,
                    float, BYTE) override
    {
        loaded.push_back(name);
        if (loaded.size() > ids.size())
            return -1;
        return ids[loaded.size() - 1];
    }
    int ReleaseTexture(int) override { return 0; }
    void ReleaseAllTextures() override {}
    // Every texture reports 32 by 32.
    void GetTextureSize(int, int* width, int* height) override { *width = *height = 32; }
    int CreateLuminanceTexture(const BYTE*, int, int) override { return -1; }
    HRESULT UpdateTexturePixels(const DWORD*, int) override { return 0; }
    HRESULT ReplaceColor(int, float, float, float, float, float, float, float, float) override { return 0; }
};

// Owns a CCursorSet and gives it up through Release rather than delete.
struct CursorSetHolder
{
    CCursorSet* set = new CCursorSet;
    ~CursorSetHolder() { set->Release(); }
};
} // namespace

TEST(CursorSet, FirstCursorBecomesCurrentAndHidesTheSystemCursor)
{
    CursorSetHolder holder;
    CScriptedPool pool;
    pool.ids = {4, 7};
    const int showCountBefore = CurrentShowCount();

    ASSERT_TRUE(AddCursor(holder.set, &pool, "../Qyr_Debug/media/hud/cursor.png", "ARROW"));
    ASSERT_TRUE(AddCursor(holder.set, &pool, "../Qyr_Debug/media/hud/Cursor_Axe.png", "AXE"));
    // Each added cursor lowers the show count by one. The two ShowCursor(TRUE) calls below undo
    // both.
    EXPECT_EQ(CurrentShowCount(), showCountBefore - 2);
    ShowCursor(TRUE);
    ShowCursor(TRUE);

    // The first cursor added becomes current with no SelectCursor call.
    ASSERT_NE(holder.set->GetCurrent(), nullptr);
    EXPECT_STREQ(holder.set->GetCurrent()->name, "ARROW");
    EXPECT_EQ(holder.set->GetCurrent()->textureId, 4);
    EXPECT_TRUE(SelectCursor(holder.set, "AXE"));
    EXPECT_EQ(holder.set->GetCurrent()->textureId, 7);
    // Exact comparison: another case is another name, and a miss keeps the choice.
    EXPECT_FALSE(SelectCursor(holder.set, "arrow"));
    EXPECT_EQ(holder.set->GetCurrent()->textureId, 7);
}

TEST(CursorSet, RefusesWhatItCannotKeep)
{
    CursorSetHolder holder;
    CScriptedPool pool;
    const int showCountBefore = CurrentShowCount();

    EXPECT_FALSE(AddCursor(holder.set, nullptr, "cursor.png", "ARROW")); // no unit-manager device
    EXPECT_FALSE(AddCursor(holder.set, &pool, "missing.png", "ARROW"));  // the pool answers -1
    // A name of exactly kNameSize characters is refused; kNameSize - 1 characters is accepted
    // further down.
    const std::string longName(SCursorEntry::kNameSize, 'n');
    pool.ids = {1, 2};
    EXPECT_FALSE(AddCursor(holder.set, &pool, "cursor.png", longName.c_str()));
    // None of the three refused adds keeps an entry, sets a current cursor or moves the show
    // count.
    EXPECT_EQ(holder.set->m_Entries.GetSize(), 0);
    EXPECT_EQ(holder.set->GetCurrent(), nullptr);
    EXPECT_EQ(CurrentShowCount(), showCountBefore);

    const std::string longestName(SCursorEntry::kNameSize - 1, 'n');
    EXPECT_TRUE(AddCursor(holder.set, &pool, "cursor.png", longestName.c_str()));
    // Undoes the one step the accepted add took off the show count.
    ShowCursor(TRUE);
    EXPECT_TRUE(SelectCursor(holder.set, longestName.c_str()));
}

TEST(GameSwitches, BallsSliderHeadlessAndTheShowcaseRun)
{
    struct Case
    {
        const char* line;
        bool noDisplay;
        int balls;
        double showcaseSeconds;
        int sliderStart;
    };
    // -balls takes plain digits from 10 to 500, otherwise 100 stays. The slider starts at the ball
    // count only when a -balls value was accepted, and at 1 otherwise. Headless mode, or
    // noDisplay, gives the showcase length unless a valid -quitafterframe is given. Switch names
    // match in any case, and -headless with a value is not headless.
    const Case cases[] = {
        {"", false, 100, 0, 1},
        {"", true, 100, SGameSwitches::kShowcaseSeconds, 1},
        {"-HEADLESS -balls:500", false, 500, SGameSwitches::kShowcaseSeconds, 500},
        {"-headless -quitafterframe:20 -balls:10", false, 10, 0, 10},
        {"-balls:9", false, 100, 0, 1},
        {"-balls:501 -windowed", false, 100, 0, 1},
        {"-balls:12x -balls: -balls:+50 -balls:-100", false, 100, 0, 1},
        {"-ballsy:20 balls:20", false, 100, 0, 1},
        // A refused frame count leaves the headless run its default length.
        {"-headless -quitafterframe:abc", false, 100, SGameSwitches::kShowcaseSeconds, 1},
        {"-quitafterframe:-1 -quitafterframe:0 -quitafterframe", true, 100, SGameSwitches::kShowcaseSeconds, 1},
        {"-quitafterframe:99999999999 -quitafterframe:5x", true, 100, SGameSwitches::kShowcaseSeconds, 1},
        {"-headless:yes", false, 100, 0, 1},
    };
    for (const Case& c : cases)
    {
        ::testing::internal::CaptureStderr();
        const SGameSwitches switches = ParseGameSwitches(c.line, c.noDisplay);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(switches.ballCount, c.balls) << c.line;
        EXPECT_EQ(switches.ShowcaseSeconds(), c.showcaseSeconds) << c.line;
        EXPECT_EQ(switches.BallSliderStart(), c.sliderStart) << c.line;
    }
    EXPECT_TRUE(ParseGameSwitches("--help", false).help);
    EXPECT_TRUE(ParseGameSwitches("-?", false).help);
}

TEST(GameSwitches, SweepFieldAndGraph)
{
    ::testing::internal::CaptureStderr();
    // plain holds the defaults: no sweep or graph, field width 1000, and 300 frames of 1/60 s.
    // With no methods picked, Methods() yields every registered method.
    SGameSwitches plain = ParseGameSwitches("-headless", false);
    // Method keys match in any case, so RDC finds rdc. -method picks one method apart from the
    // sweep's list. --counts=20,200,20 gives 10 counts, and -field sets both the game's field and
    // the sweep's.
    const SGameSwitches sweep = ParseGameSwitches(
        "--sweep=out/run1 --methods=grid,RDC -method:sort_and_sweep --frames=40 --frame-time=0.02 --counts=20,200,20 -field:2000,1400 -graph", false);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(plain.sweep);
    EXPECT_FALSE(plain.showGraph);
    EXPECT_EQ(plain.field.width, 1000.0f);
    EXPECT_EQ(plain.sweepSettings.frames, 300);
    EXPECT_FLOAT_EQ(plain.sweepSettings.frameTime, 1.0f / 60.0f);
    EXPECT_TRUE(plain.sweepSettings.methods.empty());
    EXPECT_EQ(plain.sweepSettings.Methods().size(), BroadPhaseMethods().size());
    EXPECT_EQ(plain.method, nullptr);

    EXPECT_TRUE(sweep.sweep);
    EXPECT_EQ(sweep.sweepOut, "out/run1");
    EXPECT_TRUE(sweep.showGraph);
    EXPECT_EQ(sweep.sweepSettings.Methods(),
              (std::vector<const SBroadPhaseMethod*>{FindBroadPhaseMethod("grid"), FindBroadPhaseMethod("rdc")}));
    EXPECT_EQ(sweep.method, FindBroadPhaseMethod("sort_and_sweep"));
    EXPECT_EQ(sweep.sweepSettings.frames, 40);
    EXPECT_FLOAT_EQ(sweep.sweepSettings.frameTime, 0.02f);
    EXPECT_EQ(sweep.sweepSettings.Counts().size(), 10u);
    EXPECT_EQ(sweep.field.width, 2000.0f);
    EXPECT_EQ(sweep.field.height, 1400.0f);
    EXPECT_EQ(sweep.sweepSettings.field.height, 1400.0f);
    // --sweep with no value writes under the name sweep.
    EXPECT_EQ(ParseGameSwitches("--sweep", false).sweepOut, "sweep");

    // Refused values leave the defaults and say why on standard error.
    const char* const refused[] = {
        "--sweep=",        "--frames=0",          "--frames=x",          "--frame-time=0",
        "--frame-time=61", "--counts=50,10,10",   "--counts=10,500",     "--counts=0,10,1",
        "-field:99,700",   "-field:1000",         "-field:1000,700,5",   "-field:1000x700",
        "--methods",       "-field:1000,100001",  "--methods=",          "--methods=grid,",
        "--methods=grid,grid", "--methods=grid,nope", "-method:nope",  "-method:",
        "--with-sap",
    };
    for (const char* line : refused)
    {
        ::testing::internal::CaptureStderr();
        const SGameSwitches switches = ParseGameSwitches(line, false);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        // Every refused line must mention "ignored" and leave every checked default in place.
        EXPECT_NE(errors.find("ignored"), std::string::npos) << line;
        EXPECT_FALSE(switches.sweep) << line;
        EXPECT_TRUE(switches.sweepSettings.methods.empty()) << line;
        EXPECT_EQ(switches.method, nullptr) << line;
        EXPECT_EQ(switches.sweepSettings.frames, 300) << line;
        EXPECT_EQ(switches.sweepSettings.Counts().size(), 50u) << line;
        EXPECT_EQ(switches.field.width, 1000.0f) << line;
        EXPECT_EQ(switches.field.height, 700.0f) << line;
    }
    // The framework leaves the sweep's switches to the game.
    for (const std::string_view arg : {"--sweep=x", "--methods=grid", "-method:grid", "--frames=3", "-field:2000,1400", "-graph"})
        EXPECT_TRUE(DXUTParseSwitches(std::span<const std::string_view>(&arg, 1)).errors.empty()) << arg;
}

// The game reads three of the framework's switches to know how a run ends;
// for any value the two must come to the same verdict.
TEST(GameSwitches, AgreeWithTheFrameworkOnTheSwitchesBothRead)
{
    // The cases probe letter case, a colon with or without a value, a sign, and the int limit
    // 2147483647 against one past it.
    const char* const lines[] = {
        "-headless",         "-HEADLESS",           "-headless:",          "-headless:1",
        "-quitafterframe:1", "-quitafterframe:abc", "-quitafterframe:-1",  "-quitafterframe:0",
        "-quitafterframe",   "-quitafterframe:",    "-quitafterframe:+20", "-quitafterframe:2147483647",
        "-quitafterframe:2147483648", "-QuitAfterFrame:7", "--help", "-HELP", "-?", "-help:me", "--HELP",
        "-?:x",
    };
    for (const char* line : lines)
    {
        const std::string_view arg = line;
        ::testing::internal::CaptureStderr();
        const SGameSwitches game = ParseGameSwitches(line, false);
        const DXUTSwitchParse framework = DXUTParseSwitches(std::span<const std::string_view>(&arg, 1));
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(game.headless, framework.switches.headless) << line;
        // The framework keeps a frame count and the game a flag, so a count above zero must match
        // the flag being set.
        EXPECT_EQ(game.quitAfterFrame, framework.switches.quitAfterFrame > 0) << line;
        EXPECT_EQ(game.help, framework.switches.help) << line;
    }
}

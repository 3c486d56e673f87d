// Message translation (synthetic SDL events, no display) and delivery to a
// window procedure through the queue (a hidden window on the offscreen driver).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "win32/cursor.h"
#include "win32/errors.h"
#include "win32/headless.h"
#include "win32/keys.h"
#include "win32/sdl.h"
#include "win32/window.h"

namespace
{
// A made-up handle: the lookup below hands it out and the tests only compare it, never use it as a
// real window.
HWND const kWindow = reinterpret_cast<HWND>(0x1000);
// The only id the lookup recognises; events carrying any other id, such as kWindowId + 1, count as
// another program's window.
constexpr Uint32 kWindowId = 7;

// A translator that knows one window at screen position (100, 50), 640 x 480.
class Translation : public ::testing::Test
{
protected:
    // The translator calls this lookup for each event's window id. It fills in where the window
    // sits and whether double clicks are on, or returns false so that no messages are made.
    // doubleClicks is read through this on every call, so setting it mid-test changes the next
    // event.
    Translation()
        : translator(
              [this](Uint32 id, win32::EventTranslator::Target& target)
              {
                  if (id != kWindowId)
                      return false;
                  target.window = kWindow;
                  target.doubleClicks = doubleClicks;
                  target.x = 100;
                  target.y = 50;
                  target.width = 640;
                  target.height = 480;
                  return true;
              })
    {
    }

    // repeat nonzero marks an auto-repeat, which sets the previous-state bit in lParam.
    std::vector<MSG> Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = 0,
                         Uint8 repeat = 0)
    {
        SDL_Event event{};
        event.key.type = type;
        event.key.windowID = kWindowId;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym = SDL_Keysym{scancode, sym, mod, 0};
        return Run(event);
    }
    std::vector<MSG> Button(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1)
    {
        SDL_Event event{};
        event.button.type = type;
        event.button.windowID = kWindowId;
        event.button.button = button;
        event.button.clicks = clicks;
        event.button.x = x;
        event.button.y = y;
        return Run(event);
    }
    std::vector<MSG> Window(Uint8 kind, int data1 = 0, int data2 = 0)
    {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.windowID = kWindowId;
        event.window.event = kind;
        event.window.data1 = data1;
        event.window.data2 = data2;
        return Run(event);
    }
    // One SDL event can yield no message, one message, or several messages (focus changes give
    // three).
    std::vector<MSG> Run(const SDL_Event& event)
    {
        std::vector<MSG> out;
        translator.Translate(event, out);
        return out;
    }

    bool doubleClicks = false;
    win32::EventTranslator translator;
};

// Builds a key lParam: repeat count 1 in the low word, scan code from bit 16, extended at 24, Alt
// context at 29, previous state at 30, release at 31; e.g. Alt+Enter down is 1 | 0x1C0000 |
// 0x20000000 = 0x201C0001.
LPARAM KeyBits(int scan, bool extended, bool alt, bool previous, bool release)
{
    return 1 | (static_cast<LPARAM>(scan) << 16) | (extended ? LPARAM{1} << 24 : 0) |
           (alt ? LPARAM{1} << 29 : 0) | (previous ? LPARAM{1} << 30 : 0) | (release ? LPARAM{1} << 31 : 0);
}
} // namespace

TEST_F(Translation, KeysBecomeVirtualKeysWithTheirLParamBits)
{
    struct Case
    {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        int vk;
        int scan;
        bool extended;
    };
    // The virtual key follows the layout's symbol while the scan code follows the physical key:
    // SDL_SCANCODE_Z with SDLK_y gives 'Y' with scan 0x2C. Keypad 0 gives VK_NUMPAD0 with Num Lock
    // on and VK_INSERT with it off, both with scan 0x52.
    const Case cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 0, 'A', 0x1E, false},
        {SDL_SCANCODE_Z, SDLK_y, 0, 'Y', 0x2C, false}, // German layout: the letter follows the layout
        {SDL_SCANCODE_5, SDLK_5, 0, '5', 0x06, false},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, VK_ESCAPE, 0x01, false},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, VK_PAUSE, 0x45, false},
        {SDL_SCANCODE_F1, SDLK_F1, 0, VK_F1, 0x3B, false},
        {SDL_SCANCODE_F8, SDLK_F8, 0, VK_F8, 0x42, false},
        {SDL_SCANCODE_F12, SDLK_F12, 0, VK_F12, 0x58, false},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 0, VK_LEFT, 0x4B, true},
        {SDL_SCANCODE_UP, SDLK_UP, 0, VK_UP, 0x48, true},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, VK_RIGHT, 0x4D, true},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, 0, VK_DOWN, 0x50, true},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, VK_NUMPAD0, 0x52, false},
        {SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NUM, VK_NUMPAD3, 0x51, false},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, 0, VK_INSERT, 0x52, false}, // Num Lock off
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, VK_RETURN, 0x1C, true},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0, VK_CONTROL, 0x1D, true},
    };
    for (const Case& c : cases)
    {
        const std::vector<MSG> down = Key(SDL_KEYDOWN, c.scancode, c.sym, c.mod);
        const std::vector<MSG> repeat = Key(SDL_KEYDOWN, c.scancode, c.sym, c.mod, 1);
        // A release always has both the previous-state and release bits set.
        const std::vector<MSG> up = Key(SDL_KEYUP, c.scancode, c.sym, c.mod);
        ASSERT_EQ(down.size(), 1u);
        ASSERT_EQ(repeat.size(), 1u);
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(down[0].hwnd, kWindow);
        EXPECT_EQ(down[0].message, WM_KEYDOWN) << c.vk;
        EXPECT_EQ(down[0].wParam, static_cast<WPARAM>(c.vk));
        EXPECT_EQ(down[0].lParam, KeyBits(c.scan, c.extended, false, false, false)) << c.vk;
        EXPECT_EQ(repeat[0].lParam, KeyBits(c.scan, c.extended, false, true, false)) << c.vk;
        EXPECT_EQ(up[0].message, WM_KEYUP);
        EXPECT_EQ(up[0].lParam, KeyBits(c.scan, c.extended, false, true, true)) << c.vk;
    }
}

TEST_F(Translation, AltMakesSystemKeysAndCharacters)
{
    EXPECT_EQ(Key(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT)[0].message, WM_SYSKEYDOWN);
    const std::vector<MSG> enter = Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(enter[0].wParam, static_cast<WPARAM>(VK_RETURN));
    EXPECT_EQ(enter[0].lParam, KeyBits(0x1C, false, true, false, false));
    MSG character{};
    // CharFor produces the character that TranslateMessage would post; with Alt held it is
    // WM_SYSCHAR and it keeps the key's lParam.
    ASSERT_TRUE(translator.CharFor(enter[0], character));
    EXPECT_EQ(character.message, WM_SYSCHAR);
    EXPECT_EQ(character.wParam, 0x0Du);
    EXPECT_EQ(character.lParam, enter[0].lParam);
    // Key state is kept for both the generic and the left-hand Alt codes.
    EXPECT_TRUE(translator.KeyDown(VK_MENU));
    EXPECT_TRUE(translator.KeyDown(VK_LMENU));

    EXPECT_EQ(Key(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)[0].message, WM_SYSKEYUP);
    // The Alt release itself is a system key even though its event carries no modifier, and it
    // clears VK_MENU.
    EXPECT_EQ(Key(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT)[0].message, WM_SYSKEYUP);
    EXPECT_FALSE(translator.KeyDown(VK_MENU));

    // Without Alt: Enter types a carriage return, letters come as text input.
    const std::vector<MSG> plain = Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
    ASSERT_TRUE(translator.CharFor(plain[0], character));
    EXPECT_EQ(character.message, WM_CHAR);
    EXPECT_EQ(character.wParam, 0x0Du);
    const std::vector<MSG> letter = Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
    // Letters get no character from CharFor; their text arrives through SDL_TEXTINPUT instead.
    EXPECT_FALSE(translator.CharFor(letter[0], character));
    // F10 is a system key even without Alt.
    EXPECT_EQ(Key(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10)[0].message, WM_SYSKEYDOWN);
}

TEST_F(Translation, TextInputBecomesCharacters)
{
    SDL_Event text{};
    text.text.type = SDL_TEXTINPUT;
    text.text.windowID = kWindowId;
    SDL_strlcpy(text.text.text, "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x99\x82",
                sizeof(text.text.text)); // aä€🙂
    // Each UTF-8 sequence becomes UTF-16 units: one byte, two bytes and three bytes each give one
    // unit, while the four-byte last character needs a surrogate pair, so 4 characters make 5
    // WM_CHAR messages.
    const std::vector<MSG> chars = Run(text);
    ASSERT_EQ(chars.size(), 5u);
    const WPARAM expected[] = {L'a', 0xE4, 0x20AC, 0xD83D, 0xDE42};
    for (std::size_t i = 0; i < chars.size(); ++i)
    {
        EXPECT_EQ(chars[i].message, WM_CHAR);
        EXPECT_EQ(chars[i].wParam, expected[i]);
    }
    // Ctrl+letter is a control character made by TranslateMessage, not text.
    Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL);
    // Left Ctrl is still held from the line above, so text input yields nothing; Ctrl+C instead
    // gives control code 3 through CharFor.
    EXPECT_TRUE(Run(text).empty());
    MSG character{};
    ASSERT_TRUE(translator.CharFor(Key(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)[0], character));
    EXPECT_EQ(character.wParam, 3u);
}

TEST_F(Translation, MouseMessagesUseClientCoordinatesAndKeyFlags)
{
    SDL_Event motion{};
    motion.motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = kWindowId;
    motion.motion.x = 10;
    motion.motion.y = 20;
    std::vector<MSG> out = Run(motion);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(out[0].wParam, 0u);
    EXPECT_EQ(GET_X_LPARAM(out[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(out[0].lParam), 20);
    // Screen position is the client point plus the window origin: (10 + 100, 20 + 50) = (110, 70).
    EXPECT_EQ(translator.CursorScreen().x, 110);
    EXPECT_EQ(translator.CursorScreen().y, 70);

    // The Shift held here shows up as MK_SHIFT in the button messages that follow.
    Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    out = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(out[0].wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(out[0].lParam, MAKELPARAM(5, 6));
    out = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6);
    EXPECT_EQ(out[0].message, WM_RBUTTONDOWN);
    // The button flags in wParam describe the state after the event: pressing right while left is
    // held gives both.
    EXPECT_EQ(out[0].wParam, MK_LBUTTON | MK_RBUTTON | MK_SHIFT);
    out = Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, -3, 6); // captured, left of the window
    EXPECT_EQ(out[0].message, WM_LBUTTONUP);
    EXPECT_EQ(out[0].wParam, MK_RBUTTON | MK_SHIFT);
    // GET_X_LPARAM sign-extends, so a point left of the client area while captured comes back as
    // -3.
    EXPECT_EQ(GET_X_LPARAM(out[0].lParam), -3);
    EXPECT_TRUE(translator.KeyDown(VK_RBUTTON));
    EXPECT_FALSE(translator.KeyDown(VK_LBUTTON));

    out = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 1, 1);
    EXPECT_EQ(out[0].message, WM_XBUTTONDOWN);
    // The X button number goes in the high word of wParam.
    EXPECT_EQ(GET_XBUTTON_WPARAM(out[0].wParam), XBUTTON2);

    EXPECT_EQ(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, 2)[0].message, WM_LBUTTONDOWN);
    doubleClicks = true; // the class asked for CS_DBLCLKS
    // A second click is a double click only when the window's class asks for it; a third click
    // (clicks = 3) is a plain press again.
    EXPECT_EQ(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, 2)[0].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, 3)[0].message, WM_LBUTTONDOWN);
}

TEST_F(Translation, WheelDeltasAndScreenCoordinates)
{
    SDL_Event wheel{};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = kWindowId;
    wheel.wheel.y = -2;
    wheel.wheel.mouseX = 30;
    wheel.wheel.mouseY = 40;
    std::vector<MSG> out = Run(wheel);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, WM_MOUSEWHEEL);
    // Each wheel notch is 120, so y = -2 gives -240; unlike other mouse messages, lParam is in
    // screen coordinates: (30 + 100, 40 + 50).
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(out[0].wParam), -240);
    EXPECT_EQ(GET_X_LPARAM(out[0].lParam), 130);
    EXPECT_EQ(GET_Y_LPARAM(out[0].lParam), 90);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.y = 1;
    // A flipped direction negates the delta: y = 1 gives -120.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Run(wheel)[0].wParam), -120);
}

TEST_F(Translation, WindowEventsAndForeignWindows)
{
    std::vector<MSG> out = Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, WM_SIZE);
    EXPECT_EQ(out[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(out[0].lParam, MAKELPARAM(800, 600));
    EXPECT_EQ(Window(SDL_WINDOWEVENT_MINIMIZED)[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(Window(SDL_WINDOWEVENT_EXPOSED)[0].message, WM_PAINT);
    EXPECT_EQ(Window(SDL_WINDOWEVENT_CLOSE)[0].message, WM_CLOSE);

    // Gaining focus sends WM_ACTIVATEAPP before WM_ACTIVATE; losing it puts WM_ACTIVATEAPP second.
    out = Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].message, WM_ACTIVATEAPP);
    EXPECT_EQ(out[0].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(out[1].message, WM_ACTIVATE);
    out = Window(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].message, WM_ACTIVATEAPP);
    EXPECT_EQ(out[1].wParam, static_cast<WPARAM>(FALSE));

    SDL_Event foreign{};
    foreign.key.type = SDL_KEYDOWN;
    foreign.key.windowID = kWindowId + 1;
    foreign.key.keysym = SDL_Keysym{SDL_SCANCODE_B, SDLK_b, 0, 0};
    // Another window's key makes no message, yet the key state below is still updated.
    EXPECT_TRUE(Run(foreign).empty());
    EXPECT_TRUE(translator.KeyDown('B')); // the key state still follows
}

// ---- Delivery through the queue to a real (hidden, offscreen) window ----

namespace
{
// Every call to Procedure in order; SetUp clears it so each test sees only its own messages.
std::vector<MSG> g_seen;
bool g_quitOnDestroy = false;

// Answers WM_USER + 1 with 77 and hands the rest to DefWindowProcW, which is what turns WM_CLOSE
// into destruction.
LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back(MSG{window, message, wParam, lParam, 0, {}});
    if (message == WM_DESTROY && g_quitOnDestroy)
        PostQuitMessage(5);
    if (message == WM_USER + 1)
        return 77;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Both ends of the range are inclusive; by default every recorded message is kept.
std::vector<UINT> Messages(UINT first = 0, UINT last = 0xFFFF)
{
    std::vector<UINT> out;
    for (const MSG& msg : g_seen)
        if (msg.message >= first && msg.message <= last)
            out.push_back(msg.message);
    return out;
}

class Delivery : public ::testing::Test
{
protected:
    // Runs once for the suite: the offscreen driver must be chosen before any window exists, and
    // the class is registered once for all tests.
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        win32::SetHeadless(true);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = Procedure;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = L"ZetTestWindow";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
    }

    void SetUp() override
    {
        g_seen.clear();
        g_quitOnDestroy = false;
        // The lower-case class name still finds ZetTestWindow: class lookup ignores case.
        window = CreateWindowExW(0, L"zettestwindow", L"Test", WS_OVERLAPPEDWINDOW, 10, 20, 320, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr) << GetLastError();
        // Creation messages are handled and then forgotten, so tests count only what they cause.
        Drain();
        g_seen.clear();
    }
    // The close test destroys the window itself, hence the check; emptying the queue stops a
    // WM_QUIT or stray post from reaching the next test.
    void TearDown() override
    {
        if (IsWindow(window))
            DestroyWindow(window);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }

    // Stamps the real window's SDL id on key and text events; without it the translator would
    // treat them as another program's and drop them.
    void Push(SDL_Event event)
    {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            event.key.windowID = SDL_GetWindowID(win32::SdlWindowOf(window));
        else if (event.type == SDL_TEXTINPUT)
            event.text.windowID = SDL_GetWindowID(win32::SdlWindowOf(window));
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym)
    {
        SDL_Event event{};
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym = SDL_Keysym{scancode, sym, 0, 0};
        Push(event);
    }

    // The usual loop: translate and dispatch until nothing is waiting.
    int Drain()
    {
        int count = 0;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                return -1;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            ++count;
        }
        return count;
    }

    HWND window = nullptr;
};
} // namespace

TEST_F(Delivery, WindowIsAnSdlWindowThatStartsHidden)
{
    SDL_Window* sdl = win32::SdlWindowOf(window);
    ASSERT_NE(sdl, nullptr);
    EXPECT_EQ(win32::HwndOf(sdl), window);
    EXPECT_FALSE(IsWindowVisible(window));
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);

    POINT point{5, 6};
    ASSERT_TRUE(ClientToScreen(window, &point));
    POINT back = point;
    ASSERT_TRUE(ScreenToClient(window, &back));
    EXPECT_EQ(back.x, 5);
    EXPECT_EQ(back.y, 6);

    // ShowWindow returns the earlier visibility, which was hidden.
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(window));
    Drain();
    // Showing invalidates: one WM_PAINT however many exposures came along.
    EXPECT_EQ(Messages(WM_PAINT, WM_PAINT).size(), 1u);

    // An unknown class fails with ERROR_CANNOT_FIND_WND_CLASS.
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(Delivery, KeysArriveInWindowsOrder)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
    SDL_Event text{};
    text.text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "a", sizeof(text.text.text));
    Push(text);
    PushKey(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b);
    Drain();
    const std::vector<UINT> keys = Messages(WM_KEYFIRST, WM_KEYLAST);
    // The typed "a" arrives as WM_CHAR right after its key down; Enter's WM_CHAR comes from
    // TranslateMessage; B gets none because no text event was pushed.
    EXPECT_EQ(keys, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYDOWN}));
    // The size check keeps the index from running below zero; the next-to-last message should be
    // Enter's carriage return.
    EXPECT_EQ(g_seen.size() >= 6 ? g_seen[g_seen.size() - 2].wParam : 0u, 0x0Du);
    // A negative value means the key's high bit is set, i.e. it is down; released keys read 0.
    EXPECT_LT(GetAsyncKeyState('B'), 0);
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    // The whole keyboard at once says what each key's own query says.
    BYTE states[256] = {};
    ASSERT_TRUE(GetKeyboardState(states));
    for (int key = 1; key < 256; ++key)
        EXPECT_EQ((states[key] & 0x80) != 0, GetAsyncKeyState(key) < 0) << "virtual key " << key;
    EXPECT_NE(states[VK_RETURN] & 0x80, 0);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
    PushKey(SDL_KEYUP, SDL_SCANCODE_B, SDLK_b);
    Drain();
    EXPECT_EQ(GetAsyncKeyState('B'), 0);
    ASSERT_TRUE(GetKeyboardState(states));
    EXPECT_EQ(states['B'] & 0x80, 0);
    EXPECT_FALSE(GetKeyboardState(nullptr));
}

// SendMessageW calls the procedure directly and returns its result, without going through the
// queue.
TEST_F(Delivery, PostedSentAndQuitMessages)
{
    EXPECT_EQ(SendMessageW(window, WM_USER + 1, 0, 0), 77); // synchronous, returns the answer
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_USER + 1}));
    g_seen.clear();

    ASSERT_TRUE(PostMessageW(window, WM_USER + 2, 1, 2));
    ASSERT_TRUE(PostMessageW(window, WM_USER + 3, 3, 4));
    // Posting to a handle that is no window fails with ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    PostQuitMessage(3);
    MSG msg;
    // Range filters pick; WM_QUIT waits until the queued messages are gone.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 2);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 3);
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Delivery, CloseDestroysThroughTheDefaultProcedure)
{
    g_quitOnDestroy = true;
    SDL_Event close{};
    close.window.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(win32::SdlWindowOf(window));
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    PostMessageW(window, WM_USER + 9, 0, 0); // dropped with the window
    MSG msg;
    // No loop dispatches here: the first GetMessageW already returns FALSE. So the close event
    // reaches the procedure during that call, destroys the window, and posts quit code 5, while
    // WM_USER + 9 never arrives.
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(window));
    // Destruction also removes the link from the handle to its SDL window.
    EXPECT_EQ(win32::SdlWindowOf(window), nullptr);
}

TEST_F(Delivery, SizeChangesAreReportedOnce)
{
    // Resizing reports exactly one WM_SIZE, carrying the new client size 400 x 300.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER));
    Drain();
    std::vector<MSG> sizes;
    for (const MSG& msg : g_seen)
        if (msg.message == WM_SIZE)
            sizes.push_back(msg);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(400, 300));
}

TEST(Cursor, ShowCountCrossesZero)
{
    // ShowCursor returns the new count, so showing once and subtracting 1 gives the starting
    // count; the calls then go down by one, down again and back, ending where they began.
    const int start = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
    // The position set is read back unchanged.
    ASSERT_TRUE(SetCursorPos(300, 200));
    POINT point{};
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 300);
    EXPECT_EQ(point.y, 200);
}

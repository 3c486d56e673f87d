// The SDL side of the win32 stand-in, for the other platform libraries and
// the platform tests only: engine code never includes this.
#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <vector>

#include "win32/api.h"
#include "win32/messages.h"

namespace win32
{

// Starts SDL's video and event subsystems once. Headless, or without any
// display, the offscreen driver is chosen first (SDL_VIDEODRIVER=offscreen)
// so no X server is needed. SDL's own signal handlers stay off: Ctrl+C ends
// the program as it does any other.
WIN32_API bool InitVideo();

// Keeps the GL driver's modules loaded for the rest of the process. The
// driver is loaded behind SDL's back by the GL vendor library and unloaded
// again when the last display connection goes away; the engine never unloads
// a library while it runs, and the driver is no different: a recreated
// window or device finds it ready, and what it still holds at exit stays
// attributable to it. Called once a GL window or context exists.
WIN32_API void KeepGlDriverResident();

// Turns SDL events into window messages. Pure apart from the window lookup it
// is given: the translator keeps its own key, button and cursor state from
// the events it has seen, so tests can feed synthetic events without a
// display and check the messages.
class WIN32_API EventTranslator
{
public:
    struct Target
    {
        HWND window = nullptr;
        bool doubleClicks = false; // the class has CS_DBLCLKS
        bool maximized = false;
        int x = 0, y = 0;          // client origin on the screen
        int width = 0, height = 0; // client size
    };
    // Finds the window of an SDL window id; false for windows not ours.
    using Lookup = std::function<bool(Uint32 windowId, Target& target)>;

    explicit EventTranslator(Lookup lookup);

    // Appends the messages of one event, in the order Windows gives them.
    void Translate(const SDL_Event& event, std::vector<MSG>& out);

    // What TranslateMessage makes of a key-down message: WM_CHAR for keys
    // that type control characters, WM_SYSCHAR for Alt+key. False if none.
    bool CharFor(const MSG& keyMessage, MSG& out) const;

    bool KeyDown(int virtualKey) const;
    bool KeyToggled(int virtualKey) const;
    POINT CursorScreen() const { return m_Cursor; }
    bool CursorKnown() const { return m_CursorKnown; }
    void SetCursorScreen(POINT cursor);

    // The virtual key of an SDL key (0 for none) and its PC scan code, with
    // 0x100 added for extended keys.
    static int VirtualKeyOf(const SDL_Keysym& key);
    static int ScanCodeOf(SDL_Scancode scancode);

private:
    WPARAM MouseKeyFlags() const;
    void TranslateKey(const SDL_KeyboardEvent& key, const Target& target, std::vector<MSG>& out);
    void TranslateText(const SDL_TextInputEvent& text, const Target& target, std::vector<MSG>& out);

    Lookup m_Lookup;
    std::array<bool, 256> m_Down{};
    std::array<bool, 256> m_Toggled{};
    POINT m_Cursor{0, 0};
    bool m_CursorKnown = false;
};

// The translator the message queue uses (its key state answers GetKeyState).
WIN32_API EventTranslator& QueueTranslator();

} // namespace win32

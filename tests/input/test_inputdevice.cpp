// The input device library through its exports, with the platform's key and
// button state driven by SDL events fed to the message queue's translator
// (no display needed).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <vector>

#include "input/zetdidevice.h"
#include "win32/sdl.h"

namespace
{

// Init refuses a null window, so the tests pass this made-up non-null value instead.
const HWND kWindow = reinterpret_cast<HWND>(0x10);
const RECT kArea{0, 0, 1019, 763};

// Builds a key event with matching type and pressed or released state and runs it through the
// shared translator. The messages it produces are dropped, since only the key state it leaves
// behind matters, and the device sees that state only after its next Update.
void Key(SDL_Scancode scancode, SDL_Keycode key, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = key;
    std::vector<MSG> messages;
    win32::QueueTranslator().Translate(event, messages);
}

// Same as Key, for a mouse button, sent as a single click.
void Button(Uint8 button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.type = event.type;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    std::vector<MSG> messages;
    win32::QueueTranslator().Translate(event, messages);
}

class InputDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_LOCAL keeps the library's symbols out of the global namespace, so the two entry
        // points are reached only through dlsym below.
        void* library = dlopen(ZET_DI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        m_Create = reinterpret_cast<PFN_CreateDIDevice>(dlsym(library, "CreateDIDevice"));
        m_Release = reinterpret_cast<PFN_ReleaseDIDevice>(dlsym(library, "ReleaseDIDevice"));
        ASSERT_NE(m_Create, nullptr);
        ASSERT_NE(m_Release, nullptr);
        // The first argument is passed as null; success returns 0 and fills m_Device, which every
        // test then uses.
        ASSERT_EQ(m_Create(nullptr, &m_Device), 0);
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override
    {
        // A test may already have released the device and emptied the slot, so release runs only
        // when both the entry point and a device are there.
        if (m_Release != nullptr && m_Device != nullptr)
            m_Release(&m_Device);
    }

    PFN_CreateDIDevice m_Create = nullptr;
    PFN_ReleaseDIDevice m_Release = nullptr;
    IZetDIDevice* m_Device = nullptr;
};

TEST_F(InputDeviceTest, ExportsFillAndEmptyTheSlotOnce)
{
    // Creating into a filled slot returns 2 and leaves the held device in place, and a null slot
    // also returns 2. After a successful release the slot is null, so a second release, like a
    // null slot, returns 2.
    IZetDIDevice* kept = m_Device;
    EXPECT_EQ(m_Create(nullptr, &m_Device), 2);
    EXPECT_EQ(m_Device, kept);
    EXPECT_EQ(m_Create(nullptr, nullptr), 2);
    EXPECT_EQ(m_Release(&m_Device), 0);
    EXPECT_EQ(m_Device, nullptr);
    EXPECT_EQ(m_Release(&m_Device), 2);
    EXPECT_EQ(m_Release(nullptr), 2);
}

TEST_F(InputDeviceTest, InitAcceptsTheGamesArgumentsOnly)
{
    // Update returns 2 until Init has succeeded. Init returns 2 for a null window or a last
    // argument of 1; only a window, the area and 0 give 0.
    EXPECT_EQ(m_Device->Update(), 2);
    EXPECT_EQ(m_Device->Init(nullptr, kArea, 0), 2);
    EXPECT_EQ(m_Device->Init(kWindow, kArea, 1), 2);
    EXPECT_EQ(m_Device->Update(), 2);
    EXPECT_EQ(m_Device->Init(kWindow, kArea, 0), 0);
    EXPECT_EQ(m_Device->Update(), 0);
    // Again after a device reset.
    EXPECT_EQ(m_Device->Init(kWindow, RECT{0, 0, 795, 595}, 0), 0);
}

// The snapshot: a press is seen from the next Update on, and until the
// Update after the release.
TEST_F(InputDeviceTest, EscapeAndPrimaryButtonFollowUpdates)
{
    ASSERT_EQ(m_Device->Init(kWindow, kArea, 0), 0);
    ASSERT_EQ(m_Device->Update(), 0);
    EXPECT_FALSE(m_Device->IsPressed(ZET_DI_KEYBOARD, ZET_KEY_ESCAPE));

    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
    // The press is not visible yet, because the device still holds the snapshot from the previous
    // Update.
    EXPECT_FALSE(m_Device->IsPressed(ZET_DI_KEYBOARD, ZET_KEY_ESCAPE));
    m_Device->Update();
    EXPECT_TRUE(m_Device->IsPressed(ZET_DI_KEYBOARD, ZET_KEY_ESCAPE));
    EXPECT_FALSE(m_Device->IsPressed(ZET_DI_MOUSE, ZET_MOUSE_PRIMARY));
    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
    // Likewise the release stays hidden until the next Update, so escape still reads as held here.
    EXPECT_TRUE(m_Device->IsPressed(ZET_DI_KEYBOARD, ZET_KEY_ESCAPE));
    m_Device->Update();
    EXPECT_FALSE(m_Device->IsPressed(ZET_DI_KEYBOARD, ZET_KEY_ESCAPE));

    Button(SDL_BUTTON_LEFT, true);
    m_Device->Update();
    EXPECT_TRUE(m_Device->IsPressed(ZET_DI_MOUSE, ZET_MOUSE_PRIMARY));
    EXPECT_FALSE(m_Device->IsPressed(ZET_DI_MOUSE, ZET_MOUSE_SECONDARY));
    // Device 0 code 0 and device 2 code 1 are other inputs entirely.
    EXPECT_FALSE(m_Device->IsPressed(ZET_DI_KEYBOARD, 0));
    Button(SDL_BUTTON_LEFT, false);
    m_Device->Update();
    EXPECT_FALSE(m_Device->IsPressed(ZET_DI_MOUSE, ZET_MOUSE_PRIMARY));
}

TEST_F(InputDeviceTest, KeyboardCodesNameKeyPlaces)
{
    struct SCase
    {
        SDL_Scancode scancode;
        SDL_Keycode key;
        int code;
    };
    const SCase cases[] = {
        {SDL_SCANCODE_RETURN, SDLK_RETURN, ZET_KEY_RETURN},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, ZET_KEY_SPACE},
        {SDL_SCANCODE_A, SDLK_a, 0x1E},
        {SDL_SCANCODE_F1, SDLK_F1, ZET_KEY_F1},
        {SDL_SCANCODE_UP, SDLK_UP, ZET_KEY_UP},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, ZET_KEY_RIGHT},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0x9D},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0x2A},
    };
    ASSERT_EQ(m_Device->Init(kWindow, kArea, 0), 0);
    for (const SCase& c : cases)
    {
        // Labels any failure with the key code of the case being run.
        SCOPED_TRACE(c.code);
        Key(c.scancode, c.key, true);
        m_Device->Update();
        EXPECT_TRUE(m_Device->IsPressed(ZET_DI_KEYBOARD, c.code));
        // Escape is checked in every case, so a key that also showed up under escape's code would
        // be caught.
        EXPECT_FALSE(m_Device->IsPressed(ZET_DI_KEYBOARD, ZET_KEY_ESCAPE));
        Key(c.scancode, c.key, false);
        m_Device->Update();
        EXPECT_FALSE(m_Device->IsPressed(ZET_DI_KEYBOARD, c.code));
    }
}

TEST_F(InputDeviceTest, UnknownQueriesAndShutdownAnswerNotPressed)
{
    ASSERT_EQ(m_Device->Init(kWindow, kArea, 0), 0);
    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
    Button(SDL_BUTTON_LEFT, true);
    m_Device->Update();
    // With escape and the left button held, codes outside each device's range, the joystick device
    // and device numbers 3 and -1 must all read as not pressed.
    for (auto [device, code] : {std::pair{ZET_DI_KEYBOARD, -1},
                                {ZET_DI_KEYBOARD, 256},
                                {ZET_DI_MOUSE, -1},
                                {ZET_DI_MOUSE, 5},
                                {ZET_DI_JOYSTICK, 0},
                                {3, 0},
                                {-1, 1}})
        EXPECT_FALSE(m_Device->IsPressed(device, code)) << device << " " << code;

    // After Shutdown the held keys read as not pressed, and Update returns 2 again, as it did
    // before Init.
    EXPECT_EQ(m_Device->Shutdown(), 0);
    EXPECT_FALSE(m_Device->IsPressed(ZET_DI_KEYBOARD, ZET_KEY_ESCAPE));
    EXPECT_FALSE(m_Device->IsPressed(ZET_DI_MOUSE, ZET_MOUSE_PRIMARY));
    EXPECT_EQ(m_Device->Update(), 2);
    // Release both, so that the state kept by the translator is not left held when a later test
    // starts.
    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
    Button(SDL_BUTTON_LEFT, false);
}

} // namespace

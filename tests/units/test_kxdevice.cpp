// The unit-manager device as the game sees it: the library loaded by file
// name, its two exports, Init's current folder and log, drawing a texture
// through the device, and the runtime version check with its boxes.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/headlessdevice.h"
#include "support/tempfolder.h"
#include "units/kxdevice.h"
#include "win32/headless.h"

namespace
{
using namespace zet_test;
namespace fs = std::filesystem;

// Fixture that gives each test a device made through the library's create export. Teardown
// releases it and restores the starting folder, because Init and the tests change the current
// folder.
class KxDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Headless mode is switched on before the library is opened and the device made, so the
        // message boxes checked later in this file appear on standard error.
        win32::SetHeadless(true);
        // RTLD_NOW resolves every symbol at load time, so a broken library fails here with
        // dlerror's text instead of partway through a test.
        void* library = dlopen(KXDEV_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        m_create = reinterpret_cast<PFN_CreateKXDevice>(dlsym(library, "CreateKXDevice"));
        m_release = reinterpret_cast<PFN_ReleaseKXDevice>(dlsym(library, "ReleaseKXDevice"));
        ASSERT_NE(m_create, nullptr);
        ASSERT_NE(m_release, nullptr);
        // Create takes a null first argument, returns 0 on success and fills m_device.
        ASSERT_EQ(m_create(nullptr, &m_device), 0);
    }
    void TearDown() override
    {
        // If SetUp stopped before create succeeded, there is nothing to release. Otherwise the
        // device objects go first, then Shutdown, and the release export must return 0 and null
        // the slot.
        if (m_device != nullptr)
        {
            m_device->ReleaseDeviceObjects();
            m_device->Shutdown();
            EXPECT_EQ(m_release(&m_device), 0);
            EXPECT_EQ(m_device, nullptr);
        }
        // Puts back the folder captured in m_start, so the next test starts where this one did.
        fs::current_path(m_start);
    }

    // Captured when the fixture is constructed, before SetUp or the test body moves the current
    // folder.
    fs::path m_start = fs::current_path();
    PFN_CreateKXDevice m_create = nullptr;
    PFN_ReleaseKXDevice m_release = nullptr;
    IKXDevice* m_device = nullptr;
};

TEST_F(KxDevice, ExportsRefuseAFilledOrEmptySlot)
{
    IKXDevice* filled = m_device;
    // 0x80004005 is the Windows E_FAIL result. Create refuses a slot that already holds a device
    // and leaves that slot unchanged.
    EXPECT_EQ(static_cast<std::uint32_t>(m_create(nullptr, &filled)), 0x80004005u);
    EXPECT_EQ(filled, m_device);
    IKXDevice* empty = nullptr;
    // Release refuses an empty slot with the same result.
    EXPECT_EQ(static_cast<std::uint32_t>(m_release(&empty)), 0x80004005u);
    EXPECT_EQ(m_device->Reserved(1, 2, 3), 0);
}

TEST_F(KxDevice, InitMakesTheProgramFolderCurrentAndOpensTheLog)
{
    TempFolder elsewhere;
    EXPECT_EQ(m_device->Init(), 0);
    // /proc/self/exe links to the running test binary, so its parent is the program folder that
    // Init must make current.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(fs::current_path(), program);
    EXPECT_EQ(m_device->GetPrototypeCount(), 0);
    int prototype = -1, instance = -1;
    ASSERT_EQ(m_device->CreatePrototype(&prototype, nullptr), 1);
    ASSERT_EQ(m_device->CreateInstance(&instance, &prototype), 1);
    int released = instance;
    ASSERT_EQ(m_device->ReleaseInstance(&released), 1);
    // After the instance is released, a notification addressed to its number is refused with 0.
    EXPECT_EQ(m_device->NotifyInstance(instance, 0, 1234, 0, nullptr), 0);
    m_device->Shutdown();
    // The log is read only after Shutdown, and only after the instance has been created and
    // released.
    const std::string log = ReadFile(program / "KxDev_DLL.html");
    EXPECT_NE(log.find("CUnitManager class created"), std::string::npos);
    EXPECT_NE(log.find("CUnit::Prototype created"), std::string::npos);
    // After Shutdown the unit operations find no manager and refuse.
    EXPECT_EQ(m_device->CreatePrototype(&prototype, nullptr), 0);
}

TEST_F(KxDevice, DrawTextureIsAnchoredAtItsTopLeftCorner)
{
    HeadlessDevice screen(32, 32, false);
    ASSERT_TRUE(screen.Ok()) << screen.Error();
    // The rendering device is handed over before Init.
    ASSERT_EQ(m_device->SetDirect3DDevice(screen.Device()), 0);
    ASSERT_EQ(m_device->Init(), 0);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(screen.Device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    // Fills all 16 texels with opaque green. Each row starts Pitch bytes after the previous one,
    // because rows can be longer than four texels.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = 0xFF00FF00;
    texture->UnlockRect(0);
    int id = m_device->GetTexturePool()->LoadTexture("green", nullptr, 1.0f, texture, 1, nullptr, 4, 4, 1);
    ASSERT_GE(id, 0);
    int width = 0, height = 0;
    m_device->GetTexturePool()->GetTextureSize(id, &width, &height);
    EXPECT_EQ(width, 4);

    screen.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    screen.Device()->BeginScene();
    const CVector3D at(10, 12, 0);
    // A 4 x 4 texture anchored at (10, 12) covers x 10..13 and y 12..15. The checks below test
    // both inner corners and the pixels just outside them.
    m_device->DrawTexture(&id, &at, 0, 0, 0);
    int all = -1;
    const float time = 0.0f, elapsed = 0.016f;
    EXPECT_EQ(m_device->Render(&all, &time, &elapsed, 0, nullptr), 0);
    screen.Device()->EndScene();
    screen.ReadBackBuffer();
    // OR-ing in full alpha means only the colour channels are compared.
    EXPECT_TRUE(ColourNear(screen.Pixel(10, 12) | 0xFF000000u, 0xFF00FF00));
    EXPECT_TRUE(ColourNear(screen.Pixel(13, 15) | 0xFF000000u, 0xFF00FF00));
    EXPECT_TRUE(ColourNear(screen.Pixel(9, 12) | 0xFF000000u, 0xFF000000));
    EXPECT_TRUE(ColourNear(screen.Pixel(14, 16) | 0xFF000000u, 0xFF000000));
    // The textures go before the device they were made on.
    m_device->ReleaseDeviceObjects();
}

TEST_F(KxDevice, RuntimeCheckFindsTheSetupLibraryOrAsks)
{
    // From a folder without DX\dsetup: the missing-library box, then the
    // question; "no" answers 0.
    TempFolder elsewhere;
    // This variable answers the question box with "no" without a window, so the check returns 0.
    setenv("ZET_MSGBOX_ANSWER", "no", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_device->CheckDirectXVersion(nullptr), 0);
    const std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_NE(boxes.find("Error: dsetup.dll could not be found.  In order"), std::string::npos) << boxes;
    // Standard error carries the 1252 text as UTF-8.
    EXPECT_NE(boxes.find("DirectX Verion Error: Falsche DirectX Version! Wollen Sie die ben\xC3\xB6tigte installieren?"),
              std::string::npos)
        << boxes;
    // From the run tree's program folder the setup library reports the
    // runtime the engine needs.
    fs::current_path(fs::path(DSETUP_LIBRARY).parent_path().parent_path());
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_device->CheckDirectXVersion(nullptr), 1);
    // On success no box is shown, so nothing reaches standard error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Reached even when an expectation above fails, so later tests do not inherit the answer.
    unsetenv("ZET_MSGBOX_ANSWER");
}

} // namespace

// One headless Direct3D device for the whole unit test program, and the
// unit library's services bound to it as the device binds them: the log,
// the texture pool and the sprite batch. Each test makes its own unit
// manager over them (UnitWorld) in a fresh current folder.
//
// Ownership: the environment owns the device; GoogleTest deletes it after
// the last test. Textures are released before the device goes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "misc/eventlogger.h"
#include "support/headlessdevice.h"
#include "support/tempfolder.h"
#include "units/kxdev.h"
#include "units/sprite.h"
#include "units/texturepool.h"
#include "units/unitmanager.h"

namespace zet_test
{

constexpr UINT kUnitScreen = 64;

class UnitsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        s_device = std::make_unique<HeadlessDevice>(kUnitScreen, kUnitScreen, false);
        ASSERT_TRUE(s_device->Ok()) << s_device->Error();
        GetUnitTexturePool()->SetDevice(s_device->Device());
        GetUnitSprite()->SetDevice(s_device->Device());
    }
    void TearDown() override
    {
        GetUnitTexturePool()->ReleaseDevice();
        GetUnitSprite()->Release();
        s_device.reset();
    }
    static HeadlessDevice& Device() { return *s_device; }

private:
    static inline std::unique_ptr<HeadlessDevice> s_device;
};

// Textures in the library's pool (ids 0 .. 4095 looked at).
inline int CountPoolTextures()
{
    int count = 0;
    for (int id = 0; id < 4096; ++id)
        count += GetUnitTexturePool()->GetEntry(id) != nullptr ? 1 : 0;
    return count;
}

// A unit manager over the library's services, in a fresh folder, with its
// own log file "units.html".
class UnitWorld
{
public:
    UnitWorld()
    {
        m_log.Open("units.html");
        m_manager = std::make_unique<CUnitManager>(SUnitServices{&m_log, GetUnitTexturePool(), GetUnitSprite()});
    }
    ~UnitWorld()
    {
        m_manager.reset();
        GetUnitTexturePool()->ReleaseAllTextures();
    }
    CUnitManager& operator*() { return *m_manager; }
    CUnitManager* operator->() { return m_manager.get(); }
    std::string Log()
    {
        m_log.Flush();
        return ReadFile("units.html");
    }

private:
    TempFolder m_folder;
    CEventLogger m_log;
    std::unique_ptr<CUnitManager> m_manager;
};

// Draws everything queued on a cleared screen and reads it back.
inline std::vector<DWORD> DrawFrame(const std::function<void()>& queue, DWORD clear = 0xFF000000)
{
    IDirect3DDevice9* device = UnitsEnvironment::Device().Device();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
    device->BeginScene();
    queue();
    GetUnitSprite()->Flush();
    device->EndScene();
    return UnitsEnvironment::Device().ReadBackBuffer();
}

inline DWORD PixelAt(const std::vector<DWORD>& frame, int x, int y)
{
    return frame.at(static_cast<std::size_t>(y) * kUnitScreen + static_cast<std::size_t>(x)) | 0xFF000000u;
}

// Records what a prototype's callback was told.
struct SNotification
{
    int instance, layer, code, param;
};
inline std::vector<SNotification>& Notifications()
{
    static std::vector<SNotification> list;
    return list;
}
inline int RecordNotification(int instance, int layer, int code, int param, void*)
{
    Notifications().push_back({instance, layer, code, param});
    return 0;
}

} // namespace zet_test

/*
 * Exposes the unit library through KXDEV, whose methods mostly forward to one process-wide
 * CUnitManager through WithManager. When no manager exists, they answer a fixed failure value (0,
 * -1, false, nullptr or a default vector). Init makes the manager from the shared log, texture
 * pool and sprite, and Shutdown destroys it, so manager calls belong between the two. The pool and
 * sprite are process-lifetime objects shared by every KXDEV: SetDirect3DDevice hands them the
 * device, the lost, reset and release calls manage their device objects, and every Render call
 * ends with a sprite Flush.
 */
#include "units/kxdev.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "misc/eventlogger.h"
#include "misc/referencecount.h"
#include "units/sprite.h"
#include "units/texturepool.h"
#include "units/unitmanager.h"
#include "win32/files.h"
#include "win32/library.h"
#include "win32/messagebox.h"

namespace
{
// Shared by every KXDEV object, so Init on a second KXDEV replaces the manager the first one made.
std::unique_ptr<CUnitManager> g_unitManager;

// Calls op on the unit manager, or answers failure when there is none
// (before Init, after Shutdown): callers must not get that far, and a
// refusal is safer than a crash.
// A prototype destroyed while instances still hold it is a programming
// error the library stops on, as its assertion always has.
void StopOnDestroyedReference(int)
{
    // Fills a fixed assertion text, shows it in an error box and ends the process with status 1;
    // the count passed in is not used, and snprintf cuts the text at 255 characters.
    char text[256];
    std::snprintf(text, sizeof(text), "Expr: (%s)\n(%s)\nFile: %s\nLine: %d\n", "\"Theres a reference on it!\"",
                  "m_nRefCount==0", "referencecount.cpp", 54);
    MessageBoxA(nullptr, text, "ASSERTION FAILED!", MB_OK | MB_ICONERROR);
    std::exit(1);
}

// Result is deduced from failure, so the lambda must return that type: GetFrameTime passes 0.0f to
// get float, and GetEventAt names CEvent* explicitly because nullptr alone would deduce
// std::nullptr_t.
template <class Result, class Op> Result WithManager(Result failure, Op op)
{
    CUnitManager* manager = g_unitManager.get();
    return manager != nullptr ? op(*manager) : failure;
}
} // namespace

CEventLogger& GetUnitLog()
{
    // A function-local static, made on the first call and shared by Init, Shutdown and the
    // manager; unlike the pool, it is destroyed at exit.
    static CEventLogger log;
    return log;
}

// The pool and the batch hold textures and a sprite object of the graphics
// device. They are made on first use and never destroyed: their device
// objects are released by ReleaseDeviceObjects and Shutdown while the device
// lives, and a destructor run at exit would release them again after the
// graphics libraries are gone.
CZetTexturePool* GetUnitTexturePool()
{
    static auto* pool = new CZetTexturePool;
    return pool;
}

CSprite* GetUnitSprite()
{
    static auto* sprite = new CSprite(GetUnitTexturePool());
    return sprite;
}

CUnitManager* GetUnitManager()
{
    return g_unitManager.get();
}

KXDEV::KXDEV(HINSTANCE instance)
    : m_instance(instance), m_textures(GetUnitTexturePool()), m_sprite(GetUnitSprite())
{
    // Each construction of a KXDEV installs the same handler.
    CReferenceCounter::SetDestroyedWithReferencesHandler(&StopOnDestroyedReference);
}

int KXDEV::CheckDirectXVersion(HWND window)
{
    return CheckRuntimeVersion(window, "DX\\dsetup.dll");
}

int KXDEV::Init()
{
    // Every relative path of the library (log, archives, textures, the
    // setup library) is relative to the program's folder from here on.
    char path[260] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    // GetModuleFileNameA can leave a truncated path when the buffer is too small, so the last
    // character is forced to end the string before strrchr reads it; with no backslash, the
    // current directory stays unchanged.
    path[sizeof(path) - 1] = '\0';
    if (char* cut = std::strrchr(path, '\\'))
    {
        *cut = '\0';
        SetCurrentDirectoryA(path);
    }
    // Opened before the manager is made, so the manager receives a log that is already open.
    GetUnitLog().Open("KxDev_DLL.html");
    // A second Init starts over with a new manager; the old one is destroyed
    // rather than leaked.
    g_unitManager.reset();
    // The manager gets the same log, pool and sprite that every KXDEV uses, since m_textures and
    // m_sprite come from the process-wide getters.
    g_unitManager = std::make_unique<CUnitManager>(SUnitServices{&GetUnitLog(), m_textures, m_sprite});
    return 0;
}

void KXDEV::Shutdown()
{
    // From here on, every forwarding method answers its failure value and every void setter does
    // nothing, until Init runs again.
    GetUnitLog().Close();
    g_unitManager.reset();
}

int KXDEV::CreatePrototype(int* prototype, UnitCallback callback)
{
    return WithManager(0, [&](CUnitManager& m) { return m.CreatePrototype(prototype, callback); });
}

int KXDEV::ReleasePrototype(int* prototype)
{
    return WithManager(0, [&](CUnitManager& m) { return m.ReleasePrototype(prototype); });
}

int KXDEV::SavePrototype(int* prototype, const char* fileName)
{
    return WithManager(0, [&](CUnitManager& m) { return m.SavePrototype(prototype, fileName); });
}

int KXDEV::LoadPrototype(int* prototype, const char* fileName, UnitCallback callback)
{
    return WithManager(0, [&](CUnitManager& m) { return m.LoadPrototype(prototype, fileName, callback); });
}

int KXDEV::GetEventCount(int* prototype)
{
    return WithManager(0, [&](CUnitManager& m) { return m.GetEventCount(prototype); });
}

CEvent* KXDEV::GetEventAt(int* prototype, int index)
{
    return WithManager<CEvent*>(nullptr, [&](CUnitManager& m) { return m.GetEventAt(prototype, index); });
}

int KXDEV::SetDirect3DDevice(IDirect3DDevice9* device)
{
    // The pool and sprite are handed the pointer as given, null included, and the answer is always
    // 0.
    m_device = device;
    m_textures->SetDevice(device);
    m_sprite->SetDevice(device);
    return 0;
}

// A null elapsed counts as zero seconds; the first and third arguments are ignored, and the answer
// is 0 with or without a manager.
int KXDEV::MoveInstances(int, const float* elapsed, int, int enabled)
{
    const float e = elapsed != nullptr ? *elapsed : 0.0f;
    return WithManager(0, [&](CUnitManager& m)
                       {
                           m.MoveInstances(e, enabled);
                           return 0;
                       });
}

int KXDEV::HitTestLayer(int* instance, int* layer, const PointerState* pointer)
{
    return WithManager(0, [&](CUnitManager& m) { return m.HitTestLayer(instance, layer, pointer); });
}

int KXDEV::Render(int* instance, const float*, const float* elapsed, int, const void*)
{
    const float e = elapsed != nullptr ? *elapsed : 0.0f;
    // A negative instance id renders every instance and any other id renders that one; a null
    // instance pointer or a missing manager renders nothing, yet Flush still runs below.
    if (CUnitManager* manager = g_unitManager.get(); manager != nullptr && instance != nullptr)
    {
        if (*instance < 0)
            manager->RenderAll(e);
        else
            manager->RenderInstance(*instance, e);
    }
    // Flush runs on every call, whether or not a manager exists or anything was rendered.
    m_sprite->Flush();
    return 0;
}

void KXDEV::SetViewOffset(int x, int y)
{
    // Void setters like this one skip the call silently when there is no manager, as WithManager
    // would, but with no value to return.
    if (g_unitManager)
        g_unitManager->SetViewOffset(x, y);
}

int KXDEV::OnResetDevice(int, const void*)
{
    // Only the sprite takes part in device loss and reset; the pool's textures are left alone by
    // both calls.
    m_sprite->OnResetDevice();
    return 0;
}

int KXDEV::OnLostDevice()
{
    m_sprite->OnLostDevice();
    return 0;
}

int KXDEV::ReleaseDeviceObjects()
{
    // Releases the pool's device objects before the sprite's; both objects live on and can be
    // handed a device again through SetDirect3DDevice.
    m_textures->ReleaseDevice();
    m_sprite->Release();
    return 0;
}

int KXDEV::AddLayer(int* prototype, int* layer, const char* name)
{
    return WithManager(0, [&](CUnitManager& m) { return m.AddLayer(prototype, layer, name); });
}

void KXDEV::SetLayerVisible(int* prototype, int* layer, int visible)
{
    if (g_unitManager)
        g_unitManager->SetLayerVisible(prototype, layer, visible);
}

int KXDEV::GetLayerVisible(int* prototype, int* layer)
{
    return WithManager(0, [&](CUnitManager& m) { return m.GetLayerVisible(prototype, layer); });
}

void KXDEV::ResetLayerOffset(int* prototype, int* layer)
{
    if (g_unitManager)
        g_unitManager->ResetLayerOffset(prototype, layer);
}

int KXDEV::RemoveLayer(int* prototype, int* layer)
{
    return WithManager(0, [&](CUnitManager& m) { return m.RemoveLayer(prototype, layer); });
}

int KXDEV::AddAnimationPath(int* prototype, int* layer, const char* name)
{
    // Without a manager this answers -1 rather than the 0 most calls answer; GetInstanceTag does
    // the same.
    return WithManager(-1, [&](CUnitManager& m) { return m.AddAnimationPath(prototype, layer, name); });
}

int KXDEV::RemoveAnimationPath(int* prototype, int* layer, int* path)
{
    return WithManager(0, [&](CUnitManager& m) { return m.RemoveAnimationPath(prototype, layer, path); });
}

int KXDEV::SetFrameTime(int* prototype, int* layer, int* path, const float* seconds)
{
    return WithManager(0, [&](CUnitManager& m) { return m.SetFrameTime(prototype, layer, path, seconds); });
}

float KXDEV::GetFrameTime(int* prototype, int* layer, int* path)
{
    return WithManager(0.0f, [&](CUnitManager& m) { return m.GetFrameTime(prototype, layer, path); });
}

int KXDEV::AddFrame(int* prototype, int* layer, int* path, int* frame, const TextureParams* texture)
{
    return WithManager(0, [&](CUnitManager& m) { return m.AddFrame(prototype, layer, path, frame, texture); });
}

int KXDEV::RemoveFrame(int* prototype, int* layer, int* path, int* frame)
{
    return WithManager(0, [&](CUnitManager& m) { return m.RemoveFrame(prototype, layer, path, frame); });
}

int KXDEV::SetFrameColorKey(int* prototype, int* layer, int* path, int* frame, const float colour[4])
{
    // The colour array decays to a pointer, so its four elements are not checked here.
    return WithManager(0, [&](CUnitManager& m) { return m.SetFrameColorKey(prototype, layer, path, frame, colour); });
}

int KXDEV::AddEvent(int* prototype, const char* name, int playMode, int layerId, int pathId, int loop, float x,
                    float y, float z, float w)
{
    return WithManager(0, [&](CUnitManager& m)
                       { return m.AddEvent(prototype, name, playMode, layerId, pathId, loop, x, y, z, w); });
}

int KXDEV::SetEvent(int* prototype, const char* name, int playMode, int layerId, int pathId, int loop, float x,
                    float y, float z, float w)
{
    return WithManager(0, [&](CUnitManager& m)
                       { return m.SetEvent(prototype, name, playMode, layerId, pathId, loop, x, y, z, w); });
}

int KXDEV::RestartInstanceEvent(int* instance, int* slot, int)
{
    // The third argument is ignored; only instance and slot reach the manager.
    return WithManager(0, [&](CUnitManager& m) { return m.RestartInstanceEvent(instance, slot); });
}

int KXDEV::RemoveFirstEvent(int* prototype)
{
    return WithManager(0, [&](CUnitManager& m) { return m.RemoveFirstEvent(prototype); });
}

int KXDEV::SetDirectionCount(int* prototype, int count)
{
    return WithManager(0, [&](CUnitManager& m) { return m.SetDirectionCount(prototype, count); });
}

int KXDEV::CreateInstance(int* instance, int* prototype)
{
    return WithManager(0, [&](CUnitManager& m) { return m.CreateInstance(instance, prototype); });
}

int KXDEV::ReleaseInstance(int* instance)
{
    return WithManager(0, [&](CUnitManager& m) { return m.ReleaseInstance(instance); });
}

CVector3D KXDEV::GetInstancePosition(int* instance)
{
    // Without a manager, vector getters answer a default-constructed CVector3D, GetInstanceRect an
    // all-zero rectangle and the bool getters false.
    return WithManager(CVector3D(), [&](CUnitManager& m) { return m.GetInstancePosition(instance); });
}

CVector3D KXDEV::GetInstanceCenter(int* instance)
{
    return WithManager(CVector3D(), [&](CUnitManager& m) { return m.GetInstanceCenter(instance); });
}

KXRect KXDEV::GetInstanceRect(int* instance)
{
    return WithManager(KXRect{0, 0, 0, 0}, [&](CUnitManager& m) { return m.GetInstanceRect(instance); });
}

int KXDEV::SetInstancePosition(int* instance, const CVector3D* position)
{
    return WithManager(0, [&](CUnitManager& m) { return m.SetInstancePosition(instance, position); });
}

int KXDEV::SetInstanceSpeed(int* instance, const CVector3D* speed)
{
    return WithManager(0, [&](CUnitManager& m) { return m.SetInstanceSpeed(instance, speed); });
}

CVector3D KXDEV::GetInstanceSpeed(int* instance)
{
    return WithManager(CVector3D(), [&](CUnitManager& m) { return m.GetInstanceSpeed(instance); });
}

CVector3D KXDEV::GetInstanceHeading(int* instance)
{
    return WithManager(CVector3D(), [&](CUnitManager& m) { return m.GetInstanceHeading(instance); });
}

int KXDEV::SetLayerOffset(int* instance, int* layer, const CVector3D* offset)
{
    return WithManager(0, [&](CUnitManager& m) { return m.SetLayerOffset(instance, layer, offset); });
}

CVector3D KXDEV::GetLayerOffset(int* instance, int* layer)
{
    return WithManager(CVector3D(), [&](CUnitManager& m) { return m.GetLayerOffset(instance, layer); });
}

int KXDEV::SetInstanceEvent(int* instance, int slot, const char* eventName)
{
    return WithManager(0, [&](CUnitManager& m) { return m.SetInstanceEvent(instance, slot, eventName); });
}

int KXDEV::SetInstanceEventPlay(int* instance, int* slot, int playMode, int loop)
{
    return WithManager(0, [&](CUnitManager& m) { return m.SetInstanceEventPlay(instance, slot, playMode, loop); });
}

int KXDEV::GetEvent(int* prototype, const char* name, int* playMode, int* layerId, int* pathId, int* loop,
                    CVector3D* vector)
{
    return WithManager(0, [&](CUnitManager& m)
                       { return m.GetEvent(prototype, name, playMode, layerId, pathId, loop, vector); });
}

int KXDEV::GetInstanceDirection(int* instance)
{
    return WithManager(0, [&](CUnitManager& m) { return m.GetInstanceDirection(instance); });
}

int KXDEV::MoveInstanceTo(int* instance, const CVector3D* target)
{
    return WithManager(0, [&](CUnitManager& m) { return m.MoveInstanceTo(instance, target); });
}

int KXDEV::SetInstanceTag(int* instance, int tag)
{
    return WithManager(0, [&](CUnitManager& m) { return m.SetInstanceTag(instance, tag); });
}

int KXDEV::GetInstanceTag(int* instance)
{
    return WithManager(-1, [&](CUnitManager& m) { return m.GetInstanceTag(instance); });
}

void KXDEV::SetInstanceUserValue(int* instance, int value)
{
    if (g_unitManager)
        g_unitManager->SetInstanceUserValue(instance, value);
}

int KXDEV::GetInstanceUserValue(int* instance)
{
    return WithManager(0, [&](CUnitManager& m) { return m.GetInstanceUserValue(instance); });
}

void KXDEV::SetInstanceDrawRequest(int* instance, bool request)
{
    if (g_unitManager)
        g_unitManager->SetInstanceDrawRequest(instance, request);
}

bool KXDEV::GetInstanceDrawRequest(int* instance)
{
    return WithManager(false, [&](CUnitManager& m) { return m.GetInstanceDrawRequest(instance); });
}

int KXDEV::NotifyInstance(int instance, int layerId, int code, int param, void* data)
{
    // Unlike most calls, instance and layer arrive as ids by value, not pointers, and data goes to
    // the manager as given.
    return WithManager(0, [&](CUnitManager& m) { return m.NotifyInstance(instance, layerId, code, param, data); });
}

int KXDEV::GetPrototypeCount()
{
    return WithManager(0, [&](CUnitManager& m) { return m.GetPrototypeCount(); });
}

int KXDEV::CountInstances(int* prototype)
{
    return WithManager(0, [&](CUnitManager& m) { return m.CountInstances(prototype); });
}

void KXDEV::SetPrototypeMobile(int* prototype, bool mobile)
{
    if (g_unitManager)
        g_unitManager->SetPrototypeMobile(prototype, mobile);
}

bool KXDEV::GetPrototypeMobile(int* prototype)
{
    return WithManager(false, [&](CUnitManager& m) { return m.GetPrototypeMobile(prototype); });
}

int KXDEV::DrawTexture(int* textureId, const CVector3D* position, int, int, int)
{
    // Drawing happens only when both pointers are given, using the first of m_drawParameters and
    // m_drawCentre; the last three arguments are ignored, and the answer is always 0.
    if (textureId != nullptr && position != nullptr)
        m_sprite->Draw(*textureId, position, m_drawParameters[0], &m_drawCentre);
    return 0;
}

int KXDEV::SetLayerPathFrame(int* instance, int* layer, int* frame)
{
    return WithManager(0, [&](CUnitManager& m) { return m.SetLayerPathFrame(instance, layer, frame); });
}

ITexture* KXDEV::GetTexturePool()
{
    // Both getters hand out the process-wide pool and sprite through their interfaces, so every
    // KXDEV returns the same objects.
    return m_textures;
}

ISprite* KXDEV::GetSprite()
{
    return m_sprite;
}
